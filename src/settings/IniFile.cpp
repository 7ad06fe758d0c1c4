#include "settings/IniFile.h"

#include "platform/Platform.h"
#include "util/ReplaceFile.h"

#include <cstdio>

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

SI_Error Load(CSimpleIniA& ini, const std::string& path) {
    std::FILE* file = Platform::OpenFile(path, "rb");
    if (file == nullptr)
        return SI_FILE;
    const SI_Error result = ini.LoadFile(file);
    std::fclose(file);
    return result;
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
