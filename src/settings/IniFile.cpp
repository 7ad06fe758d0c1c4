#include "settings/IniFile.h"

#include "platform/Platform.h"
#include "util/Logger.h"
#include "util/ReplaceFile.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

namespace {

// Values of this many characters or more are no values, as the library's getters read them.
constexpr std::size_t kMaxValueText = 64;

std::string_view Trimmed(std::string_view line) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!line.empty() && isSpace(line.front()))
        line.remove_prefix(1);
    while (!line.empty() && isSpace(line.back()))
        line.remove_suffix(1);
    return line;
}

bool IsCommentLine(std::string_view trimmed) { return !trimmed.empty() && (trimmed[0] == ';' || trimmed[0] == '#'); }

// The lines of `text` as the INI library splits them: at CR LF, at LF and at a CR alone.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1));
    }
    return lines;
}

// The comment lines of `text`, trimmed, in order.
std::vector<std::string> CommentLines(std::string_view text) {
    std::vector<std::string> comments;
    for (const std::string_view line : Lines(text)) {
        const std::string_view trimmed = Trimmed(line);
        if (IsCommentLine(trimmed))
            comments.emplace_back(trimmed);
    }
    return comments;
}

// Appends to `text` the comment lines of `comments` that it lacks: the library keeps the comments
// before a section or key in their order and drops the others (those after the last entry), so
// the lines of `comments` that `text`'s comment lines do not match in order are the dropped ones.
void AddDroppedComments(std::string& text, const std::vector<std::string>& comments) {
    const std::vector<std::string> kept = CommentLines(text);
    std::size_t next = 0;
    std::string dropped;
    for (const std::string& comment : comments) {
        if (next < kept.size() && kept[next] == comment)
            ++next;
        else
            dropped += comment + "\n";
    }
    if (dropped.empty())
        return;
    if (!text.empty() && text.back() != '\n')
        text += '\n';
    text += dropped;
}

// `text` with each bare line feed turned into CR LF.
std::string WithCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    char last = 0;
    for (const char c : text) {
        if (c == '\n' && last != '\r')
            out.push_back('\r');
        out.push_back(c);
        last = c;
    }
    return out;
}

// Reads the whole regular file at `path` into `bytes`; SI_FILE with `reason` when it cannot.
SI_Error ReadBytes(const std::string& path, std::string& bytes, std::string& reason, bool& exists) {
    std::error_code ec;
    const auto status = std::filesystem::status(Platform::ToPath(path), ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        reason = "it is not a file";
        return SI_FILE;
    }
    std::FILE* file = Platform::OpenFile(path, "rb");
    if (file == nullptr) {
        reason = std::strerror(errno);
        std::string why;
        const Platform::ReadAccess access = Platform::ProbeRead(path, why);
        exists = access != Platform::ReadAccess::Missing;
        if (access == Platform::ReadAccess::Busy)
            reason = "held by another program: " + why;
        else if (access == Platform::ReadAccess::Refused)
            reason = why;
        return SI_FILE;
    }
    // Read in blocks straight into the text: the script's fiber has little stack for a buffer.
    constexpr std::size_t kBlock = 64 * 1024;
    for (std::size_t read = kBlock; read == kBlock;) {
        const std::size_t size = bytes.size();
        bytes.resize(size + kBlock);
        read = std::fread(bytes.data() + size, 1, kBlock, file);
        bytes.resize(size + read);
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        reason = "the file could not be read";
        return SI_FILE;
    }
    return SI_OK;
}

}  // namespace

CIniFile::CIniFile() { ini.SetUnicode(); }

