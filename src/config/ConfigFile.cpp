#include "config/ConfigFile.h"

#include "platform/Platform.h"
#include "util/AsciiCase.h"
#include "util/Joaat.h"
#include "util/Logger.h"
#include "util/ReplaceFile.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <system_error>

namespace {

constexpr const char* kVehicle = "Vehicle";
constexpr const char* kBaseRoot = "KestrovaBase";
constexpr const char* kModelHash = "ModelHash";

// Files whose load failure has been reported and that have not loaded cleanly since.
std::vector<std::string> parseErrorPaths;

// The shortest text that reads back to the same float, fixed or scientific, whichever is shorter
// (1e+05, 2e-04, 240823472): std::to_chars without a format, which std::format("{}") also writes.
std::string ShortestFloat(float value) {
    char text[32];
    const auto result = std::to_chars(std::begin(text), std::end(text), value);
    return std::string(text, result.ptr);
}
// Nine significant digits, as printf's "%.9g" writes them (3.3f gives 3.29999995).
std::string NineDigits(float value) { return fmt::format("{:.9g}", static_cast<double>(value)); }


// The value of `element` as a typed value is taken: not a number is no value (nullopt: the record
// is not used, as a typed NaN is refused); an infinity becomes the editor's limit on its side. Either
// is logged naming the file and the element; the file stays as written. A finite number is kept as
// written: files made by hand or by earlier versions may hold values beyond the editor's steps.
std::optional<float> FiniteValue(pugi::xml_node element, const std::string& path, float min, float max) {
    const float value = element.text().as_float();
    if (std::isnan(value)) {
        logger.Write(WARNING, "[Config] {}: [{}] holds [{}], not a number: the configuration is not used", path,
                     element.name(), element.text().as_string());
        return std::nullopt;
    }
    if (std::isinf(value)) {
        const float limit = value < 0 ? min : max;
        logger.Write(WARNING, "[Config] {}: [{}] holds [{}], not a finite number: {} is used", path, element.name(),
                     element.text().as_string(), ShortestFloat(limit));
        return limit;
    }
    return value;
}

// A CVT parameter: `fallback` (its default) when the element is absent or holds not a number (the
// latter logged); an infinity becomes the editor's limit on its side, as in FiniteValue.
float CvtValue(pugi::xml_node node, const char* name, float fallback, float min, float max, const std::string& path) {
    const pugi::xml_node child = node.child(name);
    if (!child)
        return fallback;
    const float value = child.text().as_float();
    if (std::isnan(value)) {
        logger.Write(WARNING, "[Config] {}: [{}] holds [{}], not a number: {} is used", path, name,
                     child.text().as_string(), ShortestFloat(fallback));
        return fallback;
    }
    return *FiniteValue(child, path, min, max);
}

bool IsBlank(const char* text) {
    for (; *text; ++text) {
        if (*text != ' ' && *text != '\t' && *text != '\r' && *text != '\n')
            return false;
    }
    return true;
}

// Joins the text pieces of each child element that a comment or processing instruction split (the
// parser drops those, the pieces stay apart as neighbours): every value then reads as the whole
// text, and a repaired file, whose pieces are written side by side, reads back the same. Only
// neighbouring pieces are joined: text on either side of a CDATA section or an element stays where
// it is, so the repair writes the value in the order it was written. In a value that also holds
// elements, blank pieces are layout, which the repair's indented writing changes: they count for
// nothing.
void JoinSplitText(pugi::xml_node parent) {
    for (pugi::xml_node element : parent.children()) {
        const bool mixed = static_cast<bool>(element.find_child([](pugi::xml_node child) {
            return child.type() == pugi::node_element;
        }));
        pugi::xml_node first;
        std::string joined;
        const auto endRun = [&] {
            if (first)
                first.set_value(joined.c_str());
            first = pugi::xml_node();
            joined.clear();
        };
        for (pugi::xml_node piece = element.first_child(); piece;) {
            const pugi::xml_node next = piece.next_sibling();
            if (piece.type() != pugi::node_pcdata) {
                endRun();
            } else {
                if (!(mixed && IsBlank(piece.value())))
                    joined += piece.value();
                if (!first)
                    first = piece;
                else
                    element.remove_child(piece);
            }
            piece = next;
        }
        endRun();
    }
}

void AppendTextElement(pugi::xml_node parent, const char* name, const std::string& text) {
    parent.append_child(name).text().set(text.c_str());
}

// Whether the folder of `path` lists an entry of exactly its name. A file system may keep a name
// otherwise than it was asked to (Wine cuts a name to the 255 bytes of a Linux name, which drops
// ".xml"); such a file is never read again, so the save has not done its work.
bool ListedUnderItsName(const std::filesystem::path& path) {
    std::error_code ec;
    const std::filesystem::path name = path.filename();
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename() == name)
            return true;
    }
    return false;
}

