#include "util/Joaat.h"

#include <gtest/gtest.h>

namespace {

TEST(JoaatTest, MatchesTheGamesModelHashes) {
    const std::vector<std::pair<std::string, std::uint32_t>> vectors = {
        {"", 0u},
        {"adder", 0xB779A091u},
        {"ADDER", 0xB779A091u},  // A to Z fold to lower case
        {"Zentorno", 0xAC5DF515u},
        // Bytes from 0x80 are added as negative values, and are not case-folded.
        {"\xC3\xA9t\xC3\xA9", 0x7FCB4B35u},
        {"\xFF", 0xAE65A494u},
        {"a\x80" "b", 0x3E593F00u},
    };
    for (const auto& [text, hash] : vectors)
        EXPECT_EQ(Joaat(text), hash) << text;
}

}  // namespace
