#include "settings/IniFile.h"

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
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return SI_FILE;
    CrLfFileWriter writer(file);
    const SI_Error result = ini.Save(writer, true);
    if (std::fclose(file) != 0 && result >= 0)
        return SI_FILE;
    return result;
}

}  // namespace IniFile
