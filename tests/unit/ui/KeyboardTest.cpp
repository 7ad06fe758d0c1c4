// The rules for a typed number, the field length of typed text, and the on-screen keyboard
// prompt against the simulated host.
#include "model/GameHash.h"
#include "model/ModelNames.h"
#include "model/Notifications.h"
#include "model/OnscreenKeyboard.h"
#include "SimHost.h"
#include "host/ScriptHook.h"
#include "ui/Keyboard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace {

TEST(KeyboardTest, TypedNumbers) {
    struct Case {
        const char* text;
        std::optional<float> value;
    };
    const std::vector<Case> cases = {
        {"0", 0.0f},         {"0.0", 0.0f},          {"-3.5", -3.5f},      {"1e2", 100.0f},
        {"2.5abc", 2.5f},    {" \t7", 7.0f},         {"+4", 4.0f},         {"0x1.8p1", 3.0f},
        {"0x10", 16.0f},     {"1e-50", 0.0f},        // underflow to zero over the whole text
        {"0x31p+-45", 49.0f}, {"1e+-5", 1.0f},       // an exponent with two signs is not read
        {"abc", std::nullopt}, {"0x", std::nullopt}, // zero with characters left over
        {"0abc", std::nullopt}, {"--5", std::nullopt}, {" ", std::nullopt}, {".", std::nullopt},
        {"nan", std::nullopt}, {"-nan(1)", std::nullopt},  // a NaN passes every clamp: rejected
        {"-inf", -INFINITY}, {"infinity", INFINITY}, {"1e39", INFINITY},  // clamped by the caller
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseTypedFloat(c.text), c.value) << '"' << c.text << '"';
}

TEST(KeyboardTest, TypedTextWithinTheFieldLength) {
    struct Case {
        std::string text;
        int maxLength;
        std::string kept;
    };
    const std::vector<Case> cases = {
        {"abc", 3, "abc"},
        {"abcd", 3, "abc"},
        {"ab\xc3\xa9z", 3, "ab\xc3\xa9"},        // a two-byte character counts once
        {"a\xe2\x82\xac\xe2\x82\xac", 2, "a\xe2\x82\xac"},  // never split
        {"", 0, ""},
        {"a", 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithinLength(c.text, c.maxLength), c.kept) << c.text;
}


// One PromptFloat, run on the script fiber as a menu body runs it.
struct PromptRun {
    float value = 0.0f;
    bool done = false;
    bool accepted = false;
};
PromptRun* currentRun = nullptr;

void PromptEntry() {
    CNotifier notifier;
    currentRun->accepted = PromptFloat(notifier, currentRun->value);
    currentRun->done = true;
    for (;;)
        scriptWait(0);
}

TEST(KeyboardTest, PromptFloatAcceptsNumbersAndLeavesTheValueOtherwise) {
    struct Case {
        std::optional<std::string> typed;  // nullopt: cancelled
        bool accepted;
        float value;
        const char* notification;  // the last one posted
    };
    const std::vector<Case> cases = {
        {std::nullopt, false, 3.6f, "Cancelled value entry"},
        {"", false, 3.6f, "Cancelled value entry"},
        {"0", true, 0.0f, "Enter value"},
        {"-3.5", true, -3.5f, "Enter value"},
        {"1e2", true, 100.0f, "Enter value"},
        {"2.5abc", true, 2.5f, "Enter value"},
        {"abc", false, 3.6f, "Failed to parse entry."},
        {"nan", false, 3.6f, "Failed to parse entry."},
    };
    auto& host = sim::Host::Get();
    auto& keyboard = sim::Keyboard();
    for (const auto& c : cases) {
        const std::string note = c.typed ? '"' + *c.typed + '"' : "cancel";
        keyboard.openings.clear();
        keyboard.answers = {c.typed};
        sim::Notifications() = {};
        PromptRun run{3.6f};
        currentRun = &run;
        host.RegisterScript(host.PluginModule(), PromptEntry);
        host.RestartScript();
        EXPECT_FALSE(run.done) << note << ": the keyboard closes in the next frame";
        host.RunFrame();
        ASSERT_TRUE(run.done) << note;
        EXPECT_EQ(run.accepted, c.accepted) << note;
        EXPECT_EQ(run.value, c.value) << note;
        ASSERT_EQ(keyboard.openings.size(), 1u);
        const auto& opening = keyboard.openings[0];
        EXPECT_EQ(opening.kind, host.Config().language == 0 ? 1 : 0);
        EXPECT_EQ(opening.title, "FMMC_KEY_TIP8");
        EXPECT_EQ(opening.initialText, "3.600000");
        EXPECT_EQ(opening.maxLength, 64);
        const auto& posted = sim::Notifications().posted;
        ASSERT_FALSE(posted.empty());
        EXPECT_EQ(posted.front(), "~b~Kestrova~w~\nEnter value");
        EXPECT_EQ(posted.back(), std::string("~b~Kestrova~w~\n") + c.notification) << note;
    }
    host.UnregisterScript(host.PluginModule());
}

// The keyboard's kind follows the game's interface language: kind 1 for English (0), kind 0 for
// every other language.
TEST(KeyboardTest, KindFollowsTheInterfaceLanguage) {
    auto& host = sim::Host::Get();
    const sim::Options saved = host.Config();
    const sim::OnscreenKeyboard keyboardBefore = sim::Keyboard();
    for (const auto& [language, kind] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{12, 0}}) {
        sim::Options options = saved;
        options.language = language;
        host.Configure(options);
        ShowKeyboard("", 8);
        ASSERT_FALSE(sim::Keyboard().openings.empty());
        EXPECT_EQ(sim::Keyboard().openings.back().kind, kind) << "language " << language;
    }
    host.Configure(saved);
    sim::Keyboard() = keyboardBefore;
}

}  // namespace
