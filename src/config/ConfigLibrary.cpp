#include "config/ConfigLibrary.h"

#include "config/ConfigFile.h"
#include "host/GameNatives.h"
#include "host/Native.h"
#include "platform/Platform.h"
#include "ui/Names.h"
#include "ui/Speed.h"
#include "util/AsciiCase.h"
#include "util/FileNameCase.h"
#include "util/Logger.h"
#include "util/Paths.h"
#include "platform/Utf8.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <functional>
#include <set>
#include <string_view>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// Characters a file name may not hold: the eight every file system refuses, '*' and the control
// characters, which Windows refuses as well (a save would fail on them).
constexpr std::string_view kForbiddenFileNameChars = "\\/:?\"<>|*";

bool ForbiddenInFileName(char c) {
    return static_cast<unsigned char>(c) < 0x20 || kForbiddenFileNameChars.find(c) != std::string_view::npos;
}

// `text` as a part of a file name: forbidden characters and bytes that are not well-formed UTF-8
// become '_', so the name has one spelling on every file system and stays inside the folder.
std::string SafeFileName(std::string_view text) {
    std::string safe = WellFormedUtf8(text, '_');
    for (char& c : safe) {
        if (ForbiddenInFileName(c))
            c = '_';
    }
    return safe;
}

// Counters a new file's name may take after its stem ("_00" to "_999"): a folder that holds every
// one of them gets no new file, the save fails with a clear line instead of searching on.
constexpr int kMaxCounter = 999;

// A name's length in the two measures a file name is held to: UTF-8 bytes (Linux, and Wine and
// Proton, which keep a Windows name as a Linux name) and the platform's path units (UTF-16 units on
// Windows). A UTF-8 text never has fewer bytes than UTF-16 units, so 255 bytes a name keep both.
struct NameSize {
    std::size_t bytes = 0;
    std::size_t pathUnits = 0;
};

// What a new file's name leaves after `prefix`: its name (in bytes) and its whole path (in the
// platform's units), with the counter that may follow ("_00", up to three digits) and the
// extension of its temporary file (".xml.tmp"), stay within the file system's limits.
NameSize NameRoom(const std::string& folder, const std::string& prefix) {
    constexpr std::size_t kSuffixUnits = std::string_view("_000.xml.tmp").size();
    const std::size_t name = prefix.size() + kSuffixUnits;
    const std::size_t path = Platform::NameUnits(Paths::Join(folder, prefix)) + kSuffixUnits;
    return {name < Platform::kMaxNameUnits ? Platform::kMaxNameUnits - name : 0,
            path < Platform::kMaxPathUnits ? Platform::kMaxPathUnits - path : 0};
}

// The longest start of well-formed `text` within `room` in both measures, cut between characters.
std::string WithinRoom(const std::string& text, NameSize room) {
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t length = std::max<std::size_t>(CharacterLength(text, end), 1);
        const std::string_view start = std::string_view(text).substr(0, end + length);
        if (start.size() > room.bytes || Platform::NameUnits(start) > room.pathUnits)
            break;
        end += length;
    }
    return text.substr(0, end);
}

// Windows opens a device, not a file, for a name whose part before the first dot (trailing spaces
// dropped) is one of these, in any letter case: "NUL.X_..." would write into nothing.
bool IsDeviceName(std::string_view name) {
    std::string_view stem = name.substr(0, name.find('.'));
    while (!stem.empty() && stem.back() == ' ')
        stem.remove_suffix(1);
    const std::string lower = ToLowerAscii(stem);
    for (const char* device : {"con", "prn", "aux", "nul"}) {
        if (lower == device)
            return true;
    }
    return lower.size() == 4 && (lower.rfind("com", 0) == 0 || lower.rfind("lpt", 0) == 0) && lower[3] >= '1' &&
           lower[3] <= '9';
}

