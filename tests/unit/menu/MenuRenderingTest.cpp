// Layout rules that depend on text widths and row counts: title fitting and wrapping, row
// shortening, the scrolled window, footer arrows, details and the side panel.
#include "MenuHarness.h"
#include "menu/MenuNatives.h"
#include "support/ScopedValue.h"

#include <algorithm>
#include <cstdint>

namespace {

using menutest::FrameTexts;
using menutest::Frames;
using menutest::MenuUnderTest;
using menutest::Tap;

const sim::TextDraw* FindText(const std::string& text) {
    const auto& texts = sim::LastFrame().texts;
    const auto it = std::find_if(texts.begin(), texts.end(), [&](const sim::TextDraw& t) { return t.text == text; });
    return it == texts.end() ? nullptr : &*it;
}

std::vector<const sim::SpriteDraw*> FindSprites(const std::string& name) {
    std::vector<const sim::SpriteDraw*> found;
    for (const auto& sprite : sim::LastFrame().sprites) {
        if (sprite.name == name)
            found.push_back(&sprite);
    }
    return found;
}

TEST(MenuRenderingTest, TitlesShrinkThenWrap) {
    struct Case {
        std::string title;
        std::string drawn;
        float scale;
        float y;
    };
    // The sim's font 1 is 0.018 wide per character at scale 1; the menu has 0.215 inside margins.
    const std::vector<Case> cases = {
        {"Ten chars!", "Ten chars!", 1.15f, 0.015f},  // fits at 1.15
        {"Twelve chars", "Twelve chars", 0.99f, 0.015f + 0.16f * 0.03f},  // shrinks to fit
        // Does not fit at 0.65 (50 reductions): wrapped there, and one line break moves it up 0.02.
        {"Alpha Beta Gamma Delta", "Alpha Beta Gamma \nDelta ", 0.65f, 0.015f + 0.5f * 0.03f - 0.02f},
    };
    std::size_t current = 0;
    MenuUnderTest test([&](Varnel::Menu& menu) {
        menu.Title(cases[current].title);
        menu.Option("Row");
    });
    test.Open();
    for (current = 0; current < cases.size(); ++current) {
        Frames(1);
        SCOPED_TRACE(cases[current].title);
        const auto& title = sim::LastFrame().texts.at(0);
        EXPECT_EQ(title.text, cases[current].drawn);
        EXPECT_NEAR(title.scale, cases[current].scale, 1e-4f);
        EXPECT_NEAR(title.y, cases[current].y, 1e-4f);
    }
}

TEST(MenuRenderingTest, RowTextsWiderThanTheMenuLoseFourCharactersForAnEllipsis) {
    std::string fits;
    std::string wider;
    std::string drawnFits;
    MenuUnderTest test([&](Varnel::Menu& menu) {
        menu.Title("Rows");
        menu.Option(fits);
        menu.Option(wider);
    });
    test.Open();
    const float available = test.menu.menuWidth - 2.0f * test.menu.margin;
    // The longest text of 'x' that fits at the row size (0.45 drawn at 0.75 for font 0).
    fits = "x";
    while (sim::TextWidth(fits + "x", 0, 0.3375f) <= available)
        fits += "x";
    wider = fits + "y";
    Frames(1);
    const auto texts = FrameTexts();
    EXPECT_EQ(texts[1], fits);
    EXPECT_EQ(texts[2], fits.substr(0, fits.size() - 3) + "...");
}

TEST(MenuRenderingTest, RowTextsAreShortenedByWholeCharacters) {
    std::string text;
    MenuUnderTest test([&](Varnel::Menu& menu) {
        menu.Title("Rows");
        menu.Option(text);
    });
    test.Open();
    // The host measures characters: n is the length of the longest text that fits.
    const float available = test.menu.menuWidth - 2.0f * test.menu.margin;
    std::size_t n = 1;
    while (sim::TextWidth(std::string(n + 1, 'x'), 0, 0.3375f) <= available)
        ++n;
    const auto x = [](std::size_t count) { return std::string(count, 'x'); };
    struct Case {
        std::string text;
        std::string drawn;
    };
    const std::vector<Case> cases = {
        {x(n - 3) + "\xC3\xA9yyz", x(n - 3) + "..."},  // the three removed after fitting end with a whole e-acute
        {x(n) + "\xC3\xA9", x(n - 3) + "..."},         // one character over: the whole character goes
        {x(n - 2) + "\xE2\x82\xACzz", x(n - 3) + "..."},  // a three-byte character
        {x(n - 1) + "\xF0\x9F\x98\x80z", x(n - 3) + "..."},  // a four-byte character
        {x(n) + "\x80\x80", x(n - 3) + "..."},          // stray continuation bytes go one by one
        {x(100000), x(n - 3) + "..."},                   // a long text only measured as far as it shows
    };
    for (const Case& c : cases) {
        text = c.text;
        Frames(1);
        EXPECT_EQ(FrameTexts().at(1), c.drawn) << c.text.substr(n - 4, 12);
    }
}

TEST(MenuRenderingTest, TwelveRowsScrollInAWindowOfTen) {
    MenuUnderTest test([&](Varnel::Menu& menu) {
        menu.Title("Scroll");
        for (int i = 1; i <= 12; ++i)
            menu.Option("Row " + std::to_string(i));
    });
    test.Open();
    for (int i = 1; i < 11; ++i)
        sim::TapKey(menutest::Key("DOWN")), Frames(2), menutest::WaitMs(300);
    ASSERT_EQ(test.menu.currentOption, 11);
    Frames(1);
    std::vector<std::string> rows;
    for (const auto& text : FrameTexts()) {
        if (text.starts_with("Row "))
            rows.push_back(text);
    }
    EXPECT_EQ(rows.front(), "Row 2");
    EXPECT_EQ(rows.back(), "Row 11");
    EXPECT_EQ(rows.size(), 10u);
    EXPECT_NEAR(FindText("Row 2")->y, 0.1f + 0.003f, 1e-6f);
    EXPECT_NEAR(FindText("Row 11")->y, 0.1f + 9 * 0.035f + 0.003f, 1e-6f);
    const sim::TextDraw* counter = FindText("11 / 12");
    ASSERT_NE(counter, nullptr);
    EXPECT_NEAR(counter->y, 0.1f + 10 * 0.035f + 0.003f, 1e-6f) << "footer under the tenth shown row";
    const auto backgrounds = FindSprites("gradient_bgd");
    ASSERT_EQ(backgrounds.size(), 1u);
    EXPECT_NEAR(backgrounds[0]->h, 10 * 0.035f, 1e-6f);
}

TEST(MenuRenderingTest, FooterArrowsFollowTheHighlightedRow) {
    struct Case {
        int rows;
        int downs;
        std::vector<std::pair<float, float>> arrows;  // y offset from the footer top, rotation
    };
    const std::vector<Case> cases = {
        {3, 0, {{0.0175f, 90.0f}}},                        // first row
        {3, 2, {{0.0175f, 270.0f}}},                       // last row
        {3, 1, {{0.0105f, 270.0f}, {0.0245f, 90.0f}}},     // in between
        {1, 0, {{0.0175f, 90.0f}}},                        // the only row is the first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("rows " + std::to_string(c.rows) + ", downs " + std::to_string(c.downs));
        MenuUnderTest test([&](Varnel::Menu& menu) {
            menu.Title("Arrows");
            for (int i = 0; i < c.rows; ++i)
                menu.Option("Row");
        });
        test.Open();
        for (int i = 0; i < c.downs; ++i)
            Tap("DOWN");
        Frames(1);
        const float footerTop = 0.1f + static_cast<float>(c.rows) * 0.035f;
        std::vector<std::pair<float, float>> arrows;
        for (const auto* sprite : FindSprites("arrowright")) {
            if (sprite->w == 0.016f)
                arrows.emplace_back(sprite->y - footerTop, sprite->rotation);
        }
        ASSERT_EQ(arrows.size(), c.arrows.size());
        for (std::size_t i = 0; i < arrows.size(); ++i) {
            EXPECT_NEAR(arrows[i].first, c.arrows[i].first, 1e-6f);
            EXPECT_EQ(arrows[i].second, c.arrows[i].second);
        }
    }
}

TEST(MenuRenderingTest, DetailsOfTheHighlightedRowWrapUnderTheFooter) {
    const std::string longDetail = "one two three four five six seven eight nine ten eleven twelve thirteen";
    MenuUnderTest test([&](Varnel::Menu& menu) {
        menu.Title("Details");
        menu.Option("With", {longDetail, "second"});
        menu.Option("Without");
    });
    test.Open();
    Frames(1);
    // Width limit 0.225 at 0.00675 per character: a word joins the line (trailing space
    // included) while both together are at most 33 characters.
    const std::vector<std::string> expected = {"one two three four five six seven ", "eight nine ten eleven twelve ",
                                               "thirteen ", "second "};
    const auto texts = FrameTexts();
    const auto first = std::find(texts.begin(), texts.end(), expected[0]);
    ASSERT_NE(first, texts.end()) << ::testing::PrintToString(texts);
    EXPECT_EQ(std::vector<std::string>(first, texts.end()), expected);
    const float y0 = 0.1f + 2 * 0.035f + 0.0175f + 0.035f / 1.5f;
    EXPECT_NEAR(FindText("second ")->y, y0 + 3 * 0.025f + 0.003f, 1e-6f);
    const auto backgrounds = FindSprites("gradient_bgd");
    ASSERT_EQ(backgrounds.size(), 2u);
    EXPECT_NEAR(backgrounds[1]->h, 4 * 0.025f + 0.01f, 1e-6f);

    Tap("DOWN");
    Frames(1);
    EXPECT_EQ(FindText("second "), nullptr);
    EXPECT_EQ(FindSprites("gradient_bgd").size(), 1u) << "a row without details has no panel";
    EXPECT_EQ(sim::LastFrame().rects.size(), 1u) << "only the footer bar";
}

// Each wrapped line is its own draw, which starts in the text's own colour: a colour code in effect
// at the end of a line is set again at the start of the next, as within one wrapped host text.
TEST(MenuRenderingTest, WrappedDetailLinesKeepTheColourOfTheirCode) {
    struct Case {
        std::string detail;
        std::vector<std::string> drawn;
    };
    const std::vector<Case> cases = {
        // The warning stays red on its second line.
        {"~r~Warning: one two three four five six seven", {"~r~Warning: one two three four five ", "~r~six seven "}},
        // ~s~ returns to the text's colour: nothing is carried.
        {"~o~Warning:~s~ one two three four five six seven", {"~o~Warning:~s~ one two three four five ", "six seven "}},
        // The last code of a line counts, and it is carried over more than one line break.
        {"~r~one~b~ two three four five six seven eight nine ten eleven twelve thirteen fourteen",
         {"~r~one~b~ two three four five six seven ", "~b~eight nine ten eleven twelve ", "~b~thirteen fourteen "}},
    };
    std::size_t current = 0;
    MenuUnderTest test([&](Varnel::Menu& menu) {
        menu.Title("Colours");
        menu.Option("Row", {cases[current].detail});
    });
    test.Open();
    for (current = 0; current < cases.size(); ++current) {
        Frames(1);
        SCOPED_TRACE(cases[current].detail);
        const auto texts = FrameTexts();
        const auto first = std::find(texts.begin(), texts.end(), cases[current].drawn[0]);
        ASSERT_NE(first, texts.end()) << ::testing::PrintToString(texts);
        EXPECT_EQ(std::vector<std::string>(first, first + static_cast<std::ptrdiff_t>(cases[current].drawn.size())),
                  cases[current].drawn);
    }
}

TEST(MenuRenderingTest, SidePanelShowsTextSpritesImagesAndFormatErrors) {
    const std::vector<std::string> lines = {
        "Line one",
        "!SPR:commonmenu shop_box_tick W64H64",
        "!SPR:commonmenu W64H64",
        "!IMG:5W100H50",
        "!IMG:bad",
    };
    bool withSubtitle = true;
    MenuUnderTest test([&](Varnel::Menu& menu) {
        menu.Title("Panel");
        if (withSubtitle)
            menu.Subtitle("Sub");
        menu.OptionPlus("Row", lines, nullptr, nullptr, nullptr, "Side");
        menu.OptionPlus("Other", lines, nullptr, nullptr, nullptr, "Side");
    });
    test.Open();
    Frames(1);
    const float x0 = 0.3375f;  // one menu width right of the centre
    const float px = 0.23f;    // right edge plus margin
    const float top = 0.135f;  // under title and subtitle

    const sim::TextDraw* title = FindText("Side");
    ASSERT_NE(title, nullptr);
    EXPECT_NEAR(title->x, x0, 1e-6f);
    EXPECT_NEAR(title->y, 0.015f, 1e-6f);
    EXPECT_EQ(title->justify, 0);
    const auto titleSprites = FindSprites("interaction_bgd");
    ASSERT_EQ(titleSprites.size(), 2u) << "one side title sprite: only the highlighted row has a panel";
    EXPECT_EQ(titleSprites[1]->rotation, 180.0f);
    EXPECT_NEAR(titleSprites[1]->x, x0, 1e-6f);

    const sim::TextDraw* text = FindText("Line one ");
    ASSERT_NE(text, nullptr);
    EXPECT_NEAR(text->x, px, 1e-6f);
    EXPECT_NEAR(text->y, top + 0.003f, 1e-6f);
    float h = 0.8f * 0.035f;

    const auto ticks = FindSprites("shop_box_tick");
    ASSERT_EQ(ticks.size(), 1u);
    const float spriteHeight = 0.215f * (16.0f / 9.0f);  // square on screen
    EXPECT_NEAR(ticks[0]->w, 0.215f, 1e-6f);
    EXPECT_NEAR(ticks[0]->h, spriteHeight, 1e-5f);
    EXPECT_NEAR(ticks[0]->x, px + 0.1075f, 1e-6f);
    EXPECT_NEAR(ticks[0]->y, top + h + 0.5f * spriteHeight + 0.005f, 1e-5f);
    h += 0.01f + spriteHeight;

    const sim::TextDraw* spriteError = FindText("Format error: !SPR:commonmenu W64H64");
    ASSERT_NE(spriteError, nullptr);
    EXPECT_NEAR(spriteError->y, top + h + 0.003f, 1e-5f);
    h += 0.035f;

    const auto& images = sim::Host::Get().textureDraws;
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].id, 5);
    EXPECT_EQ(images[0].level, -9999);
    EXPECT_EQ(images[0].time, 60);
    EXPECT_NEAR(images[0].sizeX, 0.215f, 1e-6f);
    EXPECT_NEAR(images[0].sizeY, 0.1075f, 1e-6f);
    EXPECT_NEAR(images[0].posX, px, 1e-6f);
    EXPECT_NEAR(images[0].posY, top + h + 0.005f, 1e-5f);
    EXPECT_NEAR(images[0].screenHeightScaleFactor, 16.0f / 9.0f, 1e-6f);
    h += (16.0f / 9.0f) * 0.1075f + 0.01f;

    EXPECT_NE(FindText("Format error: !IMG:bad"), nullptr);
    h += 0.035f;
    const auto backgrounds = FindSprites("gradient_bgd");
    ASSERT_EQ(backgrounds.size(), 2u);  // the panel's, queued by the row, then the rows'
    EXPECT_NEAR(backgrounds[0]->x, x0, 1e-6f);
    EXPECT_NEAR(backgrounds[0]->h, h, 1e-5f);
    EXPECT_NEAR(backgrounds[0]->y, top + 0.5f * h, 1e-5f);

    // The panel's subtitle bar: only under a header of exactly one title and one subtitle.
    const auto sideBars = [&] {
        return std::count_if(sim::LastFrame().rects.begin(), sim::LastFrame().rects.end(),
                             [&](const sim::RectDraw& r) { return std::abs(r.x - x0) < 1e-6f; });
    };
    EXPECT_EQ(sideBars(), 1);
    withSubtitle = false;
    Frames(1);
    EXPECT_EQ(sideBars(), 0);
}

}  // namespace

