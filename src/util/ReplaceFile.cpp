#include "util/ReplaceFile.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <system_error>

bool ReplaceFile(const std::string& path, const std::function<bool(const std::string&)>& write) {
    const std::string temporary = path + ".tmp";
    try {
        // A file that cannot be opened for writing (read-only) refuses the write, as a direct
        // write would: the move alone would replace it on some file systems. Appending nothing
        // leaves it unchanged.
        std::error_code ec;
        if (std::filesystem::exists(std::filesystem::path(path), ec)) {
            std::FILE* existing = std::fopen(path.c_str(), "ab");
            if (!existing)
                return false;
            std::fclose(existing);
        }
        if (write(temporary)) {
            std::filesystem::rename(std::filesystem::path(temporary), std::filesystem::path(path), ec);
            if (!ec)
                return true;
        }
    } catch (const std::exception&) {
        // A path the file system cannot take: a failed write like any other.
    }
    std::remove(temporary.c_str());
    return false;
}