// `stem` (a file name without its extension) in a form Windows takes as a file: a device name gets
// "_" after its part before the first dot ("NUL.X_6" becomes "NUL_.X_6"), on every platform, so
// both builds give the same name.
std::string NotADevice(std::string stem) {
    if (!IsDeviceName(stem))
        return stem;
    const std::string_view whole(stem);
    const std::size_t dot = std::min(whole.find('.'), whole.size());
    return fmt::format("{}_{}", whole.substr(0, dot), whole.substr(dot));
}

// File system queries that never throw: a path that cannot be converted counts as missing.
bool IsDirectory(const std::string& path) {
    try {
        std::error_code ec;
        return fs::is_directory(Platform::ToPath(path), ec);
    } catch (const std::exception&) {
        return false;
    }
}

bool Exists(const std::string& path) {
    try {
        std::error_code ec;
        return fs::exists(Platform::ToPath(path), ec);
    } catch (const std::exception&) {
        return false;
    }
}

// The entries of `folder`, not descending; empty when the folder is missing or cannot be read
// (logged; what was read before a failure is kept). The type comes with the listing where the file
// system gives it, so most entries cost no query of their own; so do the facts where they are
// listed, or when taken.
std::vector<Platform::FolderEntry> ListFolder(const std::string& folder,
                                              Platform::EListFacts facts = Platform::EListFacts::Skip) {
    std::vector<Platform::FolderEntry> entries;
    if (!IsDirectory(folder))
        return entries;
    std::string reason;
    try {
        if (!Platform::ListFolder(folder, entries, reason, facts))
            logger.Write(ERROR, "[Config] Directory [{}] could not be read: {}", folder, reason);
    } catch (const std::exception& e) {
        logger.Write(ERROR, "[Config] Directory [{}] could not be read: {}", folder, e.what());
    }
    return entries;
}

// Position of a file name's extension, as a path extension: from the last dot, unless that dot
// starts the name (".xml" and ".." have none). npos when there is none.
std::size_t ExtensionStart(std::string_view fileName) {
    if (fileName == "." || fileName == "..")
        return std::string_view::npos;
    const auto dot = fileName.rfind('.');
    return dot == 0 ? std::string_view::npos : dot;
}

std::string_view Extension(std::string_view fileName) {
    const auto start = ExtensionStart(fileName);
    return start == std::string_view::npos ? std::string_view() : fileName.substr(start);
}

std::string_view Stem(std::string_view fileName) { return fileName.substr(0, ExtensionStart(fileName)); }

// The ratio of the top gear; 0 when the list is too short for it.
float TopGearRatio(const CGearConfig& record) {
    return record.TopGear < record.Ratios.size() ? record.Ratios[record.TopGear] : 0.0f;
}

std::uint32_t VehicleModel(int vehicle) { return Native::UInt(GameNatives::kGetEntityModel, vehicle); }

}  // namespace

std::string GetConfigsFolder() { return Paths::InDataFolder("Configs"); }

std::string GetBaseConfigPath() { return Paths::InModuleDataFolder("KestrovaBase.xml"); }