// Saves as the XML library's file save does; a save that fails part-way never leaves a truncated
// file. `reason` gets the system's words for a failure.
bool SaveDocument(const pugi::xml_document& document, const std::string& path, std::string& reason) {
    std::error_code ec;
    const std::filesystem::path target = Platform::ToPath(path);
    // The player may have removed the folder while the game runs: the save makes it again.
    if (target.has_parent_path() && std::filesystem::create_directory(target.parent_path(), ec))
        logger.Write(INFO, "[Config] Directory [{}] was missing, created it", Platform::PathText(target.parent_path()));
    if (!ReplaceFile(
            path,
            [&](std::FILE* file) {
                pugi::xml_writer_file writer(file);
                document.save(writer);
                return true;
            },
            reason))
        return false;
    if (!ListedUnderItsName(target)) {
        reason = "the file system keeps it under another name";
        return false;
    }
    return true;
}

// Only a regular file (or a link to one) is read as a configuration: a folder or a FIFO named like
// one fails as a file that cannot be opened, as it does on Windows, where neither opens.
pugi::xml_parse_result LoadRegularFile(const std::string& path, pugi::xml_document& document, unsigned options) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(Platform::ToPath(path), ec)) {
        document.reset();
        pugi::xml_parse_result result;
        result.status = pugi::status_file_not_found;
        result.offset = 0;
        return result;
    }
    return document.load_file(Platform::ToPath(path).c_str(), options);
}

}  // namespace

bool LoadXmlDocument(const std::string& path, pugi::xml_document& document) {
    // A value of white space alone (a description of spaces) is kept as written: dropped, it would
    // read differently from what a save of the record wrote.
    const pugi::xml_parse_result result =
        LoadRegularFile(path, document, pugi::parse_default | pugi::parse_ws_pcdata_single);
    const auto listed = std::find(parseErrorPaths.begin(), parseErrorPaths.end(), path);
    if (result) {
        if (listed != parseErrorPaths.end())
            parseErrorPaths.erase(listed);
        return true;
    }
    if (listed != parseErrorPaths.end())
        return false;
    logger.Write(ERROR, "[Config] {} parsed with errors", path);
    logger.Write(ERROR, "    Error: {}", result.description());
    logger.Write(ERROR, "    Offset: {}", result.offset);
    logger.Write(ERROR, "    Suppressing further logging of this file...");
    parseErrorPaths.push_back(path);
    return false;
}

