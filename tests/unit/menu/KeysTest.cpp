// Key names and the one-shot release test.
#include "MenuHarness.h"

#include "menu/Keys.h"

namespace {

// Each case pairs a name with the code GetKeyCode must return; -1 means the name is not known, as
// for lower case, an empty name or F25.
TEST(KeysTest, KeyCodesByName) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"A", 65}, {"Z", 90}, {"7", 55}, {"0", 48},
        {"a", -1}, {"up", -1}, {"", -1}, {"AB", -1}, {"F25", -1}, {"vk_oem_4", -1},
        {"F5", 116}, {"VK_F5", 116}, {"F24", 135}, {"VK_F1", 112},
        {",", 108}, {"*", 106}, {"/", 111}, {"NUM0", 96}, {"NUM9", 105},
        {"LMB", 1}, {"BACKSPACE", 8}, {"CLEAR", 12}, {"RETURN", 13}, {"ESCAPE", 27}, {"SPACE", 32},
        {"HELP", 47}, {"SLEEP", 95}, {"SCROLL", 145}, {"RMENU", 165}, {"BROWSER_HOME", 172},
        {"VOLUME_UP", 175}, {"MEDIA_PLAY_PAUSE", 179}, {"LAUNCH_APP2", 183}, {"VK_OEM_1", 186},
        {"VK_OEM_3", 192}, {"VK_OEM_4", 219}, {"VK_OEM_8", 223}, {"VK_OEM_102", 226}, {"PLAY", 250},
        {"ZOOM", 251},
    };
    // The name is printed on failure between quotes, so an empty name still shows.
    for (const auto& [name, code] : cases)
        EXPECT_EQ(Varnel::GetKeyCode(name), code) << "'" << name << "'";
}

// The host's keysDown and focus are changed between calls, and keys keeps what it saw from call to
// call, so each expectation depends on the calls before it.
TEST(KeysTest, KeyJustUpReportsEachReleaseOnce) {
    auto& host = sim::Host::Get();
    sim::ResetInput();
    const int vk = 'Q';
    Varnel::KeyReleases keys;
    EXPECT_FALSE(keys.IsKeyJustUp(vk));
    host.keysDown[vk] = true;
    EXPECT_FALSE(keys.IsKeyJustUp(vk)) << "held";
    EXPECT_FALSE(keys.IsKeyJustUp(vk)) << "still held";
    host.keysDown[vk] = false;
    // Reported here because keys saw the key held on earlier calls.
    EXPECT_TRUE(keys.IsKeyJustUp(vk)) << "first call after release";
    EXPECT_FALSE(keys.IsKeyJustUp(vk)) << "once only";

    host.keysDown[vk] = true;
    EXPECT_FALSE(keys.IsKeyJustUp(vk));
    host.focus = false;  // losing the foreground while held counts as a release
    EXPECT_TRUE(keys.IsKeyJustUp(vk));
    EXPECT_FALSE(keys.IsKeyJustUp(vk));
    sim::ResetInput();
    // Codes -1 and 255, after input is reset, report no release.
    EXPECT_FALSE(keys.IsKeyJustUp(-1));
    EXPECT_FALSE(keys.IsKeyJustUp(255));
}

}  // namespace
