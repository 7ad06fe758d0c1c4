// The gearbox controller against the simulated world and its real vehicle memory: which record a
// vehicle gets, what is written, when it is written again, and the log line that says so.
#include "support/ControllerFixture.h"
#include "support/LogCapture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace {

class GearScriptTest : public test::ControllerFixture {};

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
    for (const auto& c : cases) {
        configs = c.library;
        for (auto& record : configs)
            record.Path = std::string(record.Description) + ".xml";
        test::LogCapture log;
        sim::World::Get().Clear();
        auto& car = SpawnModel("car", "adder", "ABC 123");
        Enter(car);
        playerScript = std::make_shared<CGearScript>(configs, state.memory);
        playerScript->Tick();
        EXPECT_EQ(playerScript->vehicle, car.handle) << c.name;
        EXPECT_EQ(playerScript->config.Description, c.expected) << c.name;
        EXPECT_EQ(playerScript->config.ReadOnly, c.readOnly) << c.name;
        EXPECT_EQ(playerScript->loadedConfig != nullptr, std::string(c.expected) != "Default") << c.name;
        if (std::string(c.expected) != "Default") {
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
        playerScript->Tick();
        EXPECT_EQ(log.Matching("[Gearbox]").size(), lines.size()) << c.name;
    }
}

TEST_F(GearScriptTest, VehicleWithoutRecordKeepsItsOwnGearboxAndGetsTheInitialVelocity) {
    auto& car = SpawnModel("car", "adder", "ABC 123");
    const auto before = car.memory;
    Enter(car);
    playerScript->Tick();
    const auto& config = playerScript->config;
    EXPECT_EQ(config.ModelName, "noconfig");
    EXPECT_EQ(config.PlateText, "noconfig");
    EXPECT_EQ(config.LoadType, ELoadType::None);
    EXPECT_EQ(config.Description, "Default");
    EXPECT_EQ(config.TopGear, 6);
    ASSERT_EQ(config.Ratios.size(), 7u);
    EXPECT_EQ(config.DriveMaxVel, 50.0f);
    EXPECT_EQ(car.Get<float>(car.layout.initialMaxVel), 50.0f / 1.2f);
    // Nothing else of the structure changed.
    auto after = car.memory;
    std::copy_n(before.begin() + car.layout.initialMaxVel, 4, after.begin() + car.layout.initialMaxVel);
    EXPECT_EQ(after, before);
}

TEST_F(GearScriptTest, PassengerAndOnFootTakeNothingOver) {
    configs = {Record("model", "adder", "autoload_model")};
    auto& car = SpawnModel("car", "adder", "ABC 123");
    Enter(car, 0);
    for (int frame = 0; frame < 60; ++frame)
        playerScript->Tick();
    EXPECT_EQ(playerScript->vehicle, 0);
    EXPECT_EQ(car.Get<std::uint8_t>(car.layout.topGear), 6) << "nothing written as a passenger";
    EXPECT_TRUE(car.occupants.empty()) << "the empty driver's seat of a traffic car is not filled by asking";
    car.occupants[-1] = 0x7f01;  // a driver the game seated
    playerScript->Tick();
    EXPECT_EQ(playerScript->vehicle, 0) << "someone else drives";
    car.occupants.clear();

    Enter(car);
    playerScript->Tick();
    EXPECT_EQ(playerScript->vehicle, car.handle);
    sim::Player().vehicle = 0;
    playerScript->Tick();
    EXPECT_EQ(playerScript->vehicle, 0);
    EXPECT_EQ(playerScript->loadedConfig, nullptr);
    EXPECT_EQ(playerScript->config.Description, "model") << "leaving keeps the last values";
}

TEST_F(GearScriptTest, ReloadKeepsUnsavedEditsAndPointsAtTheNewRecord) {
    configs = {Record("model", "adder", "autoload_model")};
    auto& car = SpawnModel("car", "adder", "ABC 123");
    Enter(car);
    playerScript->Tick();
    playerScript->config.Ratios[1] = 3.9f;
    playerScript->config.Unsaved = true;

    configs = {Record("reloaded", "adder", "autoload_model")};
    playerScript->Autoload(true, true);
    ASSERT_NE(playerScript->loadedConfig, nullptr);
    EXPECT_EQ(playerScript->loadedConfig->Description, "reloaded");
    EXPECT_EQ(playerScript->config.Description, "model");
    EXPECT_EQ(car.Get<float>(car.layout.ratios + 4), 3.9f) << "the kept edits are applied again";

    playerScript->Autoload(true, false);
    EXPECT_EQ(playerScript->config.Description, "reloaded");
}