std::uint32_t CConfigLibrary::LoadConfigs() {
    const std::string folder = GetConfigsFolder();
    const std::string basePath = GetBaseConfigPath();
    lastLoad_ = {};
    // What this load lists is kept; a file gone since the last load is forgotten with the rest.
    ReadFiles previous = std::move(readFiles_);
    readFiles_.clear();
    readFiles_.reserve(previous.size());
    // The list is written over from its start: a record copied onto the one that held its place
    // reuses that one's memory. What is left past the end is dropped below.
    std::size_t listed = 0;
    const auto append = [this, &listed](const SReadFile* file) {
        if (file == nullptr)
            return;
        for (const CGearConfig& record : file->records) {
            if (listed < configs.size())
                configs[listed] = record;
            else
                configs.push_back(record);
            ++listed;
        }
    };
    // Before the listing: every fact listed, and every byte read, is of this moment or later.
    const std::int64_t listedAt = Platform::FileClockNow();

    if (IsDirectory(folder)) {
        // Facts tell whether a file read before is unchanged: a first load reads every file anyway.
        const Platform::EListFacts facts = previous.empty() ? Platform::EListFacts::Skip : Platform::EListFacts::Take;
        for (const Platform::FolderEntry& entry : ListFolder(folder, facts)) {
            if (ToLowerAscii(Extension(entry.name)) != ".xml")
                continue;
            // Anything else (a folder, a FIFO) is asked about again and fails as a file that
            // cannot be opened, with the same report.
            const EFileCheck check = entry.regularFile ? EFileCheck::ListedAsRegularFile : EFileCheck::AskFirst;
            append(Reading(Paths::Join(folder, entry.name), entry, listedAt, check, false, previous));
        }
    } else {
        logger.Write(ERROR, "[Config] Directory [{}] not found!", folder);
    }

    if (Exists(basePath)) {
        // Facts the system does not give stay not known: the file is then read at every load.
        Platform::FolderEntry base;
        (void)Platform::QueryFileFacts(basePath, base.facts);
        base.regularFile = base.facts.known;
        append(Reading(basePath, base, listedAt, EFileCheck::AskFirst, true, previous));
    }
    configs.erase(configs.begin() + static_cast<std::ptrdiff_t>(listed), configs.end());

    if (reloaded_)
        reloaded_();
    return static_cast<std::uint32_t>(configs.size());
}

const CConfigLibrary::SReadFile* CConfigLibrary::Reading(const std::string& path, const Platform::FolderEntry& listed,
                                                         std::int64_t listedAt, EFileCheck check, bool base,
                                                         ReadFiles& previous) {
    // The last reading counts only if its records were checked against this load's slot count.
    auto last = previous.extract(path);
    const bool lastCounts = last && last.mapped().slotCount == memory_.gearSlotCount;
    // The facts of a regular file the listing did not give are asked for only when they can spare
    // a reading; a file read anyway gives them as it is opened. Either way they are taken after
    // `listedAt`, which is what `settled` below is judged by.
    Platform::FileFacts facts = listed.facts;
    if (lastCounts && last.mapped().settled) {
        if (!facts.known && listed.regularFile)
            (void)Platform::QueryFileFacts(path, facts);
        if (facts.known && last.mapped().facts == facts)
            return &readFiles_.insert(std::move(last)).position->second;
    }

    ++lastLoad_.read;
    const bool takeFacts = !facts.known && listed.regularFile;
    CConfigReadResult<SConfigBytes> bytes = ReadConfigBytes(path, check, takeFacts);
    if (!bytes) {
        NoteRead(path, &bytes.error());
        return nullptr;
    }
    if (takeFacts)
        facts = bytes->facts;
    // The entry of the last reading is used again for this one (its memory with it).
    SReadFile& file =
        last ? readFiles_.insert(std::move(last)).position->second : readFiles_.try_emplace(path).first->second;
    const std::size_t bytesHash = std::hash<std::string_view>{}(bytes->View());
    if (!lastCounts || file.bytesHash != bytesHash) {
        ++lastLoad_.parsed;
        file.bytesHash = bytesHash;
        file.slotCount = memory_.gearSlotCount;
        file.records.clear();
        if (base) {
            CConfigReadResult<std::vector<CGearConfig>> records =
                ParseBaseConfigFile(std::move(*bytes), path, memory_.gearSlotCount);
            NoteRead(path, records ? nullptr : &records.error());
            if (records)
                file.records = std::move(*records);
        } else {
            CConfigReadResult<CGearConfig> record = ParseConfigFile(std::move(*bytes), path, memory_.gearSlotCount);
            NoteRead(path, record ? nullptr : &record.error());
            if (record)
                file.records.push_back(std::move(*record));
        }
    }
    // A file system stamps a write with its clock's tick (FAT's is two seconds): a write within
    // the tick of the one listed, after this reading, would leave the facts as they are. Only a
    // file whose last write is more than the coarsest tick, with a second's room for the file
    // system's clock, before the listing is judged by its facts next time; any other is read again
    // (and parsed only if its bytes changed).
    constexpr std::int64_t kSettleTicks = 3 * Platform::kFileTicksPerSecond;
    file.facts = facts;
    file.settled = facts.known && facts.lastWrite <= listedAt - kSettleTicks;
    return &file;
}

