// One frame of a small menu, checked draw by draw against the layout: positions, sizes, fonts,
// scales, colours, justification, textures and the back-to-front order of the five layers.
#include "MenuHarness.h"

#include "support/ScopedValue.h"

#include <cmath>

namespace {

using menutest::Frames;
using menutest::MenuUnderTest;

constexpr sim::Rgba kWhite = {255, 255, 255, 255};
constexpr sim::Rgba kBlack = {0, 0, 0, 255};
// Positions are fractions of the screen, so 1e-6 absorbs float rounding in sums such as 0.135 +
// 0.003 while still catching a real layout shift.
constexpr float kTolerance = 1e-6f;

// One row each of several option kinds plus a submenu link, so one frame of mainmenu draws text,
// values, arrows, a check box, a marker, a counter and a details panel.
struct SmallMenu {
    bool flag = false;
    float value = 0.5f;
    int choice = 0;
    const std::vector<std::string> choices = {"Alpha", "Beta"};
    std::vector<std::string> panel = {"Panel line"};

    // Called every frame; the current menu's name picks which rows are added, so mainmenu has six
    // rows and submenu has one.
    void Body(Varnel::Menu& menu) {
        if (menu.GetCurrentMenuName() == "mainmenu") {
            menu.Title("Test menu");
            menu.Subtitle("Subtitle");
            // Plain's detail line is the one drawn under the footer in the frame test, because
            // Plain is the highlighted row; it is drawn with a trailing space.
            menu.Option("Plain", {"Detail line"});
            menu.MenuOption("Deeper", "submenu");
            menu.BoolOption("Flag", flag);
            menu.FloatOption("Value", value, 0.0f, 1.0f, 0.25f, [](float&) { return false; });
            menu.StringArray("Choice", choices, choice);
            menu.OptionPlus("Panel", panel, nullptr, nullptr, nullptr, "Side");
        } else if (menu.GetCurrentMenuName() == "submenu") {
            menu.Title("Deeper");
            menu.Option("Inner");
        }
    }
};

// Expected draws, listed in the order the frame records each kind. Rects and sprites are given by
// their centre, so the left edge is x - w / 2; a right-justified text's x is its distance from the
// menu's right edge.
struct Text {
    std::string text;
    float x, y;
    int font;
    float scale;
    int justify;
    sim::Rgba rgba;
};
struct Rect {
    float x, y, w, h;
    sim::Rgba rgba;
};
struct Sprite {
    std::string name;
    float x, y, w, h, rotation;
    sim::Rgba rgba;
};

TEST(MenuLayoutTest, FrameDrawsEveryElementWhereTheLayoutPutsIt) {
    SmallMenu content;
    MenuUnderTest test([&](Varnel::Menu& menu) { content.Body(menu); });
    test.Open();
    ASSERT_EQ(test.menu.menuLevel, 1);
    Frames(1);
    const sim::FrameDrawing& frame = sim::LastFrame();

    // Menu 0.225 wide with its left edge at 0, on a 1920 x 1080 screen (16:9); rows 0.035 high
    // from 0.135 (title 0.1, subtitle 0.035). Font 0 texts are drawn at 0.75 of their size and
    // 0.003 lower. Arrows are 0.025 / (16/9) = 0.0140625 wide; the sim's font 0 is 0.02 per
    // character at scale 1, so "0.50" is 0.027 and "Alpha" 0.03375 wide at 0.3375.
    const std::vector<Text> texts = {
        {"Test menu", 0.1125f, 0.015f, 1, 1.15f, 0, kWhite},
        {"Subtitle", 0.005f, 0.103f, 0, 0.3375f, 1, kWhite},
        {"Plain", 0.005f, 0.138f, 0, 0.3375f, 1, kBlack},  // highlighted row
        {"Deeper", 0.005f, 0.173f, 0, 0.3375f, 1, kWhite},
        {"2", 0.0075f, 0.170f, 3, 0.3375f, 2, kWhite},  // submenu marker, font 3 unscaled
        {"Flag", 0.005f, 0.208f, 0, 0.3375f, 1, kWhite},
        {"Value", 0.005f, 0.243f, 0, 0.3375f, 1, kWhite},
        {"0.50", 0.0215625f, 0.243f, 0, 0.3375f, 2, kWhite},
        {"Choice", 0.005f, 0.278f, 0, 0.3375f, 1, kWhite},
        {"Alpha", 0.0215625f, 0.278f, 0, 0.3375f, 2, kWhite},
        {"Panel", 0.005f, 0.313f, 0, 0.3375f, 1, kWhite},
        {"1 / 6", 0.0075f, 0.348f, 0, 0.3375f, 2, kWhite},  // counter on the footer at 0.345
        {"Detail line ", 0.005f, 0.3888333f, 0, 0.3375f, 1, kWhite},  // under the footer
    };
    // Bars are centred. The subtitle bar's 0.1175 is 0.1 + 0.035 / 2, and the footer bar's 0.3625
    // is 0.135 + 6 × 0.035 + 0.0175.
    const std::vector<Rect> rects = {
        {0.1125f, 0.1175f, 0.225f, 0.035f, kBlack},       // subtitle bar
        {0.1125f, 0.3625f, 0.225f, 0.035f, kBlack},       // footer bar
        {0.1125f, 0.3858333f, 0.225f, 0.0021875f, kBlack},  // details separator
    };
    // The six-row background is centred at 0.135 + 0.21 / 2 = 0.24. The highlight sits on the
    // first row at 0.135 + 0.0175 = 0.1525, and the check box sits on the Flag row at 0.2225. Each
    // left arrow lies just left of its right-justified value, so Alpha, 0.00675 wider than 0.50,
    // moves its arrow from 0.1689375 to 0.1621875.
    const std::vector<Sprite> sprites = {
        {"interaction_bgd", 0.1125f, 0.05f, 0.225f, 0.1f, 0, kWhite},        // title
        {"gradient_bgd", 0.1125f, 0.24f, 0.225f, 0.21f, 0, kBlack},          // six rows
        {"gradient_bgd", 0.1125f, 0.4033333f, 0.225f, 0.035f, 0, kBlack},    // details
        {"gradient_nav", 0.1125f, 0.1525f, 0.225f, 0.035f, 0, kWhite},       // highlight
        {"shop_box_blank", 0.21f, 0.2225f, 0.02671875f, 0.0475f, 0, kWhite},
        {"arrowleft", 0.1689375f, 0.2575f, 0.0140625f, 0.025f, 0, kWhite},
        {"arrowright", 0.21f, 0.2575f, 0.0140625f, 0.025f, 0, kWhite},
        {"arrowleft", 0.1621875f, 0.2925f, 0.0140625f, 0.025f, 0, kWhite},
        {"arrowright", 0.21f, 0.2925f, 0.0140625f, 0.025f, 0, kWhite},
        {"arrowright", 0.1125f, 0.3625f, 0.016f, 0.026f, 90, kWhite},  // footer: first row
    };

    // The sizes are asserted first so that the loops below never index past the end of a short
    // frame.
    ASSERT_EQ(frame.texts.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const auto& got = frame.texts[i];
        const auto& want = texts[i];
        SCOPED_TRACE("text " + want.text);
        EXPECT_EQ(got.text, want.text);
        EXPECT_NEAR(got.x, want.x, kTolerance);
        EXPECT_NEAR(got.y, want.y, kTolerance);
        EXPECT_EQ(got.font, want.font);
        EXPECT_NEAR(got.scale, want.scale, kTolerance);
        EXPECT_EQ(got.justify, want.justify);
        EXPECT_EQ(got.rgba, want.rgba);
        EXPECT_TRUE(got.aligned);
        // For 0.50 at 0.0215625, the wrap ends at 0.225 - 0.0215625 = 0.2034375.
        if (want.justify == 2) {  // right-aligned: ends x before the right edge
            EXPECT_NEAR(got.wrapStart, 0.0f, kTolerance);
            EXPECT_NEAR(got.wrapEnd, 0.225f - want.x, kTolerance);
        }
    }
    ASSERT_EQ(frame.rects.size(), rects.size());
    for (std::size_t i = 0; i < rects.size(); ++i) {
        SCOPED_TRACE("rect " + std::to_string(i));
        EXPECT_NEAR(frame.rects[i].x, rects[i].x, kTolerance);
        EXPECT_NEAR(frame.rects[i].y, rects[i].y, kTolerance);
        EXPECT_NEAR(frame.rects[i].w, rects[i].w, kTolerance);
        EXPECT_NEAR(frame.rects[i].h, rects[i].h, kTolerance);
        EXPECT_EQ(frame.rects[i].rgba, rects[i].rgba);
    }
    ASSERT_EQ(frame.sprites.size(), sprites.size());
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        const auto& got = frame.sprites[i];
        SCOPED_TRACE("sprite " + sprites[i].name + " " + std::to_string(i));
        // Every sprite, whether background or icon, comes from the commonmenu dictionary and must
        // already be loaded when it is drawn.
        EXPECT_EQ(got.dict, "commonmenu");
        EXPECT_EQ(got.name, sprites[i].name);
        EXPECT_NEAR(got.x, sprites[i].x, kTolerance);
        EXPECT_NEAR(got.y, sprites[i].y, kTolerance);
        EXPECT_NEAR(got.w, sprites[i].w, kTolerance);
        EXPECT_NEAR(got.h, sprites[i].h, kTolerance);
        EXPECT_EQ(got.rotation, sprites[i].rotation);
        EXPECT_EQ(got.rgba, sprites[i].rgba);
        EXPECT_TRUE(got.dictLoaded);
    }

