// The scenario commands of the display natives: keyboard answers and the notification output.
#include "support/SimRun.h"

#include <gtest/gtest.h>

namespace simtest {
namespace {

TEST(DisplayCommandsTest, KeyboardAnswersAndNotificationOutputAreAccepted) {
    TempRoot root;
    // A quoted keyboard answer, then a cancel, then one frame; the dumped state must still show no
    // notifications.
    const auto result = RunInRoot(root, "keyboard \"12.5 x\"\nkeyboard cancel\nframes 1\nprint notifications\n",
                                  {"--dump", "state.json"});
    ASSERT_EQ(result.status, 0) << result.err;
    // Posted notification text prints in quotes, so any quote in the output means something was
    // posted.
    EXPECT_EQ(result.out.find('"'), std::string::npos) << "nothing was posted: " << result.out;
    EXPECT_EQ(ReadJson(root.Path() / "run" / "state.json").at("notifications"), nlohmann::json::array());

    // A missing answer, two unquoted words, and a trailing extra word must each exit with status
    // 2.
    for (const char* bad : {"keyboard\n", "keyboard a b\n", "print notifications now\n"}) {
        const auto failed = RunInRoot(root, bad);
        EXPECT_EQ(failed.status, 2) << bad;
    }
}

}  // namespace
}  // namespace simtest