TEST_F(GearScriptTest, ReloadAfterThePlayerLeftTakesTheDefaultWithoutWriting) {
    // A reload between the player getting out and the next Tick: the driver check finds nobody
    // in the car, so its own values become the working configuration and nothing is written.
    configs = {Record("model", "adder", "autoload_model")};
    auto& car = SpawnModel("car", "adder", "ABC 123");
    Enter(car);
    playerScript->Tick();
    car.Set<float>(car.layout.ratios + 2 * 4, 9.0f);
    const auto before = car.memory;
    sim::Player().vehicle = 0;
    playerScript->Autoload(true, true);
    EXPECT_EQ(playerScript->loadedConfig, nullptr);
    EXPECT_EQ(playerScript->config.Description, "Default");
    EXPECT_EQ(playerScript->config.Ratios.at(2), 9.0f);
    EXPECT_EQ(car.memory, before);
}

TEST_F(GearScriptTest, GameChangesAreUndoneWithinTheIntervalButNotTheTopGearsOwnRatio) {
    configs = {Record("model", "adder", "autoload_model")};
    auto& car = SpawnModel("car", "adder", "ABC 123");
    Enter(car);
    playerScript->Tick();
    const int top = car.layout.ratios + 4 * 4;
    const int second = car.layout.ratios + 2 * 4;

    car.Set<float>(top, 1.75f);
    AdvanceMs(2000);
    playerScript->Tick();
    EXPECT_EQ(car.Get<float>(top), 1.75f) << "the top gear's ratio is not compared";

    car.Set<float>(second, 9.0f);
    playerScript->Tick();
    EXPECT_EQ(car.Get<float>(second), 3.0f) << "a lower gear is written back once the interval has passed";
    EXPECT_EQ(car.Get<float>(top), 2.0f) << "the re-application writes every slot";

    car.Set<float>(second, 9.0f);
    AdvanceMs(500);
    playerScript->Tick();
    EXPECT_EQ(car.Get<float>(second), 9.0f) << "not again within the interval";
    AdvanceMs(600);
    playerScript->Tick();
    EXPECT_EQ(car.Get<float>(second), 3.0f);
}

TEST_F(GearScriptTest, ACarReadWithTopGearZeroKeepsItWhenTheGameChangesIt) {
    // Its memory was read: top gear 0 is its own value, not a failed read, and the game's later
    // change is undone like any other.
    auto& car = SpawnModel("car", "adder", "ABC 123");
    car.Set<std::uint8_t>(car.layout.topGear, 0);
    Enter(car);
    playerScript->Tick();
    ASSERT_EQ(playerScript->config.TopGear, 0);
    car.Set<std::uint8_t>(car.layout.topGear, 3);
    car.Set<float>(car.layout.ratios + 4, 2.0f);
    for (int frame = 0; frame < 3; ++frame) {
        AdvanceMs(700);
        playerScript->Tick();
    }
    EXPECT_EQ(playerScript->config.TopGear, 0);
    EXPECT_EQ(car.Get<std::uint8_t>(car.layout.topGear), 0);
}

TEST_F(GearScriptTest, RecordWithMoreGearsThanTheVehicleHasSlotsIsNotWritten) {
    configs = {Record("too many", "adder", "autoload_model", false, 11)};
    auto& car = SpawnModel("car", "adder", "ABC 123");
    const auto before = car.memory;
    Enter(car);
    playerScript->Tick();
    EXPECT_EQ(car.memory, before);
}

TEST_F(GearScriptTest, CvtSweepsRatioSlotOneAsTheCarSpeedsUp) {
    CGearConfig cvt = Record("cvt", "panto", "autoload_model", false, 1);
    cvt.CVT.Enable = true;
    configs = {cvt};
    sim::VehicleSetup setup;
    setup.gears = 1;
    setup.ratios = {-3.3f, 1.0f};
    auto& car = sim::World::Get().Spawn(sim::Host::Get(), "car", "panto", setup);
    Enter(car);
    const auto slot1 = [&] { return car.Get<float>(car.layout.ratios + 4); };
    const auto setSpeed = [&](float speed) {
        for (std::size_t i = 0; i < car.wheels.size(); ++i)
            car.SetWheelAngularVelocity(i, -speed / car.WheelRadius(i));
        car.Set<float>(car.layout.throttle, 1.0f);
    };
    setSpeed(0.0f);
    for (int frame = 0; frame < 300; ++frame)
        playerScript->Tick();
    EXPECT_NEAR(slot1(), 3.3f, 1e-4f) << "standing: the low end of the range";
    setSpeed(55.0f);
    for (int frame = 0; frame < 600; ++frame)
        playerScript->Tick();
    EXPECT_NEAR(slot1(), 0.9f, 1e-4f) << "at top speed: the high end";
    EXPECT_EQ(car.Get<std::uint8_t>(car.layout.topGear), 1);
}

TEST(PlateEqualsTest, IgnoresSurroundingSpaceAndCase) {
    EXPECT_TRUE(PlateEquals("abc 123 ", " ABC 123"));
    EXPECT_TRUE(PlateEquals("\tabc\n", "ABC"));
    EXPECT_FALSE(PlateEquals("ABC 123", "ABC123"));
    EXPECT_FALSE(PlateEquals("ABC", "ABCD"));
    EXPECT_TRUE(PlateEquals("", "   "));
}

}  // namespace