std::optional<CGearConfig> ParseVehicleNode(pugi::xml_node node, const std::string& path, bool fromBase,
                                            std::uint8_t gearSlotCount) {
    const auto missing = [&path](const std::string& name) -> std::optional<CGearConfig> {
        logger.Write(ERROR, "[Config] {}: Missing node [{}]", path, name);
        return std::nullopt;
    };
    if (!node)
        return missing(kVehicle);
    const pugi::xml_node modelName = node.child("ModelName");
    if (!modelName)
        return missing("ModelName");
    const pugi::xml_node modelHash = node.child(kModelHash);
    const pugi::xml_node plateText = node.child("PlateText");

    std::string plate(kPlateAutoloadModel);
    if (!fromBase) {
        if (!plateText)
            return missing("PlateText");
        plate = plateText.text().as_string();
    }
    const pugi::xml_node description = node.child("Description");
    if (!description)
        return missing("Description");
    const pugi::xml_node topGearNode = node.child("TopGear");
    if (!topGearNode)
        return missing("TopGear");
    const pugi::xml_node driveMaxVel = node.child("DriveMaxVel");
    if (!driveMaxVel)
        return missing("DriveMaxVel");

    const auto topGear = static_cast<std::uint8_t>(topGearNode.text().as_int());
    // The vehicle has gearSlotCount ratio slots, reverse included; 255 is never a gear count.
    if (topGear >= gearSlotCount) {
        logger.Write(ERROR, "[Config] {}: Invalid TopGear [{}], must be below {}", path, topGear, gearSlotCount);
        return std::nullopt;
    }

    CGearConfig record;
    record.Ratios.assign(static_cast<std::size_t>(topGear) + 1, 0.0f);
    for (unsigned gear = 0; gear <= topGear; ++gear) {
        const std::string name = fmt::format("Gear{}", gear);
        const pugi::xml_node ratio = node.child(name.c_str());
        if (!ratio)
            return missing(name);
        const std::optional<float> value =
            gear == 0 ? FiniteValue(ratio, path, GearLimits::MinReverseRatio, GearLimits::MaxReverseRatio)
                      : FiniteValue(ratio, path, GearLimits::MinForwardRatio, GearLimits::MaxForwardRatio);
        if (!value)
            return std::nullopt;
        record.Ratios[gear] = *value;
    }
    const std::optional<float> finalDrive =
        FiniteValue(driveMaxVel, path, GearLimits::MinDriveMaxVel, GearLimits::MaxDriveMaxVel);
    if (!finalDrive)
        return std::nullopt;

    const pugi::xml_node cvtEnable = node.child("CVT.Enable");
    record.CVT.Enable = cvtEnable ? cvtEnable.text().as_bool() : CvtDefaults::Enable;
    record.CVT.LowRatio =
        CvtValue(node, "CVT.LowRatio", CvtDefaults::LowRatio, CvtLimits::MinRatio, CvtLimits::MaxRatio, path);
    record.CVT.HighRatio =
        CvtValue(node, "CVT.HighRatio", CvtDefaults::HighRatio, CvtLimits::MinRatio, CvtLimits::MaxRatio, path);
    record.CVT.RPMTarget = CvtValue(node, "CVT.RPMTarget", CvtDefaults::RPMTarget, CvtLimits::MinRPMTarget,
                                    CvtLimits::MaxRPMTarget, path);
    record.CVT.ShiftUpSpeed = CvtValue(node, "CVT.ShiftUpSpeed", CvtDefaults::ShiftUpSpeed, CvtLimits::MinShiftSpeed,
                                       CvtLimits::MaxShiftSpeed, path);
    record.CVT.ShiftDownSpeed = CvtValue(node, "CVT.ShiftDownSpeed", CvtDefaults::ShiftDownSpeed,
                                         CvtLimits::MinShiftSpeed, CvtLimits::MaxShiftSpeed, path);
    record.CVT.LoadResponseRate = CvtValue(node, "CVT.LoadResponseRate", CvtDefaults::LoadResponseRate,
                                           CvtLimits::MinLoadResponseRate, CvtLimits::MaxLoadResponseRate, path);

    record.ModelName = modelName.text().as_string();
    record.ModelHash = fromBase || !modelHash ? Joaat(record.ModelName) : modelHash.text().as_uint();
    record.PlateText = plate;
    record.LoadType = LoadTypeFromPlate(plate);
    record.Description = description.text().as_string();
    record.TopGear = topGear;
    record.DriveMaxVel = *finalDrive;
    record.Unsaved = false;
    record.MarkedForDeletion = false;
    record.ReadOnly = fromBase;
    record.Path = path;
    return record;
}

