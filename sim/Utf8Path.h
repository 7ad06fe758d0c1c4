#pragma once
// The simulator's command line and scenarios are UTF-8 text; a path made from them is read as
// UTF-8 on every platform (on Windows a narrow path would be read in the active code page).
#include <filesystem>
#include <string>
#include <string_view>

namespace sim {

[[nodiscard]] inline std::filesystem::path PathFromUtf8(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

[[nodiscard]] inline std::string Utf8FromPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace sim
