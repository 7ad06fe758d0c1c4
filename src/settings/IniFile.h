#pragma once
// The INI library as the plug-in uses it: narrow text stored as UTF-8 without any character set
// conversion (no <windows.h>, no extra conversion sources), case-insensitive section and key names.
// The library's template code is compiled from its header (Debian's header keeps it behind
// SI_IMPLEMENTATION), so nothing is linked from a shared library.
#ifndef SI_NO_CONVERSION
#define SI_NO_CONVERSION
#endif
#ifndef SI_IMPLEMENTATION
#define SI_IMPLEMENTATION
#endif
#include <SimpleIni.h>

#include "util/TextEncoding.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One INI file as the player's editor saved it, read into the library and written back alike.
// Text editors save INI files as UTF-16 too (Notepad's "Unicode", PowerShell's redirection): a
// file with a UTF-16 or UTF-32 byte order mark is read as its text and written back in that
// encoding with its mark; any other file is read as UTF-8 (or the system's code page, whose bytes
// are kept) and written with the UTF-8 signature.
class CIniFile {
public:
    CIniFile();

    // Loads the file at the UTF-8 `path` (opened by its wide name on Windows). SI_FILE when it cannot
    // be opened or read, SI_FAIL when its bytes are not text (not well-formed in the encoding its
    // mark names, or holding a NUL character, as binary junk does). On failure `reason` gets the
    // system's words (or what is wrong with the bytes), and `exists` whether there is a file by that
    // name (one that could not be read: held by another program, unreadable, no text) rather than
    // none. Only a regular file (or a link to one) is read: a folder or a FIFO by that name fails as
    // a file that cannot be opened, as on Windows, where neither opens.
    [[nodiscard]] SI_Error Load(const std::string& path, std::string& reason, bool& exists);

    // Saves like CSimpleIniA::SaveFile ("wb", SI_FILE when the file cannot be written), but always
    // with CR LF line ends, in the encoding the file was read in (UTF-8 with its signature for a
    // new file), and with every comment line the file was read with: the library drops the comments
    // after the last entry, which are added at the end. The file is written beside its place and
    // moved over it, so a write that fails part-way keeps the file as it was. `reason` gets the
    // system's words for a failure.
    [[nodiscard]] SI_Error Save(const std::string& path, std::string& reason) const;

    [[nodiscard]] ETextEncoding Encoding() const { return encoding_; }

    CSimpleIniA ini;

private:
    ETextEncoding encoding_ = ETextEncoding::Utf8;
    std::vector<std::string> comments_;  // the comment lines as read, in order, without line ends
};

// What a key of the file holds, read as a value.
enum class EIniValue {
    Absent,    // no such key, or an empty value: the setting stays as it is
    Value,     // a value, in `value`
    Rejected,  // a text that is no value, in `text`
};

template <typename T>
struct SIniValue {
    EIniValue state = EIniValue::Absent;
    T value{};
    std::string text;  // the key's text as written
};

// The text of a key when it has one that is not empty.
[[nodiscard]] std::optional<std::string> IniText(const CSimpleIniA& ini, const char* section, const char* key);

// Reads a key with `parse`: the whole text when it is a value; else, when the text holds a ';', the
// part before it without its trailing spaces, as many INI files put a comment after a value
// ("Unit = 1 ; imperial"); else the text is rejected. (Windows' own reader takes the whole text.)
template <typename T>
[[nodiscard]] SIniValue<T> ReadIniValue(const CSimpleIniA& ini, const char* section, const char* key,
                                        std::optional<T> (*parse)(std::string_view text));

// The value readers, as the INI library's typed getters read: a whole number in decimal, or in
// hexadecimal after "0x" (strtol, to the end of the text, fewer than 64 characters); a real
// number (strtod, likewise); a yes or no by its first letters (1, t, y, on / 0, f, n, off, any case).
[[nodiscard]] std::optional<long> ParseIniLong(std::string_view text);
[[nodiscard]] std::optional<double> ParseIniDouble(std::string_view text);
[[nodiscard]] std::optional<bool> ParseIniBool(std::string_view text);

// The part of a value's text before a ';' and the spaces that precede it; nullopt without a ';'.
[[nodiscard]] std::optional<std::string_view> IniTextBeforeComment(std::string_view text);

template <typename T>
SIniValue<T> ReadIniValue(const CSimpleIniA& ini, const char* section, const char* key,
                          std::optional<T> (*parse)(std::string_view text)) {
    SIniValue<T> read;
    std::optional<std::string> text = IniText(ini, section, key);
    if (!text)
        return read;
    std::optional<T> value = parse(*text);
    if (!value) {
        if (const std::optional<std::string_view> before = IniTextBeforeComment(*text))
            value = parse(*before);
    }
    read.state = value ? EIniValue::Value : EIniValue::Rejected;
    if (value)
        read.value = *value;
    read.text = std::move(*text);
    return read;
}
