#include "util/ReplaceFile.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <system_error>

bool ReplaceFile(const std::string& path, const std::function<bool(const std::string&)>& write) {
    const std::string temporary = path + ".tmp";
    try {
        if (write(temporary)) {
            std::error_code ec;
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
