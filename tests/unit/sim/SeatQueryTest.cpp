// The host's seat natives: asking who sits in an empty seat of a traffic vehicle seats a random
// character there, as the game does; asking whether the seat is free changes nothing.
#include "host/Native.h"
#include "model/Player.h"
#include "support/MemoryFixture.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint64_t kWhoSits = 0xbb40dd2270b65366ULL;
constexpr std::uint64_t kSeatFree = 0x22ac59a870e6a669ULL;

// Resets the shared player state after each test, so a vehicle and seat set by one case or test do
// not carry into the next.
class SeatQueryTest : public test::MemoryFixture {
protected:
    void TearDown() override {
        sim::Player() = sim::PlayerState{};
        MemoryFixture::TearDown();
    }
};

TEST_F(SeatQueryTest, AskingWhoSitsFillsAnEmptySeatOfTrafficOnly) {
    Discover(102);
    const struct {
        const char* what;
        bool ambient;
        int playerSeat;  // -2: the player is not in the vehicle
        int seat;
        bool seatsSomeone;
    } cases[] = {
        {"traffic, empty driver's seat", true, -2, -1, true},
        {"traffic, empty passenger seat", true, -1, 0, true},
        {"owned, empty driver's seat", false, -2, -1, false},
        {"traffic, the player drives", true, -1, -1, false},
        {"traffic, a seat the vehicle lacks", true, -2, 7, false},
    };
    // Numbers the spawned vehicles ("car0", "car1", …), so each case gets a new vehicle with empty
    // seats.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim::VehicleSetup setup;
        setup.ambient = c.ambient;
        sim::Vehicle& v = Spawn("car" + std::to_string(n++), setup);
        // Clears the player first; otherwise the previous case's vehicle and seat would still
        // count as occupied.
        sim::Player() = sim::PlayerState{};
        if (c.playerSeat != -2) {
            sim::Player().vehicle = v.handle;
            sim::Player().seat = c.playerSeat;
        }
        // Asks twice, before any who-sits query, so the second answer shows that asking whether a
        // seat is free changes nothing.
        const bool freeBefore = Native::Bool(kSeatFree, v.handle, c.seat, 0);
        EXPECT_EQ(Native::Bool(kSeatFree, v.handle, c.seat, 0), freeBefore) << "asking if free changes nothing";
        // A second who-sits query must return the same character, not seat another one.
        const int first = Native::Int(kWhoSits, v.handle, c.seat, 0);
        const int second = Native::Int(kWhoSits, v.handle, c.seat, 0);
        EXPECT_EQ(first, second) << "one occupant, kept";
        // Seat -1 is the driver's and 0 a passenger's; seat 7, which the vehicle lacks, must stay
        // without an occupant.
        EXPECT_EQ(v.occupants.contains(c.seat), c.seatsSomeone);
        if (c.seatsSomeone) {
            EXPECT_TRUE(freeBefore);
            EXPECT_NE(first, 0);
            EXPECT_NE(first, sim::Player().ped);
            EXPECT_FALSE(Native::Bool(kSeatFree, v.handle, c.seat, 0)) << "the seated character takes the seat";
        } else if (c.playerSeat == c.seat) {
            EXPECT_FALSE(freeBefore);
            EXPECT_EQ(first, sim::Player().ped);
        } else {
            EXPECT_EQ(first, 0);
        }
    }
}

}  // namespace