    // Back to front: backgrounds (3 sprites), bars (3 rects), highlight, icons, texts.
    auto order = [&](char kind, std::size_t i) {
        return kind == 's' ? frame.sprites[i].order : kind == 'r' ? frame.rects[i].order : frame.texts[i].order;
    };
    std::vector<int> sequence;
    for (std::size_t i = 0; i < 3; ++i)
        sequence.push_back(order('s', i));
    for (std::size_t i = 0; i < 3; ++i)
        sequence.push_back(order('r', i));
    for (std::size_t i = 3; i < sprites.size(); ++i)
        sequence.push_back(order('s', i));
    for (std::size_t i = 0; i < texts.size(); ++i)
        sequence.push_back(order('t', i));
    // The listed draws must carry 0, 1, 2 and so on in turn. A draw moved to another layer, or two
    // draws of different kinds swapped, breaks the run.
    for (std::size_t i = 0; i < sequence.size(); ++i)
        EXPECT_EQ(sequence[i], static_cast<int>(i)) << "draw " << i << " out of layer order";
    EXPECT_TRUE(sim::Host::Get().UnknownNatives().empty()) << "every native the menu calls is a host native";
}

// One frame with the menu open is enough for it to disable controls, hide HUD components and
// switch off the cinematic button. Each list is compared exactly, including its order.
TEST(MenuLayoutTest, EndOfFrameAsksTheGameToHideAndBlockAndDrawsTheButtonHints) {
    MenuUnderTest test([](Varnel::Menu& menu) {
        menu.Title("Hints");
        menu.Option("Row");
    });
    test.Open();
    Frames(1);
    EXPECT_EQ(sim::DisabledControls(), (std::vector<int>{27, 46, 80, 85, 140, 141, 142, 143, 48, 19}));
    EXPECT_EQ(sim::HiddenHudComponents(), (std::vector<int>{6, 7, 8, 9, 10}));
    EXPECT_EQ(sim::CinematicButtonActive(), 0);

    // The button hints movie exists while the menu is open; a handle of 0 means there is no movie.
    const int handle = test.menu.buttonHints.Handle();
    ASSERT_NE(handle, 0);
    EXPECT_EQ(sim::Movies().at(handle).name, "instructional_buttons");
    struct Call {
        std::string method;
        std::vector<std::string> args;  // kind:value
    };
    // The whole sequence must go to that one movie, in this order and with each call finished.
    // Slots 0 and 1 carry the Select and Back labels.
    const std::vector<Call> expected = {
        {"CLEAR_ALL", {}},
        {"TOGGLE_MOUSE_BUTTONS", {"int:0"}},
        {"CREATE_CONTAINER", {}},
        {"SET_DATA_SLOT", {"int:0", "text:b_176", "text:Select"}},
        {"SET_DATA_SLOT", {"int:1", "text:b_177", "text:Back"}},
        {"DRAW_INSTRUCTIONAL_BUTTONS", {"int:-1"}},
    };
    const auto& calls = sim::MovieCalls();
    ASSERT_EQ(calls.size(), expected.size());
    for (std::size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(expected[i].method);
        EXPECT_EQ(calls[i].handle, handle);
        EXPECT_TRUE(calls[i].ended);
        EXPECT_EQ(calls[i].method, expected[i].method);
        std::vector<std::string> args;
        for (const auto& arg : calls[i].args)
            args.push_back(arg.kind + ":" + (arg.kind == "text" ? arg.text : std::to_string(static_cast<int>(arg.number))));
        EXPECT_EQ(args, expected[i].args);
    }
    // The movie is drawn exactly once per frame, in opaque white.
    ASSERT_EQ(sim::MovieDraws().size(), 1u);
    EXPECT_EQ(sim::MovieDraws()[0].handle, handle);
    EXPECT_EQ(sim::MovieDraws()[0].rgba, kWhite);
}