namespace {

std::uint64_t CallsOf(std::uint64_t hash) {
    const auto& calls = sim::Host::Get().NativeCalls();
    const auto it = calls.find(hash);
    return it == calls.end() ? 0 : it->second;
}

}  // namespace

TEST(MenuRenderingTest, TextWidthsAreAskedOnceUntilTheMenuOpensAgain) {
    const std::string detail = "a detail long enough to be wrapped over more than one line of the panel";
    MenuUnderTest test([&](Varnel::Menu& menu) {
        menu.Title("A title long enough that it has to shrink before it fits");
        menu.Option("A row text far too wide for the menu, shortened with an ellipsis", {detail});
        menu.Option("Short");
    });
    test.Open();
    Frames(1);
    const std::vector<std::string> firstFrame = FrameTexts();
    const std::uint64_t measured = CallsOf(Varnel::Natives::kEndTextWidth);
    Frames(5);
    EXPECT_EQ(CallsOf(Varnel::Natives::kEndTextWidth), measured) << "nothing new to measure";
    EXPECT_EQ(FrameTexts(), firstFrame) << "the remembered widths lay out the same frame";

    test.Open();  // closes
    test.Open();
    EXPECT_GT(CallsOf(Varnel::Natives::kEndTextWidth), measured) << "a new opening measures again";
    EXPECT_EQ(FrameTexts(), firstFrame);
}

