// The gearbox controller against the simulated world and its real vehicle memory: which record a
// vehicle gets, what is written, when it is written again, and the log line that says so.
#include "support/ControllerFixture.h"
#include "support/LogCapture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace {

class GearScriptTest : public test::ControllerFixture {};

// Cases run in order of preference: a plate record, then a saved model record, then the read-only
// base record; the last three hold records that must never be picked for this car.
TEST_F(GearScriptTest, AutoloadPrefersPlateThenSavedModelThenBase) {
    const struct {
        const char* name;
        std::vector<CGearConfig> library;
        const char* expected;  // description of the record chosen; "Default" for none
        bool readOnly;
        const char* matched;  // what the log line says matched; null: no line
    } cases[] = {
        {"plate with other case and spaces beats the model record",
         {Record("model", "adder", "autoload_model"), Record("plate", "adder", "  abc 123 ")}, "plate", false,
         "the plate"},
        {"a saved model record beats the base",
         {Record("model", "adder", "autoload_model"), Record("base", "adder", "autoload_model", true)}, "model",
         false, "the model"},
        {"the base alone is taken and stays read-only", {Record("base", "adder", "autoload_model", true)}, "base",
         true, "the model, in the base file"},
        {"a record for no vehicle is never chosen by model", {Record("none", "adder", "undefined")}, "Default", false,
         nullptr},
        {"another plate of the model is not taken", {Record("other plate", "adder", "XYZ 999")}, "Default", false,
         nullptr},
        {"another model is not taken", {Record("other model", "blista", "autoload_model")}, "Default", false,
         nullptr},
    };
    // Each case clears the world, swaps in its own library and builds a new script, so no choice
    // or log line carries over from an earlier case.
    for (const auto& c : cases) {
        state.library.configs = c.library;
        // The log line names the chosen file, so each record's path is its description plus
        // ".xml", e.g. "plate.xml".
        for (auto& record : state.library.configs)
            record.Path = std::string(record.Description) + ".xml";
        test::LogCapture log;
        sim::World::Get().Clear();
        // The car's plate "ABC 123" matches the record plate "  abc 123 " only after trimming and
        // case folding.
        auto& car = SpawnModel("car", "adder", "ABC 123");
        Enter(car);
        state.player = std::make_shared<CGearScript>(state.library.configs, state.memory);
        state.player->Tick();
        EXPECT_EQ(state.player->vehicle, car.handle) << c.name;
        EXPECT_EQ(state.player->config.Description, c.expected) << c.name;
        EXPECT_EQ(state.player->config.ReadOnly, c.readOnly) << c.name;
        // loadedConfig points at a library record only when one was chosen; the car's own
        // "Default" gearbox has none.
        EXPECT_EQ(state.player->loadedConfig != nullptr, std::string(c.expected) != "Default") << c.name;
        if (std::string(c.expected) != "Default") {
            // Every chosen case expects the same values: top gear byte 4, the float at ratios + 16
            // (slot 4, four bytes per slot) equal to 2.0, and drive max velocity 60.
            EXPECT_EQ(car.Get<std::uint8_t>(car.layout.topGear), 4) << c.name;
            EXPECT_EQ(car.Get<float>(car.layout.ratios + 4 * 4), 2.0f) << c.name;
            EXPECT_EQ(car.Get<float>(car.layout.maxVel), 60.0f) << c.name;
        }
        const auto lines = log.Matching("[Gearbox]");
        if (c.matched)
            EXPECT_EQ(lines, (std::vector<std::string>{fmt::format(
                                 "[ INFO  ] [Gearbox] Applied to the player's adder: {}.xml (matched {})",
                                 c.expected, c.matched)}))
                << c.name;
        else
            EXPECT_EQ(lines, std::vector<std::string>{}) << c.name;
        // Staying in the car logs nothing more.
        state.player->Tick();
        // The second Tick sees the same vehicle, so the count of [Gearbox] lines must not grow.
        EXPECT_EQ(log.Matching("[Gearbox]").size(), lines.size()) << c.name;
    }
}

