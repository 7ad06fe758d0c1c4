// The temporary name a file is written under before it replaces the file: never beyond the 255
// bytes a name may have where a legal name lies.
#include "util/TemporaryName.h"

#include "platform/Utf8.h"
#include "util/Paths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Repeat(std::string_view text, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i)
        repeated += text;
    return repeated;
}

TEST(TemporaryNameTest, ANameWithinTheLimitGetsATemporaryNameWithinItToo) {
    const std::string folder = Paths::Join("data", "Configs");
    struct Case {
        const char* note;
        std::string name;
        const char* suffix;
        bool whole;  // the temporary name is the name followed by the suffix
    };
    const Case cases[] = {
        {"a usual name", "ADDER_7_222kph_config.xml", ".tmp", true},
        {"room for the suffix exactly", std::string(251, 'a'), ".tmp", true},
        {"a byte short of room", std::string(252, 'a'), ".tmp", false},
        {"the longest name", std::string(255, 'a'), ".part", false},
        {"two-byte letters, cut between them", Repeat("Ж", 126), ".part", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        const std::string path = Paths::Join(folder, c.name);
        const std::string temporary = TemporaryPath(path, c.suffix);
        const std::string_view name = Paths::FileName(temporary);
        EXPECT_EQ(temporary.substr(0, temporary.size() - name.size()), path.substr(0, path.size() - c.name.size()))
            << "the same folder";
        EXPECT_LE(name.size(), kMaxFileNameBytes);
        EXPECT_TRUE(name.ends_with(c.suffix));
        EXPECT_EQ(WellFormedUtf8(name, '?'), name) << "cut inside a character";
        if (c.whole)
            EXPECT_EQ(temporary, path + c.suffix);
        else
            EXPECT_NE(temporary, path + c.suffix);
    }
    // Two long names that differ only at their end get two temporary names.
    const std::string a = Paths::Join(folder, std::string(254, 'x') + "a");
    const std::string b = Paths::Join(folder, std::string(254, 'x') + "b");
    EXPECT_NE(TemporaryPath(a, ".tmp"), TemporaryPath(b, ".tmp"));
}

}  // namespace
