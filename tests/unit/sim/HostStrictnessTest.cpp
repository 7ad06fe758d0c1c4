// What the simulated host does as strictly as the game: text widths by shown character, the
// rectangle limit of a frame, a sleep holding its frame, the cheat query clearing its text, the
// on-screen keyboard's status and result, the interface language, and calls with a wrong number of
// arguments.
#include "SimHost.h"
#include "host/Native.h"
#include "model/Drawing.h"
#include "model/Input.h"
#include "model/OnscreenKeyboard.h"
#include "support/ScopedValue.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr std::uint64_t kRect = 0x3a618a217e5154f0ULL;
constexpr std::uint64_t kCheat = 0x557e43c447e700a8ULL;
constexpr std::uint64_t kStringHash = 0xd24d37cc275948ccULL;
constexpr std::uint64_t kKeyboardStatus = 0x0cf2b696bbf945aeULL;
constexpr std::uint64_t kKeyboardResult = 0x8362b09b91893647ULL;
constexpr std::uint64_t kOpenKeyboard = 0x00dc833f2568dbf6ULL;
constexpr std::uint64_t kLanguage = 0x2bdd44cc428a7eaeULL;

// Runs frames with no script registered: only the world steps.
void WorldFrames(int count) {
    auto& host = sim::Host::Get();
    host.UnregisterScript(host.PluginModule());
    for (int i = 0; i < count; ++i)
        host.RunFrame();
}

TEST(HostStrictnessTest, TextWidthCountsShownCharacters) {
    const struct {
        std::string text;
        std::size_t characters;
    } cases[] = {
        {"Gear 3", 6},
        {"~r~Warning~s~", 7},                 // colour codes take no width
        {"a~n~b", 2},                         // nor does a line break
        {"~h~x~w~", 1},                       // nor the other codes
        {"x\x80\x80", 3},                     // a stray continuation byte is shown as a character
        {"5 ~ 6", 5},                         // a lone tilde is a character
        {"Caf\xC3\xA9 \xE6\x97\xA5", 6},      // characters, not bytes
        {"~o~(Unsaved)~s~ ~b~v1", 12},
        {"~HUD_COLOUR_RED~Warning~s~", 7},    // long colour codes take none either
        {"a~HUD_COLOUR_NET_PLAYER1~b", 2},    // whichever colour they name
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sim::DrawnCharacters(c.text), c.characters) << c.text;
        EXPECT_FLOAT_EQ(sim::TextWidth(c.text, 0, 1.0f), static_cast<float>(c.characters) * 0.02f) << c.text;
    }
}

TEST(HostStrictnessTest, RectanglesPastTheFrameLimitAreDropped) {
    WorldFrames(1);
    for (int i = 0; i < 449; ++i)
        Native::Invoke(kRect, 0.5f, 0.5f, 0.1f, 0.1f, 0, 0, 0, 255, 0);
    EXPECT_EQ(sim::LastFrame().rects.size(), 399u) << "the game draws 399 a frame";
    EXPECT_EQ(sim::LastFrame().droppedRects, 50);
    WorldFrames(1);
    EXPECT_EQ(sim::LastFrame().droppedRects, 0) << "a new frame starts with none";
}

// A sleep on the game's thread stops the game: time passes, no frame runs, and the frame it falls
// in counts it as held; the next frame starts with none.
TEST(HostStrictnessTest, ASleepHoldsTheFrameItFallsIn) {
    auto& host = sim::Host::Get();
    WorldFrames(1);
    const std::uint64_t frame = host.Frame();
    const double time = host.TimeMs();
    host.Block(120);
    host.Block(30);
    EXPECT_EQ(host.Frame(), frame);
    EXPECT_EQ(host.TimeMs(), time + 150);
    EXPECT_EQ(host.FrameBlockedMs(), 150);
    WorldFrames(1);
    EXPECT_EQ(host.FrameBlockedMs(), 0);
}

