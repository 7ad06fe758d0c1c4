/*
 * Tests Paths::Join and Paths::FileName against exact expected strings. Join adds a separator
 * between plain components, but not after an empty left side, a bare drive or a trailing
 * separator.
 */
#include "platform/Platform.h"
#include "util/Paths.h"

#include <gtest/gtest.h>

namespace {

TEST(PathsTest, JoinInsertsOneSeparator) {
    // The plain case expects whichever separator this build's platform uses.
    const std::string sep(1, Platform::kPathSeparator);
    const struct {
        const char* left;
        const char* right;
        std::string expected;
    } cases[] = {
        {"", "Orvessa", "Orvessa"},                         // empty left side: the bare component
        {"C:", "Orvessa", "C:Orvessa"},                     // bare drive: no separator
        {"C:\\Users\\", "Orvessa", "C:\\Users\\Orvessa"},   // already ends in a separator
        {"/home/", "Orvessa", "/home/Orvessa"},
        {"game", "Kestrova", "game" + sep + "Kestrova"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Paths::Join(c.left, c.right), c.expected) << c.left << " + " << c.right;
}

TEST(PathsTest, FileNameIsThePartAfterTheLastSeparator) {
    // Both backslash and slash paths must split on every platform.
    EXPECT_EQ(Paths::FileName("C:\\game\\Kestrova\\Configs\\a.xml"), "a.xml");
    EXPECT_EQ(Paths::FileName("/root/game/Kestrova/Configs/b.xml"), "b.xml");
    // With no separator, the whole text comes back.
    EXPECT_EQ(Paths::FileName("plain.xml"), "plain.xml");
}

}  // namespace
