// The picture commands (screenshot, gearbox plot) and the interactive mode, run in the simulator.
#include "support/SimRun.h"

#include <gtest/gtest.h>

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
