#include "settings/IniFile.h"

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

SI_Error SaveWithSignature(const CSimpleIniA& ini, const std::string& path) {
    // Written beside the file and moved over it: a write that fails part-way (a full disk) leaves
    // the player's settings as they were.
    SI_Error result = SI_OK;
    const bool replaced = ReplaceFile(path, [&](const std::string& temporary) {
        std::FILE* file = std::fopen(temporary.c_str(), "wb");
        if (!file) {
            result = SI_FILE;
            return false;
        }
        CrLfFileWriter writer(file);
        result = ini.Save(writer, true);
        const bool written = std::ferror(file) == 0;
        if (std::fclose(file) != 0 || !written)
            result = result < 0 ? result : SI_FILE;
        return result >= 0;
    });
    return replaced ? result : (result < 0 ? result : SI_FILE);
}

}  // namespace IniFile
