// The leading-number reader against what strtof reads in the "C" locale, on texts where the C++
// library's number reader disagrees with it.
#include "util/ParseFloat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(ParseFloatTest, ReadsWhatStrtofReads) {
    const std::string beyondDouble = std::string(360, '9') + "e-46";  // 1e314: overflows double too
    const std::string belowDouble = "0." + std::string(400, '0') + "1e50";
    for (const std::string& text : std::vector<std::string>{beyondDouble, belowDouble, "1e-400", "1e400", "0x1p-2000", "0x1p2000", "0.000e999",
                                   "nan(e)", "nan(ana)(e)e)", "-nan(12_ab)x", "nan(", "nan(a-b)", "nan()", "0x31p+-45", "1e+-5",
                                   "0x1p", "0x1.8p1z", "1e", " +.5e-3q", "infinityx", "0x", "-"}) {
        char* end = nullptr;
        const float expected = std::strtof(text.c_str(), &end);
        const LeadingFloat read = ParseLeadingFloat(text);
        EXPECT_EQ(read.consumed, static_cast<std::size_t>(end - text.c_str())) << '"' << text << '"';
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(read.value)) << '"' << text << '"';
        } else {
            EXPECT_EQ(std::memcmp(&read.value, &expected, sizeof expected), 0) << '"' << text << '"';
        }
    }
}

}  // namespace