TEST(HostStrictnessTest, CheatQueryClearsTheText) {
    sim::ResetInput();
    const int hash = Native::Int(kStringHash, "open up");
    sim::EnterCheat("open up");
    EXPECT_FALSE(Native::Bool(kCheat, hash)) << "not before the next frame";
    WorldFrames(1);
    EXPECT_TRUE(Native::Bool(kCheat, hash));
    EXPECT_FALSE(Native::Bool(kCheat, hash)) << "the first query cleared it";
    sim::EnterCheat("open up");
    WorldFrames(1);
    EXPECT_FALSE(Native::Bool(kCheat, hash + 1));
    EXPECT_FALSE(Native::Bool(kCheat, hash)) << "a query of another text clears it too";
    sim::ResetInput();
}

TEST(HostStrictnessTest, KeyboardStatusAndResultFollowTheGame) {
    auto& keyboard = sim::Keyboard();
    test::ScopedValue<sim::OnscreenKeyboard> restore(keyboard, sim::OnscreenKeyboard{});
    const auto result = [] { return Native::Call(kKeyboardResult)[0]; };
    EXPECT_EQ(Native::Int(kKeyboardStatus), -1) << "no keyboard yet";
    EXPECT_EQ(result(), 0u);
    keyboard.answers.push_back(std::string("42"));
    Native::Invoke(kOpenKeyboard, 0, "FMMC_KEY_TIP8", "", "", "", "", "", 8);
    EXPECT_EQ(Native::Int(kKeyboardStatus), 0) << "typing";
    EXPECT_EQ(result(), 0u);
    WorldFrames(1);
    EXPECT_EQ(result(), 0u) << "nothing before the status answered finished";
    EXPECT_EQ(Native::Int(kKeyboardStatus), 1);
    const auto* text = reinterpret_cast<const char*>(static_cast<std::uintptr_t>(result()));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text), "42");
    WorldFrames(1);
    EXPECT_EQ(result(), 0u) << "the text is gone in the next frame";
    EXPECT_EQ(Native::Int(kKeyboardStatus), -1) << "and no keyboard is active";

    keyboard.answers.push_back(std::nullopt);
    Native::Invoke(kOpenKeyboard, 0, "FMMC_KEY_TIP8", "", "", "", "", "", 8);
    WorldFrames(1);
    EXPECT_EQ(Native::Int(kKeyboardStatus), 2) << "cancelled";
    EXPECT_EQ(result(), 0u);
}

TEST(HostStrictnessTest, LanguageNativeAnswersTheInterfaceLanguage) {
    auto& host = sim::Host::Get();
    const sim::Options saved = host.Config();
    for (const int language : {0, 1, 12}) {
        sim::Options options = saved;
        options.language = language;
        host.Configure(options);
        EXPECT_EQ(Native::Int(kLanguage), language);
    }
    host.Configure(saved);
}

TEST(HostStrictnessTest, CallsWithAnotherArgumentCountAreRecorded) {
    auto& host = sim::Host::Get();
    Native::Invoke(kRect, 0.5f, 0.5f, 0.1f, 0.1f, 0, 0, 0, 255, 0);
    EXPECT_TRUE(host.WrongArgumentCounts().empty());
    Native::Invoke(kRect, 0.5f, 0.5f, 0.1f, 0.1f, 0, 0, 0, 255);  // the last argument forgotten
    Native::Invoke(kRect, 0.5f, 0.5f, 0.1f, 0.1f, 0, 0, 0, 255);
    ASSERT_EQ(host.WrongArgumentCounts().size(), 1u) << "each hash and count once";
    EXPECT_EQ(host.WrongArgumentCounts()[0].hash, kRect);
    EXPECT_EQ(host.WrongArgumentCounts()[0].count, 8u);
    host.ClearUnknownNatives();  // the listener would fail this test for the call it made on purpose
    WorldFrames(1);
}

}  // namespace
