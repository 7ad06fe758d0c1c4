// The picture commands (screenshot, gearbox plot) and the interactive mode, run in the simulator.
#include "support/SimRun.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace simtest {
namespace {

// Width and height from a PNG's header; {0, 0} when the file is not a PNG.
std::pair<unsigned, unsigned> PngSize(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    if (!in || header[1] != 'P' || header[2] != 'N' || header[3] != 'G')
        return {0, 0};
    const auto word = [&](int at) {
        return (unsigned{header[at]} << 24) | (unsigned{header[at + 1]} << 16) | (unsigned{header[at + 2]} << 8) |
               header[at + 3];
    };
    return {word(16), word(20)};
}

// A PNG's pixels, read with Cairo: RGB of (x, y).
class Picture {
public:
    explicit Picture(const fs::path& file) : surface_(cairo_image_surface_create_from_png(file.c_str())) {}
    ~Picture() { cairo_surface_destroy(surface_); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    [[nodiscard]] bool Loaded() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }
    [[nodiscard]] std::array<int, 3> At(int x, int y) const {
        const unsigned char* data = cairo_image_surface_get_data(surface_);
        const int stride = cairo_image_surface_get_stride(surface_);
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, data + y * stride + x * 4, sizeof pixel);
        return {static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
                static_cast<int>(pixel & 0xFF)};
    }
    // How many pixels of the rectangle lie within 2 of `rgb` in every component.
    [[nodiscard]] int CountNear(int x0, int y0, int x1, int y1, const std::array<int, 3>& rgb) const {
        int count = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const auto p = At(x, y);
                count += std::abs(p[0] - rgb[0]) <= 2 && std::abs(p[1] - rgb[1]) <= 2 && std::abs(p[2] - rgb[2]) <= 2;
            }
        }
        return count;
    }

private:
    cairo_surface_t* surface_;
};

// The frame caption is drawn last, at the top right: a menu moved there (MenuX) is drawn below it.
// Two runs of the same frames, one with the menu open, give the same caption pixels.
TEST(PictureCommandsTest, MenuNeverCoversTheFrameCaption) {
    TempRoot root;
    root.Write("game/Kestrova/settings_menu.ini", "[MENU]\nMenuX = 0.75\n");
    const std::string drive = "vehicle car tailgater\nenter car\nwait 1s\n";
    // With focus off the same tap runs the same frames and opens nothing.
    ASSERT_EQ(RunInRoot(root, drive + "menu\nscreenshot open.png\n").status, 0);
    ASSERT_EQ(RunInRoot(root, drive + "focus off\nmenu\nscreenshot closed.png\n").status, 0);
    const Picture open(root.Path() / "run" / "open.png");
    const Picture closed(root.Path() / "run" / "closed.png");
    ASSERT_TRUE(open.Loaded() && closed.Loaded());
    EXPECT_NE(open.At(1700, 60), closed.At(1700, 60)) << "the menu's banner lies under the caption's corner";
    int differing = 0;
    for (int y = 10; y < 30; ++y) {
        for (int x = 1650; x < 1900; ++x)
            differing += open.At(x, y) != closed.At(x, y);
    }
    EXPECT_EQ(differing, 0);
}

// The time plots shade the frames in which the menu was on screen, so the jump of the ratio when its
// opening re-applies the stored configuration is not left unexplained.
TEST(PictureCommandsTest, TimePlotsShadeTheMenuOnScreen) {
    TempRoot root;
    const std::string drive = "vehicle car tailgater\ndrive car throttle=1\nwait 1s\n";
    ASSERT_EQ(RunInRoot(root, drive + "menu\nwait 1s\ngearbox-plot menu.png car\n").status, 0);
    ASSERT_EQ(RunInRoot(root, drive + "focus off\nmenu\nwait 1s\ngearbox-plot plain.png car\n").status, 0);
    const Picture menu(root.Path() / "run" / "menu.png");
    const Picture plain(root.Path() / "run" / "plain.png");
    ASSERT_TRUE(menu.Loaded() && plain.Loaded());
    // The shade over the ratio panel's white: (255, 199, 51) at 22 %.
    const std::array<int, 3> shade = {255, 243, 210};
    EXPECT_GT(menu.CountNear(120, 900, 1540, 1120, shade), 10000);
    EXPECT_EQ(plain.CountNear(120, 900, 1540, 1120, shade), 0);
}

TEST(PictureCommandsTest, ScreenshotAndPlotsAreWrittenAndBadUsesNameTheLine) {
    TempRoot root;
    const auto result = RunInRoot(root,
                                  "vehicle car sentinel gears=6\n"
                                  "vehicle bike faggio gears=1 ratios=-3.33,0.9 maxvel=30\n"
                                  "enter car\nframes 2\n"
                                  "screenshot pictures/shot.png\n"
                                  "gearbox-plot gears.png\n"
                                  "drive bike throttle=1\nwait 1s\n"
                                  "gearbox-plot bike.png bike\n");
    ASSERT_EQ(result.status, 0) << result.err;
    const fs::path run = root.Path() / "run";
    EXPECT_EQ(PngSize(run / "pictures" / "shot.png"), std::make_pair(1920u, 1080u));
    EXPECT_EQ(PngSize(run / "gears.png"), std::make_pair(1600u, 900u));
    // A driven vehicle gets its ratio, engine speed and road speed over time below the gears.
    EXPECT_GT(PngSize(run / "bike.png").second, 900u);

    const struct {
        const char* scenario;
        const char* message;
    } bad[] = {
        {"screenshot shot.jpg\n", "usage: screenshot FILE.png"},
        {"gearbox-plot gears.png\n", "the player is in no vehicle"},
        {"gearbox-plot gears.png nosuch\n", "no vehicle 'nosuch'"},
        {"screenshot /proc/shot.png\n", "cannot write"},
    };
    for (const auto& row : bad) {
        const auto failed = RunInRoot(root, row.scenario);
        EXPECT_NE(failed.status, 0) << row.scenario;
        EXPECT_NE(failed.err.find(":1: "), std::string::npos) << failed.err;
        EXPECT_NE(failed.err.find(row.message), std::string::npos) << failed.err;
    }
}

TEST(PictureCommandsTest, InteractiveRunsEachLineReportsErrorsAndGoesOn) {
    TempRoot root;
    RunOptions options;
    options.args = {"--root", root.Path().string(), "--interactive"};
    options.viaStdin = true;
    options.scenario = "frames 1\nbogus\nframes x\necho still here\nquit\nframes 1000000\n";
    fs::create_directories(root.Path() / "run");
    const auto result = RunSim(root.Path() / "run", options);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("kestrova> (no menu on screen)"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("error: unknown command 'bogus'"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("error: "), result.out.rfind("error: ")) << "both bad lines reported";
    EXPECT_NE(result.out.find("still here"), std::string::npos);
    EXPECT_EQ(result.out.find("frame 1000"), std::string::npos) << "nothing runs after quit";
}

}  // namespace
}  // namespace simtest
