// Opening, closing, moving between rows and menus, and what each option kind does with a press.
#include "MenuHarness.h"

#include "menu/MenuNatives.h"
#include "platform/Platform.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using menutest::Frames;
using menutest::Key;
using menutest::MenuUnderTest;
using menutest::Tap;
using menutest::WaitMs;

// Three levels: mainmenu (4 rows) -> submenu (2 rows) -> third (1 row).
struct Nested {
    bool flag = false;
    int flagResults = 0;
    int selects = 0;

    void Body(Varnel::Menu& menu) {
        const std::string& name = menu.GetCurrentMenuName();
        if (name == "mainmenu") {
            menu.Title("Main");
            if (menu.Option("First"))
                ++selects;
            menu.MenuOption("Deeper", "submenu");
            if (menu.BoolOption("Flag", flag))
                ++flagResults;
            if (menu.Option("Last"))
                ++selects;
        } else if (name == "submenu") {
            menu.Title("Sub");
            menu.Option("Inner");
            menu.MenuOption("Deepest", "third");
        } else if (name == "third") {
            menu.Title("Third");
            menu.Option("Bottom");
        }
    }
};

TEST(MenuNavigationTest, RowsWrapAndEveryMenuRemembersItsRow) {
    Nested content;
    MenuUnderTest test([&](Varnel::Menu& menu) { content.Body(menu); });
    Varnel::Menu& menu = test.menu;
    test.Open();
    EXPECT_EQ(test.opens, 1);
    EXPECT_EQ(menu.GetCurrentMenuName(), "mainmenu");
    EXPECT_EQ(menu.currentOption, 1);  // first visit
    Tap("UP");
    EXPECT_EQ(menu.currentOption, 4);  // up from the first row: the last
    Tap("DOWN");
    EXPECT_EQ(menu.currentOption, 1);  // down from the last row: the first
    Tap("DOWN");
    Tap("RETURN");
    EXPECT_EQ(menu.GetCurrentMenuName(), "submenu");
    EXPECT_EQ(menu.currentOption, 1);
    Tap("DOWN");
    Tap("BACKSPACE");
    EXPECT_EQ(menu.GetCurrentMenuName(), "mainmenu");
    EXPECT_EQ(menu.currentOption, 2);
    Tap("RETURN");
    EXPECT_EQ(menu.currentOption, 2) << "the submenu reopens on its last row";
    Tap("BACKSPACE");
    Tap("VK_OEM_4");
    EXPECT_EQ(menu.menuLevel, 0);
    EXPECT_EQ(test.exits, 1);
    test.Open();
    EXPECT_EQ(test.opens, 2);
    EXPECT_EQ(menu.currentOption, 2) << "the main menu reopens on the row it was closed on";
    EXPECT_EQ(content.selects, 0) << "entering a submenu is no select for the new menu's rows";
}

TEST(MenuNavigationTest, ClosingFromTheThirdLevelBacksOutWithOneSoundPerLevel) {
    Nested content;
    MenuUnderTest test([&](Varnel::Menu& menu) { content.Body(menu); });
    auto& host = sim::Host::Get();
    test.Open();
    Tap("DOWN");
    Tap("RETURN");
    Tap("DOWN");
    Tap("RETURN");
    ASSERT_EQ(test.menu.menuLevel, 3);
    EXPECT_EQ(*host.FindGlobal(test.menu.selectorGlobal), 1u);
    const int handle = test.menu.buttonHints.Handle();

    sim::TapKey(Key("VK_OEM_4"));
    Frames(2);
    EXPECT_EQ(test.menu.menuLevel, 0);
    EXPECT_EQ(sim::Sounds().size(), 3u);
    EXPECT_EQ(test.exits, 1);
    EXPECT_EQ(*host.FindGlobal(test.menu.selectorGlobal), 0u);
    EXPECT_EQ(sim::CinematicButtonActive(), 1);
    EXPECT_TRUE(sim::Movies().at(handle).released);
    EXPECT_EQ(test.menu.buttonHints.Handle(), 0);
    EXPECT_TRUE(sim::LastFrame().texts.empty()) << "nothing is drawn while closed";
}

TEST(MenuNavigationTest, BackOnTheFirstLevelClosesAndKeepsTheButtonMovie) {
    Nested content;
    MenuUnderTest test([&](Varnel::Menu& menu) { content.Body(menu); });
    test.Open();
    const int handle = test.menu.buttonHints.Handle();
    Tap("BACKSPACE");
    EXPECT_EQ(test.menu.menuLevel, 0);
    EXPECT_EQ(test.exits, 1);
    EXPECT_EQ(test.menu.buttonHints.Handle(), handle);
    EXPECT_FALSE(sim::Movies().at(handle).released);
    EXPECT_EQ(*sim::Host::Get().FindGlobal(test.menu.selectorGlobal), 0u);
}

