#pragma once
// The configuration library: every gear configuration the plug-in knows, in one list (the
// per-vehicle files of the Configs folder in enumeration order, then the base file's entries in
// file order). Rebuilt as a whole by LoadConfigs, which parses again only the files that changed
// since the last load; runs on the script fiber only, unlocked.
#include "config/ConfigFile.h"
#include "gearbox/GearConfig.h"
#include "memory/VehicleMemory.h"
#include "platform/Platform.h"
#include "ui/Names.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

// What the last LoadConfigs did with the files: how many it read, and how many of those it parsed
// (the others held the bytes it had parsed before).
struct SConfigLoadCounts {
    std::uint32_t read = 0;
    std::uint32_t parsed = 0;
};

// The library: its record list and the reload and deletion that act on it. One instance, owned
// by the plug-in's spine; the controllers hold a reference to `configs`.
class CConfigLibrary {
public:
    // `memory` gives the game's gear slot count the records are checked against; it outlives the
    // library.
    explicit CConfigLibrary(const CVehicleMemory& memory) : memory_(memory) {}
    CConfigLibrary(const CConfigLibrary&) = delete;
    CConfigLibrary& operator=(const CConfigLibrary&) = delete;

    // Called at the end of every LoadConfigs, after the list is rebuilt and before the count is
    // returned: the spine registers here the re-selection of every controller's configuration
    // (the player's Autoload(true, true), then each NPC controller's Autoload(false, false)),
    // which also re-resolves their pointers into the new list. Empty by default; a later
    // registration replaces the earlier one.
    void SetReloadedCallback(std::function<void()> callback) { reloaded_ = std::move(callback); }

    // Reads the Configs folder and the base file into `configs`; returns the number of records.
    // A missing or unreadable folder counts as empty. The list is made anew, every record as its
    // file gave it (no mark for deletion, nothing unsaved), but a file whose size and last-write
    // time are those of the last load, and whose last write was then long enough ago that a later
    // one could not carry the same time, is not read again: its records from the last load are
    // taken. A file read again whose bytes are those parsed last time is not parsed again either, so
    // what a file's content gives in the log (a missing element, a value no car can take) is written
    // once until the file changes.
    std::uint32_t LoadConfigs();
    [[nodiscard]] const SConfigLoadCounts& LastLoadCounts() const { return lastLoad_; }

    // Deletes the file of every record marked for deletion (base records never); the records
    // stay listed until the next LoadConfigs.
    void RemoveMarkedConfigFiles() const;

    std::vector<CGearConfig> configs;  // saved files first, then the base file's entries

private:
    // What a file gave at its last reading: its records (none when it gave none), its facts as
    // listed before that reading, the hash of the bytes read, and whether those facts alone tell a
    // later change (see Reading).
    struct SReadFile {
        Platform::FileFacts facts;
        std::size_t bytesHash = 0;
        bool settled = false;
        std::uint8_t slotCount = 0;  // the game's ratio slots the records were checked against
        std::vector<CGearConfig> records;
    };
    using ReadFiles = std::unordered_map<std::string, SReadFile>;

    // The reading of the file at `path` (`listed` with its type and facts after `listedAt`) for
    // this load, kept in `readFiles_`: taken over from `previous` (the last load's) while the file
    // is unchanged, else read and, unless its bytes are those read last time, parsed as the base
    // file (`base`) or a per-vehicle file. Null when the file could not be read: it is read again
    // next time.
    const SReadFile* Reading(const std::string& path, const Platform::FolderEntry& listed, std::int64_t listedAt,
                             EFileCheck check, bool base, ReadFiles& previous);
    // Logs a file that could not be read as XML, with the XML library's description and offset,
    // the first time only; a file that reads as XML again is reported again when it next fails.
    void NoteRead(const std::string& path, const SConfigReadError* error);

    const CVehicleMemory& memory_;
    std::function<void()> reloaded_;
    std::unordered_set<std::string> reportedPaths_;  // reported as damaged, not read as XML since
    ReadFiles readFiles_;                             // by full path, the files of the last load
    SConfigLoadCounts lastLoad_;
};

// The folder of the per-vehicle files: the data folder followed by "Configs".
[[nodiscard]] std::string GetConfigsFolder();
// The base file, always in the module data folder.
[[nodiscard]] std::string GetBaseConfigPath();

// "{display name} - {top gear} gears - {top speed}" for the model of `vehicle` (a vehicle handle)
// and the gearbox of `record`; `unit` is the speed unit setting (0 metric, else imperial).
[[nodiscard]] std::string FormatDefaultDescription(CVehicleNames& names, int vehicle, const CGearConfig& record,
                                                   int unit);

// Full path for a new configuration file of `vehicle`'s model with the gearbox of `record`;
// `name` is the typed description (UTF-8), possibly empty. Spaces become '-'; characters a file
// name may not hold (\ / : ? " < > | *, control characters) and bytes that are not UTF-8 become
// '_', so the name always stays inside the folder. A description too long for the file system's
// limits (255 UTF-8 bytes a name, which also keeps it within 255 UTF-16 units) is cut, by whole
// characters, in the name only. A name Windows would take for a device ("NUL.X_...") gets "_"
// after its part before the first dot. The stem is made unique in the Configs folder against files
// of any extension, letter case not counting, by a counter up to "_999"; empty (logged) when every
// counter is taken.
[[nodiscard]] std::string MakeConfigFilePath(int vehicle, const CGearConfig& record, const std::string& name,
                                             int unit);