// The title texture from an unloaded dictionary is requested in the frame the menu opens. Its
// sprite is left out until the host reports the dictionary loaded, kLoadFrames frames later.
TEST(MenuLayoutTest, SpritesAppearOnceTheirDictionaryHasLoaded) {
    const std::string dict = "test_title_dict";
    MenuUnderTest test([&](Varnel::Menu& menu) {
        menu.Title("Title", dict, "title_name", 1.0f);
        menu.Option("Row");
    });
    sim::TapKey(menutest::Key("VK_OEM_4"));
    Frames(2);  // down, then released: the menu opens and draws in this frame
    ASSERT_EQ(test.menu.menuLevel, 1);
    const auto titleSprites = [&] {
        return std::count_if(sim::LastFrame().sprites.begin(), sim::LastFrame().sprites.end(),
                             [&](const sim::SpriteDraw& s) { return s.dict == dict; });
    };
    EXPECT_EQ(titleSprites(), 0);
    ASSERT_EQ(sim::TextureRequests().count(dict), 1u);
    // The request must come in the opening frame itself, not in a later one.
    EXPECT_EQ(sim::TextureRequests().at(dict), sim::Host::Get().Frame());
    // kLoadFrames - 1 frames after the request the dictionary is still loading, so the title
    // sprite is skipped rather than drawn unloaded.
    Frames(static_cast<int>(sim::kLoadFrames) - 1);
    EXPECT_EQ(titleSprites(), 0) << "still loading";
    Frames(1);
    EXPECT_EQ(titleSprites(), 1);
    for (const auto& sprite : sim::LastFrame().sprites)
        EXPECT_TRUE(sprite.dictLoaded) << sprite.dict << "/" << sprite.name;
}