std::optional<CGearConfig> LoadConfigFile(const std::string& path, std::uint8_t gearSlotCount) {
    pugi::xml_document document;
    if (!LoadXmlDocument(path, document))
        return std::nullopt;
    pugi::xml_node node = document.child(kVehicle);
    JoinSplitText(node);
    std::optional<CGearConfig> record = ParseVehicleNode(node, path, false, gearSlotCount);
    if (!record)
        return std::nullopt;
    if (!node.child(kModelHash)) {
        logger.Write(WARNING, "[Config] {} Missing node [{}]", path, kModelHash);
        AppendTextElement(node, kModelHash, fmt::format("{}", record->ModelHash));
        if (std::string reason; !SaveDocument(document, path, reason))
            logger.Write(ERROR, "[Config] {} failed to save: {}", path, reason);
    }
    return record;
}

std::vector<CGearConfig> LoadBaseConfigFile(const std::string& path, std::uint8_t gearSlotCount) {
    std::vector<CGearConfig> records;
    pugi::xml_document document;
    if (!LoadXmlDocument(path, document))
        return records;
    const pugi::xml_node root = document.child(kBaseRoot);
    if (!root) {
        logger.Write(ERROR, "[Config] {}: Missing node [{}]", path, kBaseRoot);
        return records;
    }
    std::vector<std::string> seenModels;
    for (const pugi::xml_node child : root.children(kVehicle)) {
        std::optional<CGearConfig> record = ParseVehicleNode(child, path, true, gearSlotCount);
        if (!record)
            continue;
        std::string key = ToLowerAscii(record->ModelName);
        if (std::find(seenModels.begin(), seenModels.end(), key) != seenModels.end()) {
            logger.Write(ERROR, "[Config] {}: Duplicate base ModelName [{}] - skipping", path, record->ModelName);
            continue;
        }
        seenModels.push_back(std::move(key));
        records.push_back(std::move(*record));
    }
    return records;
}

bool SaveConfigFile(const CGearConfig& record, const std::string& path) {
    if (record.ReadOnly) {
        logger.Write(ERROR, "[Config] Refusing to save read-only base configuration [{}]", record.Description);
        return false;
    }
    // Gear indices run in 8 bits: a file with top gear 255 could never be read back.
    if (record.TopGear == 255) {
        logger.Write(ERROR, "[Config] {}: Invalid TopGear [{}], not saved", path, record.TopGear);
        return false;
    }
    pugi::xml_document document;
    pugi::xml_node vehicle = document.append_child(kVehicle);
    AppendTextElement(vehicle, "Description", record.Description);
    AppendTextElement(vehicle, "ModelName", record.ModelName);
    AppendTextElement(vehicle, kModelHash, fmt::format("{}", record.ModelHash));
    AppendTextElement(vehicle, "PlateText", record.PlateText);
    AppendTextElement(vehicle, "TopGear", fmt::format("{}", record.TopGear));
    AppendTextElement(vehicle, "DriveMaxVel", ShortestFloat(record.DriveMaxVel));
    for (std::size_t gear = 0; gear <= record.TopGear; ++gear) {
        // A ratio list shorter than the top gear is written out with zeros, as the reader
        // allocates them; nothing past the list is read.
        const float ratio = gear < record.Ratios.size() ? record.Ratios[gear] : 0.0f;
        AppendTextElement(vehicle, fmt::format("Gear{}", gear).c_str(), ShortestFloat(ratio));
    }
    AppendTextElement(vehicle, "CVT.Enable", record.CVT.Enable ? "true" : "false");
    AppendTextElement(vehicle, "CVT.LowRatio", NineDigits(record.CVT.LowRatio));
    AppendTextElement(vehicle, "CVT.HighRatio", NineDigits(record.CVT.HighRatio));
    AppendTextElement(vehicle, "CVT.RPMTarget", NineDigits(record.CVT.RPMTarget));
    AppendTextElement(vehicle, "CVT.ShiftUpSpeed", NineDigits(record.CVT.ShiftUpSpeed));
    AppendTextElement(vehicle, "CVT.ShiftDownSpeed", NineDigits(record.CVT.ShiftDownSpeed));
    AppendTextElement(vehicle, "CVT.LoadResponseRate", NineDigits(record.CVT.LoadResponseRate));
    if (std::string reason; !SaveDocument(document, path, reason)) {
        logger.Write(ERROR, "[Config] {} failed to save: {}", path, reason);
        return false;
    }
    return true;
}