void CConfigLibrary::NoteRead(const std::string& path, const SConfigReadError* error) {
    if (error == nullptr || error->Parsed()) {
        reportedPaths_.erase(path);
        return;
    }
    if (!reportedPaths_.insert(path).second)
        return;
    logger.Write(ERROR, "[Config] {} parsed with errors", path);
    logger.Write(ERROR, "    Error: {}", error->detail);
    logger.Write(ERROR, "    Offset: {}", error->offset);
    logger.Write(ERROR, "    Suppressing further logging of this file...");
}

std::string FormatDefaultDescription(CVehicleNames& names, int vehicle, const CGearConfig& record, int unit) {
    const std::string displayName = names.GetVehicleDisplayName(VehicleModel(vehicle));
    const std::string topSpeed = FormatSpeed(record.DriveMaxVel / TopGearRatio(record), unit);
    return fmt::format("{} - {} gears - {}", displayName, record.TopGear, topSpeed);
}

std::string MakeConfigFilePath(int vehicle, const CGearConfig& record, const std::string& name, int unit) {
    const std::string folder = GetConfigsFolder();
    const std::string label = GetModelDisplayLabel(VehicleModel(vehicle));
    const float speed = ToDisplaySpeed(record.DriveMaxVel / TopGearRatio(record), unit);
    const std::string base = SafeFileName(
        fmt::format("{}_{}_{:.0f}{}", label, record.TopGear, speed, SpeedUnitText(unit)));

    std::string stem;
    if (name.empty()) {
        stem = fmt::format("{}_config", base);
    } else {
        std::string typed = SafeFileName(name);
        for (char& c : typed) {
            if (c == ' ')
                c = '-';
        }
        // The description inside the file stays whole; its part of the name is cut, by whole
        // characters, to what the file system takes beside the rest.
        stem = fmt::format("{}_{}", base, WithinRoom(typed, NameRoom(folder, base + "_")));
    }
    stem = NotADevice(std::move(stem));

    // The stems in the folder, by the file system's letter-case rule (Windows' rule, kept on every
    // platform): a candidate whose stem matches any of them moves on to the next counter. The file
    // system is asked as well, so a name it takes as the same by its own rule is never reused. The
    // counters are bounded: a folder that takes every one ends the search with no name.
    std::set<std::string> taken;
    for (const Platform::FolderEntry& entry : ListFolder(folder))
        taken.insert(FileNameCaseKey(Stem(entry.name)));
    std::string candidate = stem;
    for (int counter = 0;; ++counter) {
        if (taken.count(FileNameCaseKey(candidate)) == 0 && !Exists(Paths::Join(folder, candidate + ".xml")))
            return Paths::Join(folder, candidate + ".xml");
        if (counter > kMaxCounter)
            break;
        candidate = fmt::format("{}_{:02d}", stem, counter);
    }
    logger.Write(ERROR, "[Config] No free file name for [{}] in [{}]: every counter up to {} is taken", stem, folder,
                 kMaxCounter);
    return {};
}

void CConfigLibrary::RemoveMarkedConfigFiles() const {
    for (const CGearConfig& record : configs) {
        if (!record.MarkedForDeletion || record.ReadOnly)
            continue;
        std::error_code ec;
        if (!fs::remove(Platform::ToPath(record.Path), ec) || ec)
            logger.Write(ERROR, "[Config] Failed to remove file {}", record.Path);
    }
}
