// Notifications against the simulated host.
#include "model/GameHash.h"
#include "model/ModelNames.h"
#include "model/Notifications.h"
#include "model/OnscreenKeyboard.h"
#include "SimHost.h"
#include "host/ScriptHook.h"
#include "ui/Notify.h"

#include <gtest/gtest.h>

namespace {

// The notifier prefixes each message with the title and a line break; the screen keeps only the
// newest while posted keeps both.
TEST(NotifyTest, ANewNotificationReplacesTheLastOne) {
    auto& feed = sim::Notifications();
    // Emptied first, as the feed outlives each test.
    feed = {};
    CNotifier notifier;
    notifier.Notify("first");
    notifier.Notify("second");
    EXPECT_EQ(feed.posted, (std::vector<std::string>{"~b~Kestrova~w~\nfirst", "~b~Kestrova~w~\nsecond"}));
    ASSERT_EQ(feed.onScreen.size(), 1u);
    EXPECT_EQ(feed.onScreen[0].second, "~b~Kestrova~w~\nsecond");
}

}  // namespace
