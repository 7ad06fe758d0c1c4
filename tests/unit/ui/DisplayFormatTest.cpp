// Speeds in the display unit, gear names, the rules for a typed number and the field length of typed text.
#include "ui/Keyboard.h"
#include "ui/Names.h"
#include "ui/Speed.h"

#include <gtest/gtest.h>

#include <cmath>


namespace {

TEST(DisplayFormat, SpeedsInTheChosenUnit) {
    struct Case {
        float mps;
        int unit;
        const char* text;
    };
    const std::vector<Case> cases = {
        {50.0f, 0, "180 kph"}, {50.0f, 1, "112 mph"},  // 111.8468 rounds up
        {50.0f, 2, "112 mph"},                          // any unit but 0 is imperial
        {0.0f, 0, "0 kph"},    {13.9f, 0, "50 kph"},
        {-10.0f, 0, "-36 kph"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatSpeed(c.mps, c.unit), c.text) << c.mps << " unit " << c.unit;
    EXPECT_FLOAT_EQ(SpeedFactor(0), 3.6f);
    EXPECT_FLOAT_EQ(SpeedFactor(1), 2.236936f);
    EXPECT_FLOAT_EQ(ToDisplaySpeed(10.0f, 1), 22.36936f);
}

TEST(DisplayFormat, GearNames) {
    const std::vector<std::pair<std::uint8_t, const char*>> cases = {
        {0, "Reverse"}, {1, "1st"}, {2, "2nd"}, {3, "3rd"}, {4, "4th"}, {10, "10th"}, {11, "11th"}, {21, "21th"}};
    for (const auto& [index, name] : cases)
        EXPECT_EQ(GearName(index), name);
}

TEST(DisplayFormat, TypedNumbers) {
    struct Case {
        const char* text;
        std::optional<float> value;
    };
    const std::vector<Case> cases = {
        {"0", 0.0f},         {"0.0", 0.0f},          {"-3.5", -3.5f},      {"1e2", 100.0f},
        {"2.5abc", 2.5f},    {" \t7", 7.0f},         {"+4", 4.0f},         {"0x1.8p1", 3.0f},
        {"0x10", 16.0f},     {"1e-50", 0.0f},        // underflow to zero over the whole text
        {"0x31p+-45", 49.0f}, {"1e+-5", 1.0f},       // an exponent with two signs is not read
        {"abc", std::nullopt}, {"0x", std::nullopt}, // zero with characters left over
        {"0abc", std::nullopt}, {"--5", std::nullopt}, {" ", std::nullopt}, {".", std::nullopt},
        {"nan", std::nullopt}, {"-nan(1)", std::nullopt},  // a NaN passes every clamp: rejected
        {"-inf", -INFINITY}, {"infinity", INFINITY}, {"1e39", INFINITY},  // clamped by the caller
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseTypedFloat(c.text), c.value) << '"' << c.text << '"';
}

TEST(DisplayFormat, TypedTextWithinTheFieldLength) {
    struct Case {
        std::string text;
        int maxLength;
        std::string kept;
    };
    const std::vector<Case> cases = {
        {"abc", 3, "abc"},
        {"abcd", 3, "abc"},
        {"ab\xc3\xa9z", 3, "ab\xc3\xa9"},        // a two-byte character counts once
        {"a\xe2\x82\xac\xe2\x82\xac", 2, "a\xe2\x82\xac"},  // never split
        {"", 0, ""},
        {"a", 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithinLength(c.text, c.maxLength), c.kept) << c.text;
}

}  // namespace
