// A reset leaves the simulated host as it is made: what one user of the host left behind (world,
// names, drawing, input, notifications, stand-in natives, call steps, globals, options) is gone,
// the model's own natives and texts answer again, and what a part holds a reference to stays where
// it was.
#include "SimHost.h"
#include "host/Native.h"
#include "model/Drawing.h"
#include "model/GameHash.h"
#include "model/Input.h"
#include "model/ModelNames.h"
#include "model/Notifications.h"
#include "model/World.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr std::uint64_t kDisplayLabelOfModel = 0xb215aac32d25d019ULL;
constexpr std::uint64_t kLabelText = 0x7b5280eba9840c72ULL;
constexpr std::uint64_t kRequestDict = 0xdfa2ef8e04127dd5ULL;

std::string Text(std::uint64_t* result) {
    const char* text = reinterpret_cast<const char*>(static_cast<std::uintptr_t>(result[0]));
    return text ? text : "";
}

TEST(HostResetTest, LeavesNothingOfTheLastUserAndKeepsWhatPartsHold) {
    auto& host = sim::Host::Get();
    sim::World& world = sim::World::Get();
    const std::uint32_t model = sim::GameHash("kestrova_reset");
    sim::SetModelNames(model, "RESETLBL", "Reset car");
    world.Spawn(host, "car", "sentinel", {});
    Native::Invoke(kRequestDict, "reset_dict", 1);
    sim::Notifications().posted.push_back("left behind");
    host.keysDown[0x41] = true;
    host.focus = false;
    *host.GlobalPtr(7) = 1;
    sim::Options options = host.Config();
    options.gameVersion = 50;
    host.Configure(options);
    int steps = 0;
    host.AddCallStep([&steps](std::uint64_t, const std::vector<std::uint64_t>&) { ++steps; });
    host.OverrideNative(kLabelText, [](sim::NativeContext& call) { call.ReturnText("stand-in"); });
    ASSERT_EQ(Text(Native::Call(kLabelText, "HUD_INPUT2")), "stand-in");
    ASSERT_GT(steps, 0);
    host.Block(250);
    ASSERT_EQ(host.FrameBlockedMs(), 250);

    host.Reset();

    EXPECT_EQ(&world, &sim::World::Get()) << "a part's state stays at its address";
    EXPECT_TRUE(world.Vehicles().empty());
    EXPECT_TRUE(sim::TextureRequests().empty());
    EXPECT_TRUE(sim::Notifications().posted.empty());
    EXPECT_FALSE(host.keysDown[0x41]);
    EXPECT_TRUE(host.focus);
    EXPECT_EQ(host.FindGlobal(7), nullptr);
    EXPECT_EQ(host.Config().gameVersion, sim::Options{}.gameVersion);
    EXPECT_FALSE(host.ScriptRegistered());
    EXPECT_EQ(host.FrameBlockedMs(), 0);
    steps = 0;
    EXPECT_EQ(Text(Native::Call(kDisplayLabelOfModel, model)), "CARNOTFOUND");
    EXPECT_EQ(Text(Native::Call(kLabelText, "HUD_INPUT2")), "Select") << "the host's own label texts are back";
    EXPECT_EQ(steps, 0) << "a call step added after the host was made is dropped";
}

}  // namespace
