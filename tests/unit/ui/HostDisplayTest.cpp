// Notifications, the on-screen keyboard prompt and vehicle names, against the simulated host.
#include "model/GameHash.h"
#include "model/ModelNames.h"
#include "model/Notifications.h"
#include "model/OnscreenKeyboard.h"
#include "SimHost.h"
#include "host/ScriptHook.h"
#include "ui/Keyboard.h"
#include "ui/Names.h"
#include "ui/Notify.h"

#include <gtest/gtest.h>

namespace {

// Each posted message gets the ~b~Kestrova~w~ prefix and a line break; posting a second removes
// the first from the screen while both stay in the posted record.
TEST(HostDisplay, ANewNotificationReplacesTheLastOne) {
    auto& feed = sim::Notifications();
    // The feed is shared by the whole process, so it is emptied first to drop messages from
    // earlier tests.
    feed = {};
    Notify("first");
    Notify("second");
    EXPECT_EQ(feed.posted, (std::vector<std::string>{"~b~Kestrova~w~\nfirst", "~b~Kestrova~w~\nsecond"}));
    ASSERT_EQ(feed.onScreen.size(), 1u);
    EXPECT_EQ(feed.onScreen[0].second, "~b~Kestrova~w~\nsecond");
}

// One PromptFloat, run on the script fiber as a menu body runs it.
struct PromptRun {
    float value = 0.0f;
    bool done = false;
    bool accepted = false;
};
// Set by the test to a run on its own stack before each script start; PromptEntry reports through
// it.
PromptRun* currentRun = nullptr;

void PromptEntry() {
    currentRun->accepted = PromptFloat(currentRun->value);
    currentRun->done = true;
    // After reporting, the script keeps yielding a frame at a time, so the fiber never ends and
    // only the flags tell the test that the prompt finished.
    for (;;)
        scriptWait(0);
}

TEST(HostDisplay, PromptFloatAcceptsNumbersAndLeavesTheValueOtherwise) {
    struct Case {
        std::optional<std::string> typed;  // nullopt: cancelled
        bool accepted;
        float value;
        const char* notification;  // the last one posted
    };
    // An empty answer counts as a cancel; a text that does not parse, NaN included, leaves the
    // value at 3.6 and posts a parse failure; a partly numeric text such as 2.5abc keeps its
    // leading number.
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
        // The value starts at 3.6, which the keyboard shows as 3.600000.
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
        // Kind 1 when the simulated keyboard reports usingKeyboardAndMouse as 0, otherwise 0.
        EXPECT_EQ(opening.kind, keyboard.usingKeyboardAndMouse == 0 ? 1 : 0);
        EXPECT_EQ(opening.title, "FMMC_KEY_TIP8");
        EXPECT_EQ(opening.initialText, "3.600000");
        EXPECT_EQ(opening.maxLength, 64);
        const auto& posted = sim::Notifications().posted;
        ASSERT_FALSE(posted.empty());
        // Enter value is posted first in every case; accepted entries post nothing after it.
        EXPECT_EQ(posted.front(), "~b~Kestrova~w~\nEnter value");
        EXPECT_EQ(posted.back(), std::string("~b~Kestrova~w~\n") + c.notification) << note;
    }
    // Unregistered after the loop so no later frame runs PromptEntry against a finished run.
    host.UnregisterScript(host.PluginModule());
}

TEST(HostDisplay, VehicleAndConfigurationNames) {
    // Names are set in the simulated host under the game's hash of the model name.
    const std::uint32_t adder = sim::GameHash("adder");
    const std::uint32_t blista = sim::GameHash("blista");
    sim::SetModelNames(adder, "ADDER", "Adder");
    sim::SetModelNames(blista, "BLISTA", std::nullopt);
    EXPECT_EQ(GetVehicleDisplayName(adder), "Adder");
    EXPECT_EQ(GetVehicleDisplayName(blista), "BLISTA") << "a label without text is shown as the label";
    // A hash with no names set gives CARNOTFOUND.
    EXPECT_EQ(GetVehicleDisplayName(12345u), "CARNOTFOUND");

    struct Case {
        const char* modelName;
        std::uint32_t modelHash;
        const char* shown;
    };
    // A non-empty model name takes precedence over the hash; an empty one falls back to the hash,
    // and to Unknown when that hash has no name either.
    const std::vector<Case> cases = {
        {"ADDER", 0, "Adder"},          // found through the hash of the name
        {"Mystery", adder, "Mystery"},  // a name the game does not know is shown as written
        {"", adder, "Adder"},
        {"", 12345u, "Unknown"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetConfigVehicleName(c.modelName, c.modelHash), c.shown) << c.modelName;
}

TEST(HostDisplay, ANameTheGameLearnsLaterIsShownOnceItExists) {
    // An add-on vehicle's model: unknown at first, then a label without text, then its name.
    const std::uint32_t model = sim::GameHash("kestrova_latecomer");
    EXPECT_EQ(GetVehicleDisplayName(model), "CARNOTFOUND");
    // Before the game knows the model, its configuration name is shown as written.
    EXPECT_EQ(GetConfigVehicleName("kestrova_latecomer", 0), "kestrova_latecomer");
    sim::SetModelNames(model, "", std::nullopt);
    // An empty label without text is shown as empty, not as CARNOTFOUND.
    EXPECT_EQ(GetVehicleDisplayName(model), "");
    sim::SetModelNames(model, "LATECOMER", std::nullopt);
    EXPECT_EQ(GetVehicleDisplayName(model), "LATECOMER");
    sim::SetModelNames(model, "LATECOMER", "");
    // Empty text is shown as empty rather than falling back to the label.
    EXPECT_EQ(GetVehicleDisplayName(model), "");
    sim::SetModelNames(model, "LATECOMER", "Latecomer");
    EXPECT_EQ(GetVehicleDisplayName(model), "Latecomer");
    EXPECT_EQ(GetConfigVehicleName("kestrova_latecomer", 0), "Latecomer");
    // A name found is kept.
    sim::SetModelNames(model, "LATECOMER", "Renamed");
    EXPECT_EQ(GetVehicleDisplayName(model), "Latecomer");
}

}  // namespace