// PrintMenu writes one line per text of the last frame, with the text quoted and inner quotes
// escaped. With no subtitle, the rows start right under the 0.1 title, so Row sits at 0.103 and
// the counter one row lower, at 0.138.
TEST(MenuLayoutTest, PrintMenuListsTheTextsOfTheLastFrame) {
    MenuUnderTest test([](Varnel::Menu& menu) {
        menu.Title("Say \"hi\"");
        menu.Option("Row");
    });
    test.Open();
    Frames(1);
    std::ostringstream out;
    sim::PrintMenu(out);
    EXPECT_EQ(out.str(),
              "\"Say \\\"hi\\\"\" x=0.1125 y=0.015 font=1 scale=1.15 justify=0 rgba=255,255,255,255\n"
              "\"Row\" x=0.005 y=0.103 font=0 scale=0.3375 justify=1 rgba=0,0,0,255\n"
              "\"1 / 1\" x=0.0075 y=0.138 font=0 scale=0.3375 justify=2 rgba=255,255,255,255\n");
}

}  // namespace

// MenuX is the menu's left edge at every aspect ratio: the width follows the screen at each
// opening, and the left edge of every bar, background and row text stays where MenuX puts it, also
// when the menu is opened again on another screen.
TEST(MenuLayoutTest, LeftEdgeStaysAtMenuXOnEveryScreen) {
    struct Screen {
        int width, height;
    };
    // The last screen repeats the first, so coming back to 16:9 after the other ratios must give
    // the same left edges again.
    const Screen screens[] = {{1920, 1080}, {1920, 1200}, {1280, 1024}, {2560, 1080}, {1920, 1080}};
    for (const float menuX : {0.0f, 0.3f}) {
        // std::to_string writes 0.3f as 0.300000, which the settings reader takes as a float.
        menutest::SettingsFile settings("[MENU]\nMenuX = " + std::to_string(menuX) + "\n");
        SmallMenu content;
        MenuUnderTest test([&](Varnel::Menu& menu) { content.Body(menu); }, settings.Path());
        test::ScopedValue<sim::Screen> restore(sim::ScreenSettings(), sim::ScreenSettings());
        for (const Screen& screen : screens) {
            SCOPED_TRACE("MenuX " + std::to_string(menuX) + " on " + std::to_string(screen.width) + "x" +
                         std::to_string(screen.height));
            sim::ScreenSettings().width = screen.width;
            sim::ScreenSettings().height = screen.height;
            // Both aspects are set equal. For example, 1920 x 1200 gives 1.6 and 2560 x 1080 gives
            // about 2.37.
            sim::ScreenSettings().aspect = sim::ScreenSettings().physicalAspect =
                static_cast<float>(screen.width) / static_cast<float>(screen.height);
            test.Open();
            ASSERT_EQ(test.menu.menuLevel, 1);
            Frames(1);
            const sim::FrameDrawing& frame = sim::LastFrame();
            ASSERT_FALSE(frame.rects.empty());
            // Centre minus half the width is the left edge; at 16:9 and MenuX 0, the 0.225-wide
            // bars are centred at 0.1125.
            for (const auto& rect : frame.rects)
                EXPECT_NEAR(rect.x - 0.5f * rect.w, menuX, kTolerance);
            for (const auto& sprite : frame.sprites) {
                if (sprite.name == "gradient_bgd" || sprite.name == "interaction_bgd") {
                    EXPECT_NEAR(sprite.x - 0.5f * sprite.w, menuX, kTolerance) << sprite.name;
                }
            }
            for (const auto& text : frame.texts) {
                if (text.justify == 1) {
                    // Left-justified texts start one margin in from MenuX, which is 0.005 at MenuX
                    // 0 on 16:9 in the frame test.
                    EXPECT_NEAR(text.x, menuX + test.menu.margin, kTolerance) << text.text;
                }
            }
            test.Open();  // the menu key again closes it
            // The menu is asserted closed so that the next screen's Open opens it again instead of
            // closing it.
            ASSERT_EQ(test.menu.menuLevel, 0);
        }
    }
}
