// The simulator's per-frame checks of what every player relies on: where a text lands by the host's
// text model, draws outside the screen or the safe zone, texts over each other, the rectangle
// budget, the player's controls disabled while nothing is typed, frames held by sleeps, and natives
// the game lacks.
#include "SimHost.h"
#include "host/Native.h"
#include "model/Checks.h"
#include "model/Drawing.h"
#include "model/HeldFiles.h"
#include "model/Input.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t kDisableAll = 0x5f4b6931816e599bULL;
constexpr std::uint64_t kDisableOne = 0xfe99b66d079cf6bcULL;

sim::TextDraw Text(std::string text, float x, float y, int justify = 1, float scale = 0.5f) {
    sim::TextDraw t;
    t.text = std::move(text);
    t.x = x;
    t.y = y;
    t.justify = justify;
    t.scale = scale;
    return t;
}

std::vector<std::string> Subjects(const std::vector<sim::CheckFault>& faults) {
    std::vector<std::string> subjects;
    for (const auto& fault : faults)
        subjects.push_back(fault.subject);
    return subjects;
}

bool Has(const std::vector<sim::CheckFault>& faults, const std::string& start) {
    return std::any_of(faults.begin(), faults.end(),
                       [&](const sim::CheckFault& f) { return f.subject.starts_with(start); });
}

// A frame run without a script: only the world's steps, so a test plays the plug-in's part.
void WorldFrame() {
    auto& host = sim::Host::Get();
    host.UnregisterScript(host.PluginModule());
    host.RunFrame();
}

TEST(ChecksTest, TextLandsWhereTheHostPutsIt) {
    // Font 0 is 0.020 wide per character at scale 1, a line 64/1080 of the screen high per unit.
    const float line = sim::kLineHeightPerScale * 0.5f;
    const struct {
        const char* what;
        sim::TextDraw text;
        sim::Box box;
    } cases[] = {
        {"left-justified starts at x", Text("abcd", 0.1f, 0.2f), {0.1f, 0.2f, 0.14f, 0.2f + line}},
        {"trailing spaces show nothing", Text("abcd  ", 0.1f, 0.2f), {0.1f, 0.2f, 0.14f, 0.2f + line}},
        {"centred on x", Text("abcd", 0.5f, 0.2f, 0), {0.48f, 0.2f, 0.52f, 0.2f + line}},
        {"colour codes take no room", Text("~r~ab~s~cd", 0.1f, 0.2f), {0.1f, 0.2f, 0.14f, 0.2f + line}},
        {"a line break adds a line", Text("ab~n~abcd", 0.1f, 0.2f), {0.1f, 0.2f, 0.14f, 0.2f + 2 * line}},
    };
    for (const auto& c : cases) {
        const sim::Box box = sim::TextBox(c.text);
        EXPECT_NEAR(box.left, c.box.left, 1e-5) << c.what;
        EXPECT_NEAR(box.right, c.box.right, 1e-5) << c.what;
        EXPECT_NEAR(box.top, c.box.top, 1e-5) << c.what;
        EXPECT_NEAR(box.bottom, c.box.bottom, 1e-5) << c.what;
    }

    sim::TextDraw right = Text("abcd", 0.0f, 0.2f, 2);
    right.wrapStart = 0.1f;
    right.wrapEnd = 0.4f;
    EXPECT_NEAR(sim::TextBox(right).right, 0.4f, 1e-5) << "right-justified text ends at its wrap end";
    EXPECT_NEAR(sim::TextBox(right).left, 0.36f, 1e-5);

    sim::TextDraw wrapped = Text("abcd efgh ijkl", 0.1f, 0.2f);
    wrapped.wrapEnd = 0.21f;  // room for two words of four
    EXPECT_NEAR(sim::TextBox(wrapped).bottom, 0.2f + 2 * line, 1e-5) << "broken before the third word";

    sim::TextDraw aligned = Text("abcd", 0.1f, 0.2f);
    aligned.offsetX = aligned.offsetY = 0.05f;
    EXPECT_NEAR(sim::TextBox(aligned).left, 0.15f, 1e-5) << "moved by the draw alignment";
    EXPECT_NEAR(sim::TextBox(aligned).top, 0.25f, 1e-5);

    EXPECT_TRUE(sim::TextBox(Text("   ", 0.1f, 0.2f)).Empty()) << "a text of spaces shows nothing";
}

