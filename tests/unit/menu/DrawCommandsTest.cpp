// The menu's drawing as commands: each piece of the menu lies in the layer that keeps it in view,
// the replay draws the layers back to front as the host's draw natives, and the frame the menu
// keeps for reading is the one the host received.
#include "MenuHarness.h"
#include "menu/DrawCommands.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace {

using menutest::Frames;
using menutest::MenuUnderTest;
using Varnel::DrawCommand;
using Varnel::DrawLayer;
using Varnel::RectCommand;
using Varnel::SpriteCommand;
using Varnel::TextCommand;

constexpr float kSlack = 1e-5f;
constexpr Varnel::Color kChartBoxColor = {10, 200, 30, 255};

// The layers holding a command the test matches, back to front.
std::set<std::size_t> LayersHolding(const Varnel::DrawList& list,
                                    const std::function<bool(const DrawCommand&)>& match) {
    std::set<std::size_t> found;
    for (std::size_t layer = 0; layer < Varnel::kDrawLayerCount; ++layer)
        for (const DrawCommand& command : list.layers[layer])
            if (match(command))
                found.insert(layer);
    return found;
}

template <typename Command>
std::function<bool(const DrawCommand&)> Is(std::function<bool(const Command&)> test) {
    return [test = std::move(test)](const DrawCommand& command) {
        const auto* held = std::get_if<Command>(&command);
        return held && test(*held);
    };
}

TEST(DrawCommandsTest, EachPieceOfTheMenuLiesInTheLayerThatKeepsItInView) {
    Varnel::PanelChart chart;
    chart.plotHeight = 0.2f;
    chart.boxes.push_back({0.0f, 0.0f, 0.5f, 1.0f, kChartBoxColor});
    chart.labels.push_back({"3rd", 0.5f, Varnel::PanelChart::Row::Below, {255, 255, 255, 255}});
    bool ticked = true;
    MenuUnderTest test([&](Varnel::Menu& menu) {
        menu.Title("Layers");
        menu.Subtitle("Sub");
        menu.Option("Row", {"A detail"});
        menu.BoolOption("Tick", ticked);
        menu.OptionPlusPanel({"Line"}, "Side", chart);
    });
    test.Open();
    Frames(1);
    const Varnel::DrawList& frame = test.menu.LastDrawnFrame();

    struct Case {
        std::string piece;
        std::function<bool(const DrawCommand&)> match;
        DrawLayer layer;
    };
    const auto text = [](std::string shown) {
        return Is<TextCommand>([shown = std::move(shown)](const TextCommand& t) { return t.text == shown; });
    };
    const auto sprite = [](std::string name, float rotation) {
        return Is<SpriteCommand>([name = std::move(name), rotation](const SpriteCommand& s) {
            return s.name == name && s.rotation == rotation;
        });
    };
    // The panel's background is drawn after its chart is laid out: the chart's boxes must lie in a
    // layer above it, and every text above every box and sprite.
    const std::vector<Case> cases = {
        {"title background", sprite("interaction_bgd", 0.0f), DrawLayer::Background},
        {"panel title background", sprite("interaction_bgd", 180.0f), DrawLayer::Background},
        {"rows background", sprite("gradient_bgd", 0.0f), DrawLayer::Background},
        {"chart box", Is<RectCommand>([](const RectCommand& r) { return r.color == kChartBoxColor; }),
         DrawLayer::Bar},
        {"highlight bar", sprite("gradient_nav", 0.0f), DrawLayer::Highlight},
        {"tick box", sprite("shop_box_tick", 0.0f), DrawLayer::Icon},
        {"footer arrow", sprite("arrowright", 90.0f), DrawLayer::Icon},
        {"title", text("Layers"), DrawLayer::Text},
        {"row", text("Row"), DrawLayer::Text},
        {"detail line", text("A detail "), DrawLayer::Text},
        {"panel line", text("Line "), DrawLayer::Text},
        {"chart label", text("3rd"), DrawLayer::Text},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.piece);
        EXPECT_EQ(LayersHolding(frame, c.match), std::set<std::size_t>{static_cast<std::size_t>(c.layer)});
    }
}

