#include "settings/IniFile.h"

#include "platform/Platform.h"
#include "util/ReplaceFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace IniFile {

namespace {

// Writes the library's output, turning each bare line feed into CR LF.
class CrLfFileWriter : public CSimpleIniA::OutputWriter {
public:
    explicit CrLfFileWriter(std::FILE* file) : file_(file) {}

    void Write(const char* text) override {
        for (const char* c = text; *c; ++c) {
            if (*c == '\n' && last_ != '\r')
                std::fputc('\r', file_);
            std::fputc(*c, file_);
            last_ = *c;
        }
    }

private:
    std::FILE* file_;
    char last_ = 0;
};

}  // namespace

SI_Error Load(CSimpleIniA& ini, const std::string& path, std::string& reason, bool& exists) {
    reason.clear();
    exists = true;
    std::error_code ec;
    const auto status = std::filesystem::status(Platform::ToPath(path), ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        reason = "it is not a file";
        return SI_FILE;
    }
    std::FILE* file = Platform::OpenFile(path, "rb");
    if (file == nullptr) {
        reason = std::strerror(errno);
        std::string ignored;
        exists = Platform::ProbeWrite(path, ignored) != Platform::WriteAccess::Missing;
        return SI_FILE;
    }
    const SI_Error result = ini.LoadFile(file);
    if (result < 0)
        reason = "the file could not be read";
    std::fclose(file);
    return result;
}

SI_Error Load(CSimpleIniA& ini, const std::string& path) {
    std::string reason;
    bool exists = false;
    return Load(ini, path, reason, exists);
}

SI_Error SaveWithSignature(const CSimpleIniA& ini, const std::string& path, std::string& reason) {
    // Written beside the file and moved over it: a write that fails part-way (a full disk) leaves
    // the player's settings as they were.
    SI_Error result = SI_OK;
    const bool replaced = ReplaceFile(
        path,
        [&](std::FILE* file) {
            CrLfFileWriter writer(file);
            result = ini.Save(writer, true);
            return result >= 0;
        },
        reason);
    return replaced ? result : (result < 0 ? result : SI_FILE);
}

}  // namespace IniFile