TEST(ChecksTest, DrawingOutsideTheScreenOrTheSafeZoneOrOverAnotherText) {
    sim::Screen screen;
    screen.safeZone = 0.9f;  // a margin of 0.05 on each side
    const struct {
        const char* what;
        std::vector<sim::TextDraw> texts;
        std::vector<sim::RectDraw> rects;
        bool menuMoved;
        std::vector<std::string> faults;
    } cases[] = {
        {"inside the safe zone", {Text("abcd", 0.06f, 0.06f)}, {}, false, {}},
        {"past the screen's bottom", {Text("abcd", 0.5f, 0.99f)}, {}, false, {"screen text \"abcd\""}},
        {"in the safe zone's margin", {Text("abcd", 0.5f, 0.94f)}, {}, false, {"safe zone text \"abcd\""}},
        {"a menu the player moved may use the margin", {Text("abcd", 0.5f, 0.94f)}, {}, true, {}},
        {"but never the screen's edge", {Text("abcd", 0.98f, 0.5f)}, {}, true, {"screen text \"abcd\""}},
        {"rows one under the other", {Text("abcd", 0.1f, 0.2f), Text("efgh", 0.1f, 0.235f)}, {}, false, {}},
        {"a label over another",
         {Text("4th", 0.3f, 0.5f), Text("4th 89 kph", 0.28f, 0.505f)},
         {},
         false,
         {"overlap text \"4th\" text \"4th 89 kph\""}},
        {"a rectangle over the edge", {}, {{0.5f, 0.999f, 0.1f, 0.01f, {}, false, 0, 0, 0}}, false,
         {"screen rectangle of colour 0,0,0"}},
    };
    for (const auto& c : cases) {
        sim::FrameDrawing frame;
        frame.texts = c.texts;
        frame.rects = c.rects;
        EXPECT_EQ(Subjects(sim::CheckDrawing(frame, screen, c.menuMoved)), c.faults) << c.what;
    }

    sim::SpriteDraw arrow;
    arrow.x = 0.5f;
    arrow.y = 0.052f;
    arrow.w = 0.016f;
    arrow.h = 0.0035f;  // thin along the screen's width: turned a quarter, it stands 0.016 x 1920 px tall
    arrow.rotation = 90.0f;
    sim::FrameDrawing turned;
    turned.sprites = {arrow};
    EXPECT_EQ(Subjects(sim::CheckDrawing(turned, screen, false)),
              std::vector<std::string>{"safe zone sprite /"})
        << "a turned sprite takes its turned box";

    sim::FrameDrawing many;
    many.rects.assign(sim::kPluginRectsPerFrame, {0.5f, 0.5f, 0.01f, 0.01f, {}, false, 0, 0, 0});
    EXPECT_TRUE(sim::CheckDrawing(many, screen, false).empty()) << "the budget itself is allowed";
    many.droppedRects = 1;
    EXPECT_EQ(Subjects(sim::CheckDrawing(many, screen, false)), std::vector<std::string>{"rectangles"})
        << "one more, even one the host dropped, is not";
}

TEST(ChecksTest, DrivingControlsStayWhileNothingIsTyped) {
    auto& host = sim::Host::Get();
    WorldFrame();
    EXPECT_FALSE(Has(sim::CheckLastFrame(host), "control")) << "nothing disabled";

    Native::Invoke(kDisableOne, 0, 27, 1);  // the phone, which the open menu keeps from the player
    EXPECT_FALSE(Has(sim::CheckLastFrame(host), "control"));
    Native::Invoke(kDisableOne, 0, 72, 1);
    EXPECT_EQ(Subjects(sim::CheckLastFrame(host)), std::vector<std::string>{"control 72"}) << "the brake";

    WorldFrame();
    Native::Invoke(kDisableAll, 0);
    EXPECT_EQ(sim::CheckLastFrame(host).size(), 7u) << "the whole group: every driving control";

    sim::SetKey('W', true);  // typed into the search: the letter must not also drive
    EXPECT_FALSE(Has(sim::CheckLastFrame(host), "control"));
    sim::SetKey('W', false);
    sim::SetKey(160, true);  // shift alone types nothing
    EXPECT_TRUE(Has(sim::CheckLastFrame(host), "control"));
    sim::SetKey(160, false);
}

TEST(ChecksTest, FramesHeldBySleeps) {
    auto& host = sim::Host::Get();
    WorldFrame();
    Platform::SleepMs(100);
    EXPECT_FALSE(Has(sim::CheckLastFrame(host), "blocked")) << "100 ms is the most a frame may wait";
    Platform::SleepMs(1);
    EXPECT_TRUE(Has(sim::CheckLastFrame(host), "blocked"));

    // Pauses between tries at a file another program holds are the plug-in's one excuse.
    WorldFrame();
    for (int i = 0; i < 4; ++i) {
        sim::NoteFileAnswer(true);
        Platform::SleepMs(100);
    }
    sim::NoteFileAnswer(false);
    EXPECT_FALSE(Has(sim::CheckLastFrame(host), "blocked"));
    WorldFrame();
    sim::NoteFileAnswer(true);
    Platform::SleepMs(150);
    sim::NoteFileAnswer(false);
    EXPECT_TRUE(Has(sim::CheckLastFrame(host), "blocked")) << "a pause longer than the budget is no retry";
    EXPECT_EQ(host.FrameBlockedMs(), 150.0);
    WorldFrame();
    EXPECT_EQ(host.FrameBlockedMs(), 0.0) << "counted anew in every frame";
}

TEST(ChecksTest, UnknownNativesAndWrongArgumentCountsOnce) {
    auto& host = sim::Host::Get();
    WorldFrame();
    (void)sim::CheckLastFrame(host);  // what earlier frames called
    Native::Invoke(0x0123456789abcdefULL);
    (void)Native::Float(0xbaf107b6bb2c97f0ULL, 1);  // the safe zone's size takes no argument
    EXPECT_EQ(Subjects(sim::CheckLastFrame(host)),
              (std::vector<std::string>{"unknown 0x0123456789abcdef", "arguments 0xbaf107b6bb2c97f0"}));
    EXPECT_TRUE(sim::CheckLastFrame(host).empty()) << "each is reported in the frame it first happened";
    host.ClearUnknownNatives();
}

}  // namespace