TEST(MenuNavigationTest, SelectActsOnceOnReleaseAndOnlyWhenTheGateIsOpen) {
    Nested content;
    MenuUnderTest test([&](Varnel::Menu& menu) { content.Body(menu); });
    test.Open();
    Tap("DOWN");
    Tap("DOWN");  // the check box row
    Tap("RETURN");
    EXPECT_TRUE(content.flag);
    EXPECT_EQ(content.flagResults, 1);

    // A release within the repeat delay of the last action, with nothing going down: ignored.
    sim::TapKey(Key("UP"));
    Frames(2);
    sim::TapKey(Key("DOWN"));
    Frames(2);
    sim::TapKey(Key("RETURN"));
    Frames(2);
    WaitMs(300);
    EXPECT_TRUE(content.flag);
    EXPECT_EQ(content.flagResults, 1);

    // Select released in the frame in which Down goes down: Down clears the press.
    sim::SetKey(Key("RETURN"), true);
    Frames(1);
    WaitMs(300);
    sim::SetKey(Key("RETURN"), false);
    sim::SetKey(Key("DOWN"), true);
    Frames(1);
    sim::SetKey(Key("DOWN"), false);
    WaitMs(300);
    EXPECT_EQ(test.menu.currentOption, 4);
    EXPECT_EQ(content.flagResults, 1);
    EXPECT_EQ(content.selects, 0) << "no row reports a select in that frame";
}

TEST(MenuNavigationTest, KeyboardSilencesTheControllerUntil1000msAfterTheLastAction) {
    Nested content;
    MenuUnderTest test([&](Varnel::Menu& menu) { content.Body(menu); });
    test.Open();
    Tap("DOWN");  // keyboard action; Tap waits 300 ms after it
    ASSERT_EQ(test.menu.currentOption, 2);
    WaitMs(300);
    sim::TapControl(187);  // controller down, ~650 ms after the action
    Frames(2);
    EXPECT_EQ(test.menu.currentOption, 2);
    WaitMs(500);
    sim::TapControl(187);
    Frames(2);
    EXPECT_EQ(test.menu.currentOption, 3);
}

TEST(MenuNavigationTest, ControllerCombinationAndCheatTextOpenTheMenu) {
    menutest::SettingsFile settings("[MENU]\nControllerButton1 = 21\nControllerButton2 = 22\nCheatString = kvmenu\n");
    Nested content;
    MenuUnderTest test([&](Varnel::Menu& menu) { content.Body(menu); }, settings.Path());

    sim::TapControl(22);  // the second button alone does nothing
    Frames(2);
    WaitMs(300);
    EXPECT_EQ(test.menu.menuLevel, 0);
    sim::SetControl(21, true);
    Frames(1);
    sim::TapControl(22);
    Frames(2);
    EXPECT_EQ(test.menu.menuLevel, 1);
    WaitMs(300);
    sim::TapControl(22);
    Frames(2);
    EXPECT_EQ(test.menu.menuLevel, 0);
    sim::SetControl(21, false);
    WaitMs(300);

    sim::EnterCheat("KVMENU");  // the host's string hash ignores case
    Frames(1);
    EXPECT_EQ(test.menu.menuLevel, 1);
    EXPECT_EQ(test.opens, 2);
    sim::EnterCheat("kvmenu");  // typed again while open: nothing changes
    Frames(1);
    EXPECT_EQ(test.menu.menuLevel, 1);
    EXPECT_EQ(test.opens, 2);
}

// The controller questions the plug-in asks of the host, per frame, while `recording` is set,
// through a call step of the host's (the host drops it when it is reset after the test).
struct ControlQuestions {
    using ByFrame = std::map<std::uint64_t, std::vector<std::pair<std::uint64_t, int>>>;  // frame -> (native, control)
    bool recording = false;
    ByFrame byFrame;

    ControlQuestions() {
        sim::Host::Get().AddCallStep([this](std::uint64_t hash, const std::vector<std::uint64_t>& args) {
            if (recording && args.size() == 2 &&
                (hash == Varnel::Natives::kControlHeld || hash == Varnel::Natives::kControlJustPressed ||
                 hash == Varnel::Natives::kControlJustReleased))
                byFrame[sim::Host::Get().Frame()].emplace_back(hash, static_cast<int>(args[1]));
        });
    }
    ControlQuestions(const ControlQuestions&) = delete;
    ControlQuestions& operator=(const ControlQuestions&) = delete;

    // Records the questions of `frames` frames.
    ByFrame Of(int frames) {
        byFrame.clear();
        recording = true;
        Frames(frames);
        recording = false;
        return std::move(byFrame);
    }
};

