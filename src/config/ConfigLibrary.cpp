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
#include "util/Utf8.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <string_view>
#include <system_error>

std::vector<CGearConfig> configs;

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

// What a new file's name leaves after `prefix` in the file system's units: its name and its whole
// path, with the counter that may follow ("_00", up to three digits) and the extension of its
// temporary file (".xml.tmp"), stay within the file system's limits.
std::size_t NameRoom(const std::string& folder, const std::string& prefix) {
    constexpr std::size_t kSuffixUnits = std::string_view("_000.xml.tmp").size();
    const std::size_t name = Platform::NameUnits(prefix) + kSuffixUnits;
    const std::size_t path = Platform::NameUnits(Paths::Join(folder, prefix)) + kSuffixUnits;
    const std::size_t nameRoom = name < Platform::kMaxNameUnits ? Platform::kMaxNameUnits - name : 0;
    const std::size_t pathRoom = path < Platform::kMaxPathUnits ? Platform::kMaxPathUnits - path : 0;
    return std::min(nameRoom, pathRoom);
}

// The longest start of well-formed `text` that is at most `units` long, cut between characters.
std::string WithinUnits(const std::string& text, std::size_t units) {
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t length = std::max<std::size_t>(CharacterLength(text, end), 1);
        if (Platform::NameUnits(std::string_view(text).substr(0, end + length)) > units)
            break;
        end += length;
    }
    return text.substr(0, end);
}

std::function<void()>& ReloadedCallback() {
    static std::function<void()> callback;
    return callback;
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

// The UTF-8 file names in `folder`, not descending; empty when the folder is missing or cannot be
// read (logged). Entries whose names have no UTF-8 text that leads back to them (a Windows name
// with a lone surrogate) are left out.
std::vector<std::string> ListFolder(const std::string& folder) {
    std::vector<std::string> names;
    if (!IsDirectory(folder))
        return names;
    std::error_code ec;
    try {
        for (fs::directory_iterator it(Platform::ToPath(folder), ec), end; !ec && it != end; it.increment(ec)) {
            try {
                const fs::path name = it->path().filename();
                std::string text = Platform::PathText(name);
                if (Platform::ToPath(text) == name)
                    names.push_back(std::move(text));
            } catch (const std::exception&) {
                continue;
            }
        }
    } catch (const std::exception&) {
        ec = std::make_error_code(std::errc::io_error);
    }
    // What was read so far is kept; the rest of the folder counts as empty.
    if (ec)
        logger.Write(ERROR, "[Config] Directory [{}] could not be read: {}", folder, ec.message());
    return names;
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

void SetConfigsReloadedCallback(std::function<void()> callback) { ReloadedCallback() = std::move(callback); }

std::string GetConfigsFolder() { return Paths::InDataFolder("Configs"); }

std::string GetBaseConfigPath() { return Paths::InModuleDataFolder("KestrovaBase.xml"); }

std::uint32_t LoadConfigs() {
    const std::string folder = GetConfigsFolder();
    const std::string basePath = GetBaseConfigPath();
    configs.clear();

    if (IsDirectory(folder)) {
        for (const std::string& name : ListFolder(folder)) {
            if (ToLowerAscii(Extension(name)) != ".xml")
                continue;
            if (std::optional<CGearConfig> record = LoadConfigFile(Paths::Join(folder, name)))
                configs.push_back(std::move(*record));
        }
    } else {
        logger.Write(ERROR, "[Config] Directory [{}] not found!", folder);
    }

    if (Exists(basePath)) {
        for (CGearConfig& record : LoadBaseConfigFile(basePath))
            configs.push_back(std::move(record));
    }

    if (const auto& callback = ReloadedCallback())
        callback();
    return static_cast<std::uint32_t>(configs.size());
}

std::string FormatDefaultDescription(int vehicle, const CGearConfig& record, int unit) {
    const std::string displayName = GetVehicleDisplayName(VehicleModel(vehicle));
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
        const std::size_t room = NameRoom(folder, base + "_");
        stem = fmt::format("{}_{}", base, WithinUnits(typed, room));
    }

    // Every pass compares the whole folder with the current candidate; a match moves the
    // candidate on to the next counter. Passes repeat until one changes nothing. Names that differ
    // only in letter case are the same name (Windows' rule, kept on every platform); the file
    // system is asked as well, so a name it takes as the same by its own rule is never reused.
    std::string candidate = stem;
    int counter = 0;
    const auto taken = [&](const std::string& entry) { return SameFileName(Stem(entry), candidate); };
    for (bool changed = true; changed;) {
        changed = false;
        for (const std::string& entry : ListFolder(folder)) {
            if (taken(entry)) {
                candidate = fmt::format("{}_{:02d}", stem, counter++);
                changed = true;
            }
        }
        if (!changed && Exists(Paths::Join(folder, candidate + ".xml"))) {
            candidate = fmt::format("{}_{:02d}", stem, counter++);
            changed = true;
        }
    }
    return Paths::Join(folder, candidate + ".xml");
}

void RemoveMarkedConfigFiles() {
    for (const CGearConfig& record : configs) {
        if (!record.MarkedForDeletion || record.ReadOnly)
            continue;
        std::error_code ec;
        if (!fs::remove(Platform::ToPath(record.Path), ec) || ec)
            logger.Write(ERROR, "[Config] Failed to remove file {}", record.Path);
    }
}