TEST_F(GearScriptTest, VehicleWithoutRecordKeepsItsOwnGearboxAndGetsTheInitialVelocity) {
    auto& car = SpawnModel("car", "adder", "ABC 123");
    car.Set<float>(car.layout.initialMaxVel, 40.0f);  // the game changed it after the spawn
    const auto before = car.memory;
    Enter(car);
    state.player->Tick();
    const auto& config = state.player->config;
    EXPECT_EQ(config.ModelName, "noconfig");
    EXPECT_EQ(config.PlateText, "noconfig");
    EXPECT_EQ(config.LoadType, ELoadType::None);
    EXPECT_EQ(config.Description, "Default");
    EXPECT_EQ(config.TopGear, 6);
    ASSERT_EQ(config.Ratios.size(), 7u);
    EXPECT_EQ(config.DriveMaxVel, 50.0f);
    // With no record the drive max velocity read from the car, 50, is written as the initial
    // velocity divided by 1.2: 50 / 1.2 ≈ 41.67, replacing the 40 set before.
    EXPECT_EQ(car.Get<float>(car.layout.initialMaxVel), 50.0f / 1.2f);
    // Nothing else of the structure changed.
    auto after = car.memory;
    // Copying the old four bytes of the initial velocity into the after image lets one comparison
    // prove no other byte changed.
    std::copy_n(before.begin() + car.layout.initialMaxVel, 4, after.begin() + car.layout.initialMaxVel);
    EXPECT_EQ(after, before);
}

TEST_F(GearScriptTest, PassengerAndOnFootTakeNothingOver) {
    state.library.configs = {Record("model", "adder", "autoload_model")};
    auto& car = SpawnModel("car", "adder", "ABC 123");
    // Seat 0 is a passenger seat; the driver's seat is -1, the key used below for the game's
    // driver.
    Enter(car, 0);
    for (int frame = 0; frame < 60; ++frame)
        state.player->Tick();
    EXPECT_EQ(state.player->vehicle, 0);
    EXPECT_EQ(car.Get<std::uint8_t>(car.layout.topGear), 6) << "nothing written as a passenger";
    EXPECT_TRUE(car.occupants.empty()) << "the empty driver's seat of a traffic car is not filled by asking";
    car.occupants[-1] = 0x7f01;  // a driver the game seated
    state.player->Tick();
    EXPECT_EQ(state.player->vehicle, 0) << "someone else drives";
    car.occupants.clear();

    Enter(car);
    state.player->Tick();
    EXPECT_EQ(state.player->vehicle, car.handle);
    sim::Player().vehicle = 0;
    state.player->Tick();
    EXPECT_EQ(state.player->vehicle, 0);
    EXPECT_EQ(state.player->loadedConfig, nullptr);
    EXPECT_EQ(state.player->config.Description, "model") << "leaving keeps the last values";
}

TEST_F(GearScriptTest, ReloadKeepsUnsavedEditsAndPointsAtTheNewRecord) {
    state.library.configs = {Record("model", "adder", "autoload_model")};
    auto& car = SpawnModel("car", "adder", "ABC 123");
    Enter(car);
    state.player->Tick();
    state.player->config.Ratios[1] = 3.9f;
    state.player->config.Unsaved = true;

    state.library.configs = {Record("reloaded", "adder", "autoload_model")};
    // With the unsaved edit kept, loadedConfig moves to the new record while config keeps its old
    // description and edited ratio, which is written again at slot 1 (byte offset 4).
    state.player->Autoload(true, true);
    ASSERT_NE(state.player->loadedConfig, nullptr);
    EXPECT_EQ(state.player->loadedConfig->Description, "reloaded");
    EXPECT_EQ(state.player->config.Description, "model");
    EXPECT_EQ(car.Get<float>(car.layout.ratios + 4), 3.9f) << "the kept edits are applied again";

    state.player->Autoload(true, false);
    EXPECT_EQ(state.player->config.Description, "reloaded");
}

TEST_F(GearScriptTest, ReloadAfterThePlayerLeftTakesTheDefaultWithoutWriting) {
    // A reload between the player getting out and the next Tick: the driver check finds nobody
    // in the car, so its own values become the working configuration and nothing is written.
    state.library.configs = {Record("model", "adder", "autoload_model")};
    auto& car = SpawnModel("car", "adder", "ABC 123");
    Enter(car);
    state.player->Tick();
    // Slot 2 is changed in memory after the record was applied, so finding 9.0 in config
    // afterwards proves the default was read back from the car.
    car.Set<float>(car.layout.ratios + 2 * 4, 9.0f);
    const auto before = car.memory;
    sim::Player().vehicle = 0;
    state.player->Autoload(true, true);
    EXPECT_EQ(state.player->loadedConfig, nullptr);
    EXPECT_EQ(state.player->config.Description, "Default");
    EXPECT_EQ(state.player->config.Ratios.at(2), 9.0f);
    EXPECT_EQ(car.memory, before);
}