TEST(MenuNavigationTest, EveryControlIsAskedEveryFrameOpenOrClosedAndEachQuestionOnce) {
    ControlQuestions questions;  // before the menu: it outlives every call the menu makes
    menutest::SettingsFile settings("[MENU]\nControllerButton1 = 21\nControllerButton2 = 22\n");
    Nested content;
    MenuUnderTest test([&](Varnel::Menu& menu) { content.Body(menu); }, settings.Path());
    // Gate and delay reset (176, 177, 188, 187, 174, 175), the select and back actions (201, 202),
    // the hold acceleration's left and right (189, 190) and the combination's first button.
    const std::set<int> everyControl = {176, 177, 188, 187, 174, 175, 201, 202, 189, 190, 21};
    const auto check = [&](const char* what) {
        const auto frames = questions.Of(10);
        EXPECT_EQ(frames.size(), 10u) << what;
        for (const auto& [frame, asked] : frames) {
            std::set<int> controls;
            std::set<std::pair<std::uint64_t, int>> once;
            for (const auto& question : asked) {
                controls.insert(question.second);
                EXPECT_TRUE(once.insert(question).second)
                    << what << ": control " << question.second << " asked the same question twice in frame " << frame;
            }
            std::string missing;
            for (const int control : everyControl)
                if (!controls.count(control))
                    missing += " " + std::to_string(control);
            EXPECT_EQ(missing, "") << what << ": controls not asked in frame " << frame;
        }
    };
    check("closed");
    sim::SetControl(21, true);
    Frames(1);
    const auto held = questions.Of(1);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_TRUE(std::count(held.begin()->second.begin(), held.begin()->second.end(),
                           std::pair<std::uint64_t, int>{Varnel::Natives::kControlJustPressed, 22}))
        << "the second button, while the first is held";
    sim::SetControl(21, false);
    WaitMs(300);
    test.Open();
    check("open");
}

