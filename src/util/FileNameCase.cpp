#include "util/FileNameCase.h"

#include "platform/Utf8.h"

namespace {

// The capital of a small letter; the character itself when it has none (or is no letter).
char32_t Capital(char32_t c) {
    if (c >= U'a' && c <= U'z')
        return c - 0x20;
    if (c < 0x80)
        return c;
    // Latin-1: à to þ but ÷, and ÿ.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return c - 0x20;
    if (c == 0xFF)
        return 0x178;
    // Latin Extended-A: pairs of capital and small letter, capital first, but for the runs from
    // Ĺ to ň and from Ź to ž, which start one later. ı and ſ have no capital of their own here.
    if (c == 0x131)
        return c;
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return (c & 1) != 0 ? c - 1 : c;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c & 1) == 0 ? c - 1 : c;
    // Greek: the accented vowels, α to ω (final sigma as sigma).
    if (c == 0x3AC)
        return 0x386;
    if (c >= 0x3AD && c <= 0x3AF)
        return c - 0x25;
    if (c == 0x3CC)
        return 0x38C;
    if (c == 0x3CD || c == 0x3CE)
        return c - 0x3F;
    if (c == 0x3C2)
        return 0x3A3;
    if (c >= 0x3B1 && c <= 0x3CB)
        return c - 0x20;
    // Cyrillic: а to я, ѐ to џ, and the pairs from Ѡ to ҁ and from Ҋ to ӿ (Ӏ to ӎ start one later).
    if (c >= 0x430 && c <= 0x44F)
        return c - 0x20;
    if (c >= 0x450 && c <= 0x45F)
        return c - 0x50;
    if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F))
        return (c & 1) != 0 ? c - 1 : c;
    if (c == 0x4CF)
        return 0x4C0;
    if (c >= 0x4C1 && c <= 0x4CE)
        return (c & 1) == 0 ? c - 1 : c;
    // Full-width Latin: ａ to ｚ.
    if (c >= 0xFF41 && c <= 0xFF5A)
        return c - 0x20;
    return c;
}

}  // namespace

std::string FileNameCaseKey(std::string_view name) {
    std::string key;
    key.reserve(name.size());
    for (std::size_t at = 0; at < name.size();) {
        const std::size_t length = CharacterLength(name, at);
        if (length == 0) {
            key.push_back(name[at]);
            ++at;
            continue;
        }
        AppendUtf8(key, Capital(CodePointAt(name, at)));
        at += length;
    }
    return key;
}

bool SameFileName(std::string_view a, std::string_view b) { return FileNameCaseKey(a) == FileNameCaseKey(b); }