TEST_F(GearScriptTest, GameChangesAreUndoneWithinTheIntervalButNotTheTopGearsOwnRatio) {
    state.library.configs = {Record("model", "adder", "autoload_model")};
    auto& car = SpawnModel("car", "adder", "ABC 123");
    Enter(car);
    state.player->Tick();
    // The record's top gear is 4, so its ratio sits in slot 4 at byte offset 16; slot 2 is at
    // offset 8.
    const int top = car.layout.ratios + 4 * 4;
    const int second = car.layout.ratios + 2 * 4;

    // Only the top gear's slot is altered before the interval passes; the periodic check does not
    // compare that slot, so it stays at 1.75.
    car.Set<float>(top, 1.75f);
    AdvanceMs(2000);
    state.player->Tick();
    EXPECT_EQ(car.Get<float>(top), 1.75f) << "the top gear's ratio is not compared";

    // Now a compared slot differs and the interval has passed since the last write, so this Tick
    // rewrites the whole gearbox, the top slot back to 2.0 included.
    car.Set<float>(second, 9.0f);
    state.player->Tick();
    EXPECT_EQ(car.Get<float>(second), 3.0f) << "a lower gear is written back once the interval has passed";
    EXPECT_EQ(car.Get<float>(top), 2.0f) << "the re-application writes every slot";

    car.Set<float>(second, 9.0f);
    // 500 ms after the last rewrite is too soon, 1100 ms is enough, so the interval lies between
    // the two.
    AdvanceMs(500);
    state.player->Tick();
    EXPECT_EQ(car.Get<float>(second), 9.0f) << "not again within the interval";
    AdvanceMs(600);
    state.player->Tick();
    EXPECT_EQ(car.Get<float>(second), 3.0f);
}

TEST_F(GearScriptTest, ACarReadWithTopGearZeroKeepsItWhenTheGameChangesIt) {
    // Its memory was read: top gear 0 is its own value, not a failed read, and the game's later
    // change is undone like any other.
    auto& car = SpawnModel("car", "adder", "ABC 123");
    car.Set<std::uint8_t>(car.layout.topGear, 0);
    Enter(car);
    state.player->Tick();
    ASSERT_EQ(state.player->config.TopGear, 0);
    // The game then raises the top gear and changes slot 1; three ticks 700 ms apart (2100 ms in
    // all) must restore 0 in memory and leave config at 0.
    car.Set<std::uint8_t>(car.layout.topGear, 3);
    car.Set<float>(car.layout.ratios + 4, 2.0f);
    for (int frame = 0; frame < 3; ++frame) {
        AdvanceMs(700);
        state.player->Tick();
    }
    EXPECT_EQ(state.player->config.TopGear, 0);
    EXPECT_EQ(car.Get<std::uint8_t>(car.layout.topGear), 0);
}

TEST_F(GearScriptTest, RecordWithMoreGearsThanTheVehicleHasSlotsIsNotWritten) {
    // The fifth argument asks for 11 gears, more than the car's ratio slots, so nothing of the
    // record is written and memory stays identical byte for byte.
    state.library.configs = {Record("too many", "adder", "autoload_model", false, 11)};
    auto& car = SpawnModel("car", "adder", "ABC 123");
    const auto before = car.memory;
    Enter(car);
    state.player->Tick();
    EXPECT_EQ(car.memory, before);
}

