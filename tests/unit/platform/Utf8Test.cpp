// Walking UTF-8 text by whole characters.
#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf8Test, TextIsWalkedByWholeCharacters) {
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
