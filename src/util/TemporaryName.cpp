#include "util/TemporaryName.h"

#include "platform/Utf8.h"
#include "util/Paths.h"

#include <fmt/format.h>

#include <cstdint>

namespace {

// FNV-1a over the name's bytes, folded to 32 bits: letter case counts, as it does for the name.
std::uint32_t NameHash(std::string_view name) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

}  // namespace

std::string TemporaryPath(const std::string& path, std::string_view suffix) {
    const std::string_view name = Paths::FileName(path);
    if (name.size() + suffix.size() <= kMaxFileNameBytes)
        return path + std::string(suffix);
    const std::string folder = path.substr(0, path.size() - name.size());
    const std::string mark = fmt::format("~{:08x}", NameHash(name));
    // The suffixes are a few bytes long: the cut name keeps most of the room.
    const std::size_t room = kMaxFileNameBytes - mark.size() - suffix.size();
    const std::string_view kept = name.substr(0, Utf8PrefixSize(name, room));
    return folder + std::string(kept) + mark + std::string(suffix);
}
