// The gearbox controller in whole simulator runs: configuration files in Configs reach the car the
// player drives, and a one-gear car with a CVT configuration sweeps its ratio as it speeds up.
#include "support/SimRun.h"

#include <gtest/gtest.h>

namespace simtest {
namespace {

// Builds a vehicle configuration XML document; DriveMaxVel is fixed at 40 in every file, which the
// car assertions later check.
std::string VehicleFile(const std::string& model, const std::string& plate, int topGear, bool cvt,
                        const std::vector<std::string>& gears) {
    std::string xml = "<?xml version=\"1.0\"?>\n<Vehicle>\n\t<Description>test</Description>\n\t<ModelName>" + model +
                      "</ModelName>\n\t<PlateText>" + plate + "</PlateText>\n\t<TopGear>" + std::to_string(topGear) +
                      "</TopGear>\n\t<DriveMaxVel>40</DriveMaxVel>\n";
    // Each ratio becomes a Gear<i> element numbered from zero, so {"-3","3","2","1"} yields
    // Gear0=-3 through Gear3=1, which is why ratios[2] is expected to read 2.0.
    for (std::size_t i = 0; i < gears.size(); ++i)
        xml += "\t<Gear" + std::to_string(i) + ">" + gears[i] + "</Gear" + std::to_string(i) + ">\n";
    xml += std::string("\t<CVT.Enable>") + (cvt ? "true" : "false") + "</CVT.Enable>\n</Vehicle>\n";
    return xml;
}

TEST(GearboxScenarioTest, SavedConfigurationIsAppliedOnEnteringAndCvtSweeps) {
    TempRoot root;
    // The file's plate differs only in case from the plate the script gives "car", and the test
    // expects the file's settings to apply anyway.
    root.Write("game/Kestrova/Configs/adder.xml", VehicleFile("adder", "ABC 123", 3, false, {"-3", "3", "2", "1"}));
    root.Write("game/Kestrova/Configs/panto.xml", VehicleFile("panto", "autoload_model", 1, true, {"-3.3", "1"}));
    // The script runs in order: the frames after each enter let the configuration take effect
    // before a dump, and the cvt car then drives at full throttle, dumped once after 30 frames and
    // again after 25 more seconds.
    const auto result = RunInRoot(root,
                                  "vehicle car adder plate=\"abc 123\"\n"
                                  "vehicle other adder\n"
                                  "vehicle cvt panto gears=1 ratios=-3.3,1\n"
                                  "enter car\nframes 2\ndump car.json\n"
                                  "enter other\nframes 2\ndump other.json\n"
                                  "enter cvt\nframes 2\ndrive cvt throttle=1\nframes 30\ndump cvt-early.json\n"
                                  "wait 25s\ndump cvt-late.json\n");
    ASSERT_EQ(result.status, 0) << result.err;
    const auto car = ReadJson(root.Path() / "run" / "car.json")["vehicles"]["car"];
    EXPECT_EQ(car["topGear"], 3);
    EXPECT_EQ(car["driveMaxVel"], 40.0);
    EXPECT_EQ(car["ratios"][2], 2.0);
    // The expected value is 40 / 1.2, about 33.333, within 1e-5.
    EXPECT_NEAR(car["initialDriveMaxVel"].get<double>(), 40.0 / 1.2, 1e-5);

    const auto other = ReadJson(root.Path() / "run" / "other.json")["vehicles"]["other"];
    // "other" is spawned with no plate, so the adder file does not apply and it keeps six gears.
    EXPECT_EQ(other["topGear"], 6) << "another plate of the model keeps its own gearbox";

    const auto early = ReadJson(root.Path() / "run" / "cvt-early.json")["vehicles"]["cvt"];
    const auto late = ReadJson(root.Path() / "run" / "cvt-late.json")["vehicles"]["cvt"];
    EXPECT_EQ(late["topGear"], 1);
    // Ratio 1 of the CVT car must be above 2.5 early, then at least 0.9 but below 1.2 late, bounds
    // framed by the 3.3 and 0.9 ends named in the messages.
    EXPECT_GT(early["ratios"][1].get<double>(), 2.5) << "pulling away: near the low end (3.3)";
    EXPECT_LT(late["ratios"][1].get<double>(), 1.2) << "at speed: near the high end (0.9)";
    EXPECT_GE(late["ratios"][1].get<double>(), 0.9 - 1e-6);
}

}  // namespace
}  // namespace simtest