TEST(DrawCommandsTest, TheKeptFrameIsTheOneTheHostReceived) {
    int rows = 1;
    MenuUnderTest test([&](Varnel::Menu& menu) {
        menu.Title("Kept");
        for (int i = 1; i <= rows; ++i)
            menu.Option("Row " + std::to_string(i));
    });
    test.Open();
    for (rows = 1; rows <= 3; ++rows) {
        Frames(1);
        SCOPED_TRACE(rows);
        const Varnel::DrawList& frame = test.menu.LastDrawnFrame();
        std::vector<std::string> texts;
        std::vector<const RectCommand*> rects;
        for (const auto& layer : frame.layers) {
            for (const DrawCommand& command : layer) {
                if (const auto* t = std::get_if<TextCommand>(&command))
                    texts.push_back(t->text);
                else if (const auto* r = std::get_if<RectCommand>(&command))
                    rects.push_back(r);
            }
        }
        EXPECT_EQ(texts, menutest::FrameTexts());
        const auto& drawn = sim::LastFrame().rects;
        ASSERT_EQ(rects.size(), drawn.size());
        for (std::size_t i = 0; i < rects.size(); ++i) {
            EXPECT_NEAR(rects[i]->x, drawn[i].x, kSlack);
            EXPECT_NEAR(rects[i]->y, drawn[i].y, kSlack);
        }
    }
}

TEST(DrawCommandsTest, ReplayDrawsTheLayersBackToFrontAsTheHostsNatives) {
    // Filled front to back, so that a replay in filling order shows up in the host's draw order.
    // Shared with the script, which outlives the test until the next one resets the host.
    const auto shared = std::make_shared<Varnel::DrawList>();
    Varnel::DrawList& list = *shared;
    list.Add(DrawLayer::Text, TextCommand{"right", 0, 0.1f, 0.2f, 0.4f, {1, 2, 3, 4}, 2, 0.3f, 0.6f});
    list.Add(DrawLayer::Text, TextCommand{"left", 1, 0.3f, 0.4f, 0.5f, {5, 6, 7, 8}, 1, 0.3f, 0.6f});
    list.Add(DrawLayer::Icon, SpriteCommand{"commonmenu", "arrowleft", 0.5f, 0.5f, 0.01f, 0.02f, 90.0f, {9, 9, 9, 9}});
    list.Add(DrawLayer::Bar, RectCommand{0.4f, 0.45f, 0.2f, 0.03f, {0, 0, 0, 255}});
    list.Add(DrawLayer::Background, RectCommand{0.4f, 0.5f, 0.2f, 0.3f, {20, 20, 20, 200}});
    menutest::StartScript(nullptr, [shared] { Varnel::ReplayDrawList(*shared); });
    // The sprite's dictionary is requested by the first replay and shows once it has loaded.
    Frames(static_cast<int>(sim::kLoadFrames) + 2);
    menutest::PendingFrame() = nullptr;

    const sim::FrameDrawing& drawn = sim::LastFrame();
    ASSERT_EQ(drawn.rects.size(), 2u);
    ASSERT_EQ(drawn.sprites.size(), 1u);
    ASSERT_EQ(drawn.texts.size(), 2u);
    const auto& back = drawn.rects[0];
    const auto& bar = drawn.rects[1];
    const auto& icon = drawn.sprites[0];
    EXPECT_NEAR(back.h, 0.3f, kSlack);
    EXPECT_NEAR(bar.h, 0.03f, kSlack);
    EXPECT_LT(back.order, bar.order);
    EXPECT_LT(bar.order, icon.order);
    EXPECT_LT(icon.order, drawn.texts[0].order);
    EXPECT_TRUE(back.aligned && bar.aligned && icon.aligned);
    EXPECT_EQ(icon.name, "arrowleft");
    EXPECT_EQ(icon.rotation, 90.0f);

    // Font 0 is drawn smaller and a little lower; a right-aligned text ends wrapEnd - x.
    const auto& right = drawn.texts[0];
    EXPECT_EQ(right.text, "right");
    EXPECT_NEAR(right.scale, 0.3f, kSlack);
    EXPECT_NEAR(right.y, 0.203f, kSlack);
    EXPECT_NEAR(right.wrapStart, 0.3f, kSlack);
    EXPECT_NEAR(right.wrapEnd, 0.5f, kSlack);
    EXPECT_EQ(right.rgba, (sim::Rgba{1, 2, 3, 4}));
    const auto& left = drawn.texts[1];
    EXPECT_EQ(left.text, "left");
    EXPECT_NEAR(left.scale, 0.5f, kSlack);
    EXPECT_NEAR(left.y, 0.4f, kSlack);
    EXPECT_EQ(left.justify, 1);
}

}  // namespace
