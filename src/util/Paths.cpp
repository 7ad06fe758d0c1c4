#include "util/Paths.h"

#include "platform/Platform.h"

namespace {

// Both folders start empty, so until SetDataFolder runs, InDataFolder and InModuleDataFolder
// return just the separator followed by the name.
struct PathRecord {
    std::string moduleDataFolder;
    std::string dataFolder;
};

PathRecord& Record() {
    // A function-local static is built on first use, so these paths work whatever order other
    // globals are initialised in.
    static PathRecord record;
    return record;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

namespace Paths {

std::filesystem::path GetLocalAppDataPath() { return Platform::LocalAppDataFolder(); }

std::string GetModuleFolder(ModuleHandle module) {
    std::string name = Platform::ModuleFileName(module);
    const auto cut = name.find_last_of(Platform::kPathSeparator);
    // With no separator at all, the whole module file name is returned unchanged.
    if (cut != std::string::npos)
        name.resize(cut);
    return name;
}

std::string GetModuleStem(ModuleHandle module) {
    const std::string name = Platform::ModuleFileName(module);
    const auto cut = name.find_last_of(Platform::kPathSeparator);
    std::string rest = cut == std::string::npos ? name : name.substr(cut + 1);
    // The cut is at the last dot of the file name alone, so "a.b.asi" gives "a.b" and a dot in a
    // folder name is never used.
    const auto dot = rest.find_last_of('.');
    if (dot != std::string::npos)
        rest.resize(dot);
    return rest;
}

void SetDataFolder(const std::string& path) {
    auto& record = Record();
    // Only the first path is kept as the module data folder; later calls change the data folder
    // alone.
    if (record.moduleDataFolder.empty())
        record.moduleDataFolder = path;
    record.dataFolder = path;
}

std::string GetDataFolder() { return Record().dataFolder; }
std::string GetModuleDataFolder() { return Record().moduleDataFolder; }

std::string InDataFolder(std::string_view name) {
    return Record().dataFolder + Platform::kPathSeparator + std::string(name);
}

std::string InModuleDataFolder(std::string_view name) {
    return Record().moduleDataFolder + Platform::kPathSeparator + std::string(name);
}

std::string Join(std::string_view left, std::string_view right) {
    std::string result(left);
    // After "C:" no separator is added, so Join("C:", "x") gives the drive-relative "C:x", while
    // Join("dir", "x") puts the platform separator between them.
    const bool bareDrive = left.size() == 2 && left[1] == ':';
    if (!left.empty() && !bareDrive && !IsSeparator(left.back()))
        result += Platform::kPathSeparator;
    result += right;
    return result;
}

std::string_view FileName(std::string_view path) {
    // Both separators are accepted whatever the platform, so a path with mixed slashes still
    // yields its last part.
    const auto cut = path.find_last_of("\\/");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

}  // namespace Paths