// A controller Down held while the menu is closed has its press time taken then: once the menu is
// open, the first step waits for the repeat delay counted from that press, and the repeat is not
// the fastest at once.
TEST(MenuNavigationTest, ControllerDownHeldBeforeTheMenuOpensWaitsForTheRepeatDelay) {
    struct Case {
        const char* opener;
        std::function<void()> holdDownAndOpen;
    };
    const std::vector<Case> cases = {
        {"cheat text, 100 ms after Down went down",
         [] {
             sim::SetControl(187, true);
             WaitMs(100);
             sim::EnterCheat("kvmenu");
         }},
        {"menu key released in the frame Down goes down",
         [] {
             sim::SetKey(Key("VK_OEM_4"), true);
             Frames(1);
             WaitMs(300);
             sim::SetKey(Key("VK_OEM_4"), false);
             sim::SetControl(187, true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opener);
        menutest::SettingsFile settings("[MENU]\nCheatString = kvmenu\n");
        MenuUnderTest test(
            [](Varnel::Menu& menu) {
                menu.Title("Rows");
                for (int i = 0; i < 5; ++i)
                    menu.Option("Row");
            },
            settings.Path());
        c.holdDownAndOpen();
        std::size_t sounds = 0;
        const double end = sim::Host::Get().TimeMs() + 300;
        while (sim::Host::Get().TimeMs() < end) {
            Frames(1);
            sounds += sim::Sounds().size();
        }
        sim::SetControl(187, false);
        EXPECT_EQ(test.menu.menuLevel, 1);
        EXPECT_EQ(sounds, 2u) << "the opening, then one step after the repeat delay";
        EXPECT_EQ(test.menu.currentOption, 2);
    }
}

// The combination's second button is a gate control: its press opens the gate however soon after
// the last action it comes, so the menu reopens at once.
TEST(MenuNavigationTest, ControllerCombinationReopensTheMenuSoonAfterClosing) {
    menutest::SettingsFile settings("[MENU]\nControllerButton1 = 21\nControllerButton2 = 176\n");
    Nested content;
    MenuUnderTest test([&](Varnel::Menu& menu) { content.Body(menu); }, settings.Path());
    sim::SetControl(21, true);
    Frames(1);
    sim::TapControl(176);
    Frames(2);
    ASSERT_EQ(test.menu.menuLevel, 1);
    WaitMs(300);
    sim::TapControl(176);
    Frames(2);
    ASSERT_EQ(test.menu.menuLevel, 0);
    WaitMs(100);
    sim::TapControl(176);
    Frames(2);
    sim::SetControl(21, false);
    EXPECT_EQ(test.menu.menuLevel, 1);
    EXPECT_EQ(test.opens, 2);
}

TEST(MenuNavigationTest, HoldingDownRepeatsFasterTheLongerTheKeyIsHeld) {
    std::vector<std::uint64_t> steps;
    int lastOption = 0;
    MenuUnderTest test([&](Varnel::Menu& menu) {
        menu.Title("Hold");
        for (int i = 0; i < 50; ++i)
            menu.Option("Row");
        if (menu.currentOption != lastOption)
            steps.push_back(Platform::TickCountMs());
        lastOption = menu.currentOption;
    });
    test.Open();
    sim::Host::Get().SetFps(1000);  // one frame per millisecond
    WaitMs(300);
    steps.clear();
    const std::uint64_t start = Platform::TickCountMs() + 1;
    sim::SetKey(Key("DOWN"), true);
    WaitMs(1700);
    sim::SetKey(Key("DOWN"), false);

    ASSERT_GE(steps.size(), 10u);
    EXPECT_EQ(steps[0], start) << "one step when the key goes down";
    EXPECT_EQ(steps[1] - steps[0], 241u) << "the next after more than 240 ms";
    // Between two steps that both fall into one hold band, the gap is that band's delay plus one
    // frame: 240 before 480 ms, then 120, 75, 40, 20 and 10 from 1440 ms.
    const auto delayFor = [](std::uint64_t held) -> std::uint64_t {
        const std::uint64_t table[] = {240, 120, 75, 40, 20, 10};
        std::size_t i = std::min<std::uint64_t>(held / 240, 6);
        return table[i == 0 ? 0 : i - 1];
    };
    std::vector<std::uint64_t> bandsSeen;
    for (std::size_t k = 1; k < steps.size(); ++k) {
        const std::uint64_t from = steps[k - 1] - start;
        const std::uint64_t to = steps[k] - start;
        if (delayFor(from) == delayFor(to - 1)) {
            EXPECT_EQ(to - from, delayFor(from) + 1) << "step at " << to << " ms";
            if (bandsSeen.empty() || bandsSeen.back() != delayFor(from))
                bandsSeen.push_back(delayFor(from));
        }
    }
    EXPECT_EQ(bandsSeen, (std::vector<std::uint64_t>{240, 120, 75, 40, 20, 10}));

    // Released and pressed again: back to the slow repeat.
    WaitMs(300);
    steps.clear();
    sim::SetKey(Key("DOWN"), true);
    WaitMs(300);
    sim::SetKey(Key("DOWN"), false);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[1] - steps[0], 241u);
}

TEST(MenuNavigationTest, ControllerHoldAccelerationAsksForLeftAndRightAs189And190) {
    struct Case {
        std::vector<int> held;
        bool accelerates;
    };
    const std::vector<Case> cases = {
        {{175}, false},      // right held: the delay is reset every frame and 175 is not asked for
        {{175, 190}, true},  // with 190 held as well the repeat speeds up
        {{187}, true},       // down: reset and acceleration ask for the same control
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.held));
        int steps = 0;  // value steps and row moves
        int lastOption = 0;
        float value = 0.0f;
        MenuUnderTest test([&](Varnel::Menu& menu) {
            menu.Title("Controller");
            for (int i = 0; i < 100; ++i)
                menu.Option("Row");
            if (menu.FloatOption("Value", value, 0.0f, 1000.0f, 1.0f, [](float&) { return false; }))
                ++steps;
            if (menu.currentOption != lastOption)
                ++steps;
            lastOption = menu.currentOption;
        });
        test.Open();
        Tap("UP");  // onto the value row, the last one
        WaitMs(1100);  // the keyboard's silence of the controller ends
        sim::Host::Get().SetFps(1000);
        steps = 0;
        for (const int control : c.held)
            sim::SetControl(control, true);
        WaitMs(1500);
        for (const int control : c.held)
            sim::SetControl(control, false);
        if (c.accelerates)
            EXPECT_GT(steps, 20);
        else
            EXPECT_EQ(steps, 7) << "at 0 ms and every 241 ms";
    }
}

TEST(MenuNavigationTest, SmoothScrollingGlidesByTheFrameTime) {
    menutest::SettingsFile settings("[Navigation]\nSmooth Scrolling = on\n");
    MenuUnderTest test(
        [](Varnel::Menu& menu) {
            menu.Title("Glide");
            menu.Option("Row");
        },
        settings.Path());
    sim::TapKey(Key("VK_OEM_4"));
    Frames(2);
    ASSERT_EQ(test.menu.menuLevel, 1);
    const float target = 0.1f + 0.0175f;
    const float keep = std::pow(0.00001f, 1.0f / 60.0f);
    float expected = target * (1.0f - keep);  // from 0, the top of the screen
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_NEAR(test.menu.highlightY, expected, 1e-6f);
        Frames(1);
        expected = expected + (target - expected) * (1.0f - keep);
    }
}

}  // namespace