namespace {

// A hostile text (a damaged file's description can be megabytes long) is laid out only as far as
// the screen shows it: no line past the screen's bottom, no word beyond its right edge.
TEST(MenuRenderingTest, LongTextsAreLaidOutOnlyAsFarAsTheScreenShows) {
    std::string words;
    for (int i = 0; i < 100000; ++i)
        words += "word ";
    const std::string giant(300000, 'g');
    MenuUnderTest test([&](Varnel::Menu& menu) {
        menu.Title("Long");
        menu.Subtitle(giant);
        menu.Option("Row", {giant, "after"});
        menu.OptionPlusPanel({"first", words, "last"}, "Panel");
    });
    test.Open();
    Frames(1);
    const float rowScale = 0.3375f;  // 0.45 drawn at 0.75 for font 0
    const float lineStep = 0.8f * 0.035f;
    const sim::TextDraw* lastPanelLine = nullptr;
    int belowTheScreen = 0;
    std::size_t longest = 0;
    for (const auto& t : sim::LastFrame().texts) {
        belowTheScreen += t.y - 0.003f >= 1.0f ? 1 : 0;
        longest = std::max(longest, t.text.size());
        if (t.text.starts_with("word "))
            lastPanelLine = &t;
    }
    EXPECT_EQ(belowTheScreen, 0);
    EXPECT_LT(longest, 1000u);
    ASSERT_NE(lastPanelLine, nullptr);
    // The panel fills the screen to its bottom: its last line ends there, and one more would not.
    EXPECT_LE(lastPanelLine->y - 0.003f + lineStep, 1.0f + 1e-4f);
    EXPECT_GT(lastPanelLine->y - 0.003f + 2.0f * lineStep, 1.0f);
    EXPECT_EQ(FindText("last "), nullptr);
    ASSERT_NE(FindText("first "), nullptr);

    // Cut texts still reach past the screen's right edge, so what is seen is the same.
    const auto texts = FrameTexts();
    ASSERT_GE(texts.size(), 2u);
    EXPECT_TRUE(giant.starts_with(texts[1])) << "the subtitle";
    EXPECT_GT(sim::TextWidth(texts[1], 0, rowScale), 1.0f);
    // The cut word of the details is broken into lines of the menu's width, as far as the screen
    // reaches, and the next detail line follows.
    auto detail = std::find_if(texts.begin(), texts.end(),
                               [](const std::string& t) { return t.starts_with("gg") && t.ends_with(' '); });
    ASSERT_NE(detail, texts.end());
    float shownWidth = 0.0f;
    for (; detail != texts.end() && detail->starts_with("g"); ++detail) {
        const std::string piece = detail->substr(0, detail->find(' '));
        EXPECT_LE(sim::TextWidth(piece, 0, rowScale), 0.225f + 1e-5f) << "within the menu's width";
        shownWidth += sim::TextWidth(piece, 0, rowScale);
    }
    EXPECT_GT(shownWidth, 1.0f);
    ASSERT_NE(detail, texts.end());
    EXPECT_EQ(*detail, "after ") << "the detail line after the cut word";
}

// A player whose safe zone is smaller sees the details and the side panel end above its bottom: the
// host moves the menu's draws down by the zone's margin, so in the menu's own places the panels
// end at the zone's size, lines, backgrounds and all.
TEST(MenuRenderingTest, PanelsEndAtTheSafeZonesBottom) {
    std::vector<std::string> many;
    for (int i = 0; i < 60; ++i)
        many.push_back("line " + std::to_string(i));
    MenuUnderTest test([&](Varnel::Menu& menu) {
        menu.Title("Long");
        menu.Option("Row", many);
        menu.OptionPlusPanel(many, "Panel");
    });
    for (const float zone : {1.0f, 0.9f, 0.85f}) {
        sim::ScreenSettings().safeZone = zone;
        test.Open();
        Frames(1);
        const float lineHeight = sim::kLineHeightPerScale * 0.3375f;
        for (const auto& t : sim::LastFrame().texts)
            EXPECT_LE(t.y + lineHeight, zone + 1e-4f) << t.text << " at safe zone " << zone;
        for (const auto& sprite : sim::LastFrame().sprites)
            EXPECT_LE(sprite.y + 0.5f * sprite.h, zone + 1e-4f) << sprite.name << " at safe zone " << zone;
        ASSERT_NE(FindText("line 12 "), nullptr) << "the panels still fill the room they have";
        test.Open();  // closes
    }
}

}  // namespace

