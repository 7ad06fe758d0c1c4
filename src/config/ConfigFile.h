#pragma once
// Gear configurations as XML files: one "Vehicle" element per file in the Configs folder, many
// under a "KestrovaBase" root in the read-only base file. A read returns its record or why it has
// none; what a readable file lacks is logged where it is found. Nothing here throws.
#include "gearbox/GearConfig.h"
#include "platform/Platform.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Why a read gave nothing. `status` is the XML library's: status_file_not_found for a file that
// cannot be opened (a folder or a FIFO included), status_ok when the XML was read but its content
// gave nothing (logged where it was found). `detail` is the XML library's description, or what the
// content lacked; `offset` the byte where the XML library stopped, 0 when it gives none.
struct SConfigReadError {
    pugi::xml_parse_status status = pugi::status_ok;
    std::string detail;
    std::ptrdiff_t offset = 0;

    // Whether the file was read as XML: a file that was is no longer reported as damaged.
    [[nodiscard]] bool Parsed() const { return status == pugi::status_ok; }
};

// What a read gave: a value, or the error that says why there is none.
template <typename T>
class [[nodiscard]] CConfigReadResult {
public:
    CConfigReadResult(T value) : value_(std::move(value)) {}
    CConfigReadResult(SConfigReadError error) : error_(std::move(error)) {}

    [[nodiscard]] bool has_value() const { return value_.has_value(); }
    explicit operator bool() const { return has_value(); }
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    // Why there is no value; a default error (parsed, no detail) when there is one.
    [[nodiscard]] const SConfigReadError& error() const { return error_; }

private:
    std::optional<T> value_;
    SConfigReadError error_;
};

// Builds a record from one "Vehicle" element (`node` may be empty). `path` names the file in
// messages and becomes the record's Path. Base entries always hash their model name and load for
// the whole model. A top gear that is not below `gearSlotCount` (the game's ratio slots, reverse
// included) rejects the element, as does a final drive or ratio that is not a number; an infinite
// one is held to the editor's limit (logged).
[[nodiscard]] std::optional<CGearConfig> ParseVehicleNode(pugi::xml_node node, const std::string& path,
                                                          bool fromBase, std::uint8_t gearSlotCount);

// Whether a read asks the file system what a path is before it opens it: only a regular file (or a
// link to one) is opened, as a folder or a FIFO fails as a file that cannot be opened (a FIFO would
// hold the open until some writer came). A caller that has just listed the path as a regular file
// (the folder listing tells the type without a query) may skip the question.
enum class EFileCheck {
    AskFirst,
    ListedAsRegularFile,
};

// A file's bytes, read whole. A parse below reads them in place (and changes them), so a caller
// that wants to know them as read looks before it parses.
struct SConfigBytes {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
    Platform::FileFacts facts;  // of the open file before its bytes were read, when asked for

    [[nodiscard]] std::string_view View() const { return {data.get(), size}; }
};

// Reads the file at `path` whole (asking the open file for its facts when `takeFacts`); the error
// (the XML library's status for it) when it cannot.
[[nodiscard]] CConfigReadResult<SConfigBytes> ReadConfigBytes(const std::string& path, EFileCheck check,
                                                              bool takeFacts = false);

// Reads one per-vehicle file. A missing "ModelHash" element is added to the file: put into its own
// text, in its own encoding, every other byte kept, so the file reads as before with the hash.
[[nodiscard]] CConfigReadResult<CGearConfig> LoadConfigFile(const std::string& path, std::uint8_t gearSlotCount,
                                                            EFileCheck check = EFileCheck::AskFirst);
// The same from the bytes ReadConfigBytes gave for `path`.
[[nodiscard]] CConfigReadResult<CGearConfig> ParseConfigFile(SConfigBytes bytes, const std::string& path,
                                                             std::uint8_t gearSlotCount);

// Reads the base file, in file order; a later entry whose model name differs only in letter case
// from an earlier one is skipped.
[[nodiscard]] CConfigReadResult<std::vector<CGearConfig>> LoadBaseConfigFile(const std::string& path,
                                                                            std::uint8_t gearSlotCount);
// The same from the bytes ReadConfigBytes gave for `path`.
[[nodiscard]] CConfigReadResult<std::vector<CGearConfig>> ParseBaseConfigFile(SConfigBytes bytes,
                                                                             const std::string& path,
                                                                             std::uint8_t gearSlotCount);

// Writes one per-vehicle file; refuses read-only records and a top gear of 255. The file is
// written beside the target under a temporary name and then moved over it, so a failed save
// leaves the file that was there untouched. A file the file system keeps under another name than
// the one asked for (Wine cutting a long name) counts as a failed save.
[[nodiscard]] bool SaveConfigFile(const CGearConfig& record, const std::string& path);
