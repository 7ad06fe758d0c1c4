// What the stepping option kinds show and store: FloatOption precision, wrap and out-of-range
// jumps; StringArray stepping and bad indexes; OptionPlus callbacks.
#include "MenuHarness.h"

namespace {

using menutest::FrameTexts;
using menutest::Frames;
using menutest::Key;
using menutest::MenuUnderTest;
using menutest::Tap;

// Each row holds 0.5 and shows it with a digit count taken from its step: the cases show at least
// two digits (0.1 and 1.0 still give "0.50") and at most six, which a zero step also gets.
TEST(MenuOptionTest, FloatValueDigitsFollowTheStep) {
    struct Case {
        float step;
        const char* shown;  // of 0.5
    };
    const std::vector<Case> cases = {
        {0.25f, "0.50"}, {0.01f, "0.50"}, {0.1f, "0.50"}, {1.0f, "0.50"},
        {0.001f, "0.500"},       // three digits
        {0.00025f, "0.50000"},   // 250 millionths: one trailing zero
        {0.000001f, "0.500000"},  // six at most
        {0.0f, "0.500000"},      // no step: nothing to count
    };
    // One float per row, since FloatOption takes the value by reference and each row must keep its
    // own.
    std::vector<float> values(cases.size(), 0.5f);
    MenuUnderTest test([&](Varnel::Menu& menu) {
        menu.Title("Digits");
        for (std::size_t i = 0; i < cases.size(); ++i)
            menu.FloatOption("Value", values[i], 0.0f, 1.0f, cases[i].step, [](float&) { return false; });
    });
    test.Open();
    Frames(1);
    std::vector<std::string> shown;
    // Right-justified texts without '/' are the row values, in row order; the '/' test drops the
    // "n / m" counter.
    for (const auto& text : sim::LastFrame().texts) {
        if (text.justify == 2 && text.text.find('/') == std::string::npos)
            shown.push_back(text.text);
    }
    // Asserted first so that a missing value stops the test instead of indexing past the end of
    // shown.
    ASSERT_EQ(shown.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(shown[i], cases[i].shown) << "step " << cases[i].step;
}

// Starting at 0.05 with step 0.1 and minimum 0, one LEFT gives 0.05 - 0.1 = -0.05, below the
// range.
TEST(MenuOptionTest, FloatStepsWrapAndAnOutOfRangeValueJumpsWhenNextShown) {
    float value = 0.05f;
    float fixed = 3.0f;
    float typed = 0.0f;
    int results = 0;
    MenuUnderTest test([&](Varnel::Menu& menu) {
        menu.Title("Float");
        if (menu.FloatOption("Value", value, 0.0f, 1.0f, 0.1f, [&](float& v) {
                v = typed;
                return true;
            }))
            ++results;
        menu.FloatOption("Fixed", fixed, 3.0f, 3.0f, 1.0f, [](float&) { return false; });
    });
    test.Open();
    // Held for exactly one frame rather than tapped, so the stored -0.05 can be checked before the
    // next frame replaces it.
    sim::SetKey(Key("LEFT"), true);
    Frames(1);
    sim::SetKey(Key("LEFT"), false);
    EXPECT_NEAR(value, -0.05f, 1e-6f) << "one step below the minimum is stored";
    EXPECT_EQ(results, 1);
    Frames(1);
    EXPECT_EQ(FrameTexts()[2], "-0.05") << "shown once as it is";
    EXPECT_EQ(value, 1.0f) << "then replaced by the maximum, the row being highlighted";
    EXPECT_EQ(results, 1);

    menutest::WaitMs(300);
    Tap("RIGHT");
    EXPECT_EQ(value, 0.0f) << "right at the maximum gives the minimum";
    Tap("LEFT");
    EXPECT_EQ(value, 1.0f) << "left at the minimum gives the maximum";

    // The select callback writes typed into v, so RETURN stores 0.3.
    typed = 0.3f;
    Tap("RETURN");
    EXPECT_EQ(value, 0.3f) << "select stores what the callback left";
    // Four true returns: the first LEFT, then RIGHT, LEFT and RETURN.
    EXPECT_EQ(results, 4);

    // A row whose minimum equals its maximum has no arrows.
    Tap("DOWN");
    Frames(1);
    const auto& sprites = sim::LastFrame().sprites;
    // Arrow-right sprites of width 0.016 are the footer's arrows and are left out of the count.
    const auto arrows = std::count_if(sprites.begin(), sprites.end(), [](const sim::SpriteDraw& s) {
        return s.name == "arrowleft" || (s.name == "arrowright" && s.w != 0.016f);
    });
    // The Fixed row has minimum equal to maximum (3.0), so it draws neither arrow.
    EXPECT_EQ(arrows, 2) << "only the first row's pair";
}

// With three items, LEFT from index 0 wraps to 2 and RIGHT from 2 wraps back to 0.
TEST(MenuOptionTest, StringArrayStepsWrapsAndShowsBadIndexes) {
    const std::vector<std::string> items = {"One", "Two", "Three"};
    int index = 0;
    int tooHigh = 3;
    int negative = -1;
    std::vector<int> results(3, 0);
    MenuUnderTest test([&](Varnel::Menu& menu) {
        menu.Title("Array");
        // results[i] counts the frames in which row i returned true.
        results[0] += menu.StringArray("Items", items, index) ? 1 : 0;
        results[1] += menu.StringArray("High", items, tooHigh) ? 1 : 0;
        results[2] += menu.StringArray("Negative", items, negative) ? 1 : 0;
    });
    test.Open();
    Tap("LEFT");
    EXPECT_EQ(index, 2);
    Tap("RIGHT");
    EXPECT_EQ(index, 0);
    Frames(1);
    const auto texts = FrameTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "error (3)"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "error (-1)"), texts.end());

    // DOWN highlights the High row, whose index 3 is past the last of three items.
    Tap("DOWN");
    Tap("RIGHT");
    Tap("RETURN");
    EXPECT_EQ(tooHigh, 3) << "a bad index is not stepped";
    EXPECT_EQ(results[1], 0) << "and its row reports nothing";
    // Only the LEFT and RIGHT on the first row returned true.
    EXPECT_EQ(results[0], 2);
}

TEST(MenuOptionTest, OptionPlusRunsOneCallbackPerFrameAndReportsTheHighlight) {
    int lefts = 0;
    int rights = 0;
    bool highlighted = false;
    // Starts true so the test can see the menu write false for a row that is not highlighted.
    bool secondHighlighted = true;
    MenuUnderTest test([&](Varnel::Menu& menu) {
        menu.Title("Plus");
        // The first callback counts rights and the second lefts, matching what the keys below
        // expect.
        menu.OptionPlus("Both", {}, &highlighted, [&] { ++rights; }, [&] { ++lefts; }, "Panel");
        // Null callbacks are passed to show that a row can have none.
        menu.OptionPlus("Other", {}, &secondHighlighted, nullptr, nullptr, "Panel");
    });
    test.Open();
    EXPECT_TRUE(highlighted);
    EXPECT_FALSE(secondHighlighted);
    // Left and right acting in one frame: only the left callback runs; right stays pending
    // and runs in the next frame.
    sim::SetKey(Key("LEFT"), true);
    sim::SetKey(Key("RIGHT"), true);
    Frames(1);
    EXPECT_EQ(lefts, 1);
    EXPECT_EQ(rights, 0);
    sim::SetKey(Key("LEFT"), false);
    sim::SetKey(Key("RIGHT"), false);
    // Both keys are up again, yet the pending right still runs in this frame.
    Frames(1);
    EXPECT_EQ(rights, 1);
}

}  // namespace