namespace {

// The menu's draws are anchored to the safe zone's top left corner; the side panel's picture,
// drawn through the host library, lands at the same place on screen as the panel line it stands
// in, whatever the safe zone.
TEST(MenuRenderingTest, PictureStaysOnItsPanelInEverySafeZone) {
    MenuUnderTest test([&](Varnel::Menu& menu) {
        menu.Title("Panel");
        menu.OptionPlus("Row", {"!IMG:5W100H50", "Line one"}, nullptr, nullptr, nullptr, "Side");
    });
    test::ScopedValue<float> restore(sim::ScreenSettings().safeZone, 1.0f);
    for (const float safeZone : {1.0f, 0.9f, 0.85f}) {
        SCOPED_TRACE("safe zone " + std::to_string(safeZone));
        sim::ScreenSettings().safeZone = safeZone;
        if (test.menu.menuLevel == 0)
            test.Open();
        Frames(1);
        const float margin = 0.5f * (1.0f - safeZone);
        const sim::TextDraw* title = FindText("Side");
        const sim::TextDraw* line = FindText("Line one ");
        ASSERT_NE(title, nullptr);
        ASSERT_NE(line, nullptr);
        EXPECT_NEAR(title->offsetX, margin, 1e-6f) << "the menu is drawn inside the safe zone";
        EXPECT_NEAR(title->offsetY, margin, 1e-6f);
        const auto& images = sim::Host::Get().textureDraws;
        ASSERT_EQ(images.size(), 1u);
        EXPECT_NEAR(images[0].posX, line->x + line->offsetX, 1e-6f) << "the picture starts where the panel's text does";
        const auto panels = FindSprites("gradient_bgd");
        ASSERT_FALSE(panels.empty());
        const float panelTop = panels[0]->y - 0.5f * panels[0]->h + panels[0]->offsetY;
        EXPECT_NEAR(images[0].posY, panelTop + 0.005f, 1e-5f) << "at the top of the panel, below its margin";
    }
}

}  // namespace
