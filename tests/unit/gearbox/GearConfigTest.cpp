/*
 * Checks the gearbox record on its own: equality that ignores identity, file and state fields but
 * notices each gearing value, float comparison by value, a new record's defaults, deep copying,
 * and how a plate string maps to a load type. SixSpeed gives every test the same baseline to copy
 * and alter.
 */
#include "gearbox/GearConfig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

CGearConfig SixSpeed() {
    CGearConfig config;
    config.TopGear = 6;
    config.DriveMaxVel = 50.0f;
    // Seven entries for top gear 6: the negative reverse ratio at index 0, then one ratio for each
    // forward gear.
    config.Ratios = {-3.3f, 3.3f, 2.1f, 1.5f, 1.1f, 0.9f, 0.7f};
    return config;
}

TEST(GearConfigTest, EqualityIgnoresEverythingButTheGearbox) {
    const CGearConfig a = SixSpeed();
    CGearConfig b = a;
    b.ModelName = "other";
    b.ModelHash = 7;
    b.PlateText = "XYZ";
    b.LoadType = ELoadType::None;
    b.Description = "changed";
    b.Unsaved = b.MarkedForDeletion = b.ReadOnly = true;
    b.Path = "/somewhere.xml";
    EXPECT_TRUE(a == b);
    // -0.0f and 0.0f differ in their sign bit but compare equal as floats, so equality must
    // compare values, not raw bytes.
    b.DriveMaxVel = -0.0f;
    CGearConfig c = a;
    c.DriveMaxVel = 0.0f;
    EXPECT_TRUE(b == c) << "+0 and -0 compare equal";
}

TEST(GearConfigTest, EveryGearboxValueMatters) {
    const CGearConfig base = SixSpeed();
    const std::vector<std::pair<const char*, void (*)(CGearConfig&)>> changes = {
        {"top gear", [](CGearConfig& c) { c.TopGear = 5; }},
        {"drive max vel", [](CGearConfig& c) { c.DriveMaxVel = 51.0f; }},
        {"ratio list length", [](CGearConfig& c) { c.Ratios.push_back(0.6f); }},
        {"reverse ratio", [](CGearConfig& c) { c.Ratios[0] = -3.0f; }},
        {"cvt enable", [](CGearConfig& c) { c.CVT.Enable = true; }},
        {"cvt low", [](CGearConfig& c) { c.CVT.LowRatio = 3.0f; }},
        {"cvt high", [](CGearConfig& c) { c.CVT.HighRatio = 1.0f; }},
        {"cvt rpm target", [](CGearConfig& c) { c.CVT.RPMTarget = 0.7f; }},
        {"cvt shift up", [](CGearConfig& c) { c.CVT.ShiftUpSpeed = 1.0f; }},
        {"cvt shift down", [](CGearConfig& c) { c.CVT.ShiftDownSpeed = 1.0f; }},
        {"cvt load response", [](CGearConfig& c) { c.CVT.LoadResponseRate = 1.0f; }},
    };
    // Each change goes to a fresh copy so only one field differs, and both operand orders are
    // checked so a comparison that reads one side's fields alone fails.
    for (const auto& [name, change] : changes) {
        CGearConfig changed = base;
        change(changed);
        EXPECT_FALSE(base == changed) << name;
        EXPECT_FALSE(changed == base) << name;
    }
}

TEST(GearConfigTest, NaNIsUnequalToItself) {
    CGearConfig config = SixSpeed();
    // NaN compares unequal to everything, itself included, so a record holding one is unequal to
    // itself; a byte-wise comparison would call it equal.
    config.DriveMaxVel = std::nanf("");
    EXPECT_FALSE(config == config);
    CGearConfig ratio = SixSpeed();
    ratio.Ratios[3] = std::nanf("");
    EXPECT_FALSE(ratio == ratio);
}

TEST(GearConfigTest, NewRecordDefaultsAndDeepCopy) {
    const CGearConfig fresh;
    EXPECT_EQ(fresh.TopGear, 0);
    EXPECT_TRUE(fresh.Ratios.empty());
    EXPECT_EQ(fresh.LoadType, ELoadType::ModelPlate);
    EXPECT_FALSE(fresh.CVT.Enable);
    EXPECT_EQ(fresh.CVT.LowRatio, 3.3f);
    EXPECT_EQ(fresh.CVT.HighRatio, 0.9f);
    EXPECT_EQ(fresh.CVT.RPMTarget, 0.8f);
    EXPECT_EQ(fresh.CVT.ShiftUpSpeed, 4.0f);
    EXPECT_EQ(fresh.CVT.ShiftDownSpeed, 8.0f);
    EXPECT_EQ(fresh.CVT.LoadResponseRate, 2.0f);

    CGearConfig original = SixSpeed();
    original.Path = "a.xml";
    original.ReadOnly = true;
    // Changing the original's ratios and path after the copy must leave the copy untouched, so
    // both are held by value.
    CGearConfig copy = original;
    original.Ratios[1] = 9.0f;
    original.Path = "b.xml";
    EXPECT_EQ(copy.Ratios[1], 3.3f);
    EXPECT_EQ(copy.Path, "a.xml");
    EXPECT_TRUE(copy.ReadOnly);
}

TEST(GearConfigTest, LoadTypeFromPlateMarkers) {
    EXPECT_EQ(LoadTypeFromPlate("autoload_model"), ELoadType::Model);
    EXPECT_EQ(LoadTypeFromPlate("undefined"), ELoadType::None);
    EXPECT_EQ(LoadTypeFromPlate("46EEK572"), ELoadType::ModelPlate);
    // Only the exact lower-case markers map to Model and None; any other text, the upper-case
    // marker included, is read as a plate.
    EXPECT_EQ(LoadTypeFromPlate("AUTOLOAD_MODEL"), ELoadType::ModelPlate);
}

}  // namespace
