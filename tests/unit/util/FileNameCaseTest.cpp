#include "util/FileNameCase.h"
#include "util/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FileNameCaseTest, NamesDifferingOnlyInLetterCaseAreTheSame) {
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"my tune", "My Tune", true},
        {"café", "CAFÉ", true},
        {"ÿ", "Ÿ", true},                // Latin-1's small y with diaeresis has its capital outside Latin-1
        {"łódź", "ŁÓDŹ", true},          // Latin Extended-A, both pairings
        {"ĳ ľ ň ž", "Ĳ Ľ Ň Ž", true},
        {"ı", "I", false},               // dotless i keeps its own form
        {"Жигули ёж", "ЖИГУЛИ ЁЖ", true},  // Cyrillic, with ё from its second block
        {"ґ ӂ ӏ", "Ґ Ӂ Ӏ", true},
        {"αβς άώ", "ΑΒΣ ΆΏ", true},      // Greek, final sigma and accented vowels
        {"ａｂ", "ＡＢ", true},          // full-width
        {"a", "b", false},
        {"é", "e", false},               // accents count
        {"ß", "SS", false},              // one character for one: no expansion
        {"日本", "日本", true},
        {"a\xff", "A\xff", true},        // bytes that are not UTF-8 are kept and compared as they are
        {"a\xff", "a\xfe", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SameFileName(c.a, c.b), c.same) << c.a << " / " << c.b;
}

TEST(FileNameCaseTest, Utf8IsWalkedByWholeCharacters) {
    // Length of the character at the start, and UTF-16 units of the whole text.
    const struct {
        std::string text;
        std::size_t length;
        std::size_t units;
    } cases[] = {
        {"a", 1, 1},          {"é", 2, 1},          {"€", 3, 1},
        {"😀", 4, 2},         {"\xc3", 0, 1},       {"\xc0\xaf", 0, 2},  // cut, overlong
        {"\xed\xa0\x80", 0, 3},                      // a surrogate
        {"\xf4\x90\x80\x80", 0, 4},                  // beyond U+10FFFF
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CharacterLength(c.text, 0), c.length) << c.text;
        EXPECT_EQ(Utf16Units(c.text), c.units) << c.text;
    }
    EXPECT_EQ(WellFormedUtf8("a\xc3(b\xed\xa0\x80", '_'), "a_(b___");
}

}  // namespace