// A car whose memory cannot be reached when the player gets in (no address yet) gets the entering
// step's writes in the first frame it can: its record, or its own gearbox written back, and in both
// cases the initial drive velocity, which the periodic check never compares.
TEST_F(GearScriptTest, ACarReachedOnlyAfterThePlayerGotInGetsTheEnteringWritesThen) {
    // Both passes start from a cleared world and a fresh script, one with a record for the model
    // and one without.
    for (const bool withRecord : {true, false}) {
        SCOPED_TRACE(withRecord ? "a record for the model" : "no record");
        state.library.configs.clear();
        if (withRecord)
            state.library.configs = {Record("model", "adder", "autoload_model")};
        sim::World::Get().Clear();
        auto& car = SpawnModel("car", "adder", "ABC 123");
        car.Set<float>(car.layout.maxVel, 40.0f);
        car.Set<float>(car.layout.initialMaxVel, 40.0f);
        // addressNull makes the car's memory unreachable, as for a car with no address yet.
        car.addressNull = true;
        state.player = std::make_shared<CGearScript>(state.library.configs, state.memory);
        Enter(car);
        state.player->Tick();
        state.player->Tick();
        EXPECT_EQ(car.Get<float>(car.layout.initialMaxVel), 40.0f) << "not reachable: nothing written";

        car.addressNull = false;
        state.player->Tick();
        // The expected initial velocity is drive max velocity / 1.2: 60 / 1.2 = 50 with the
        // record, 40 / 1.2 ≈ 33.3 from the car's own value.
        const float driveMaxVel = withRecord ? 60.0f : 40.0f;
        EXPECT_EQ(car.Get<float>(car.layout.maxVel), driveMaxVel);
        EXPECT_EQ(car.Get<float>(car.layout.initialMaxVel), driveMaxVel / 1.2f);
        EXPECT_EQ(car.Get<std::uint8_t>(car.layout.topGear), withRecord ? 4 : 6);
        EXPECT_EQ(state.player->config.DriveMaxVel, driveMaxVel);
        // Resetting the initial velocity and ticking again shows it is written once, since the
        // periodic check never compares it.
        car.Set<float>(car.layout.initialMaxVel, 40.0f);
        state.player->Tick();
        EXPECT_EQ(car.Get<float>(car.layout.initialMaxVel), 40.0f) << "written once, not every frame";
    }
}

TEST_F(GearScriptTest, CvtSweepsRatioSlotOneAsTheCarSpeedsUp) {
    // One forward gear with the CVT on; its low and high ratios are the defaults, 3.3 and 0.9, the
    // two ends slot 1 is expected to reach.
    CGearConfig cvt = Record("cvt", "panto", "autoload_model", false, 1);
    cvt.CVT.Enable = true;
    state.library.configs = {cvt};
    sim::VehicleSetup setup;
    setup.gears = 1;
    setup.ratios = {-3.3f, 1.0f};
    auto& car = sim::World::Get().Spawn(sim::Host::Get(), "car", "panto", setup);
    Enter(car);
    const auto slot1 = [&] { return car.Get<float>(car.layout.ratios + 4); };
    // Sets each wheel's angular velocity to -speed / radius so every wheel gives the same road
    // speed, and holds full throttle.
    const auto setSpeed = [&](float speed) {
        for (std::size_t i = 0; i < car.wheels.size(); ++i)
            car.SetWheelAngularVelocity(i, -speed / car.WheelRadius(i));
        car.Set<float>(car.layout.throttle, 1.0f);
    };
    setSpeed(0.0f);
    // 300 frames at rest and 600 at speed give the ratio, which moves at the CVT's shift rates,
    // time to settle at each end.
    for (int frame = 0; frame < 300; ++frame)
        state.player->Tick();
    EXPECT_NEAR(slot1(), 3.3f, 1e-4f) << "standing: the low end of the range";
    setSpeed(55.0f);
    for (int frame = 0; frame < 600; ++frame)
        state.player->Tick();
    EXPECT_NEAR(slot1(), 0.9f, 1e-4f) << "at top speed: the high end";
    EXPECT_EQ(car.Get<std::uint8_t>(car.layout.topGear), 1);
}

// Plates match after trimming surrounding whitespace, tabs and newlines included, and ignoring
// letter case; inner spaces still count, and two blank plates are equal.
TEST(PlateEqualsTest, IgnoresSurroundingSpaceAndCase) {
    EXPECT_TRUE(PlateEquals("abc 123 ", " ABC 123"));
    EXPECT_TRUE(PlateEquals("\tabc\n", "ABC"));
    EXPECT_FALSE(PlateEquals("ABC 123", "ABC123"));
    EXPECT_FALSE(PlateEquals("ABC", "ABCD"));
    EXPECT_TRUE(PlateEquals("", "   "));
}

}  // namespace