SI_Error CIniFile::Load(const std::string& path, std::string& reason, bool& exists) {
    reason.clear();
    exists = true;
    std::string bytes;
    try {
        if (const SI_Error read = ReadBytes(path, bytes, reason, exists); read < 0)
            return read;
        const std::optional<SByteOrderMark> mark = FindByteOrderMark(bytes);
        encoding_ = mark ? mark->encoding : ETextEncoding::Utf8;
        std::optional<std::string> text = DecodeText(std::string_view(bytes).substr(mark ? mark->size : 0), encoding_);
        if (!text) {
            reason = fmt::format("it is not {} text, as its byte order mark says", EncodingName(encoding_));
            return SI_FAIL;
        }
        if (text->find('\0') != std::string::npos) {
            reason = "it holds a NUL character, so it is no text";
            return SI_FAIL;
        }
        comments_ = CommentLines(*text);
        const SI_Error loaded = ini.LoadData(*text);
        if (loaded < 0)
            reason = "the file could not be read";
        return loaded;
    } catch (const std::bad_alloc&) {
        reason = "not enough memory to read it";
        return SI_NOMEM;
    }
}

SI_Error CIniFile::Save(const std::string& path, std::string& reason) const {
    std::string text;
    const SI_Error made = ini.Save(text, false);
    if (made < 0)
        return made;
    AddDroppedComments(text, comments_);
    text = WithCrLf(text);
    ETextEncoding encoding = encoding_;
    std::optional<std::string> encoded = EncodeText(text, encoding);
    if (!encoded) {
        // A value or comment that UTF-16 cannot hold (bytes that are no UTF-8): the file keeps
        // every byte as UTF-8.
        logger.Write(WARNING, "[Settings] {}: written as UTF-8, not {}: its text holds bytes that are no UTF-8", path,
                     EncodingName(encoding));
        encoding = ETextEncoding::Utf8;
        encoded = std::move(text);
    }
    const std::string_view mark = ByteOrderMark(encoding);
    // Written beside the file and moved over it: a write that fails part-way (a full disk) leaves
    // the player's settings as they were.
    const bool replaced = ReplaceFile(
        path,
        [&](std::FILE* file) {
            return std::fwrite(mark.data(), 1, mark.size(), file) == mark.size() &&
                   std::fwrite(encoded->data(), 1, encoded->size(), file) == encoded->size();
        },
        reason);
    return replaced ? SI_OK : SI_FILE;
}

std::optional<std::string> IniText(const CSimpleIniA& ini, const char* section, const char* key) {
    const char* text = ini.GetValue(section, key, nullptr);
    if (text == nullptr || *text == '\0')
        return std::nullopt;
    return std::string(text);
}

std::optional<std::string_view> IniTextBeforeComment(std::string_view text) {
    const std::size_t semicolon = text.find(';');
    if (semicolon == std::string_view::npos)
        return std::nullopt;
    return Trimmed(text.substr(0, semicolon));
}

std::optional<long> ParseIniLong(std::string_view text) {
    if (text.empty() || text.size() >= kMaxValueText)
        return std::nullopt;
    const std::string value(text);
    const bool hexadecimal = value.size() >= 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X');
    if (hexadecimal && value.size() == 2)
        return std::nullopt;
    char* end = nullptr;
    const long number = std::strtol(value.c_str() + (hexadecimal ? 2 : 0), &end, hexadecimal ? 16 : 10);
    if (*end != '\0')
        return std::nullopt;
    return number;
}

std::optional<double> ParseIniDouble(std::string_view text) {
    if (text.empty() || text.size() >= kMaxValueText)
        return std::nullopt;
    const std::string value(text);
    char* end = nullptr;
    const double number = std::strtod(value.c_str(), &end);
    if (end == nullptr || *end != '\0')
        return std::nullopt;
    return number;
}

std::optional<bool> ParseIniBool(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    switch (text[0]) {
    case 't': case 'T': case 'y': case 'Y': case '1':
        return true;
    case 'f': case 'F': case 'n': case 'N': case '0':
        return false;
    case 'o': case 'O':
        if (text.size() > 1 && (text[1] == 'n' || text[1] == 'N'))
            return true;
        if (text.size() > 1 && (text[1] == 'f' || text[1] == 'F'))
            return false;
        break;
    default:
        break;
    }
    return std::nullopt;
}
