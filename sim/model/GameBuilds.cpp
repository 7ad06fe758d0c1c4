/*
 * Maps a game version number to the four-part file version of its executable, using two tables
 * that are picked by the version's range. Numbers below 1001 index the first table directly, and
 * numbers from 1001 on index the second table after subtracting 1001. Any index outside its table
 * falls back to that table's last row.
 */
#include "GameBuilds.h"

#include <iterator>

namespace sim {

namespace {

// Index = game version: the executables' third and fourth parts (the first two are 1.0).
constexpr std::array<std::array<std::uint16_t, 2>, 103> kLegacy = {{
    {335, 2},  {335, 2},  {350, 1},  {350, 2},  {372, 2},  {372, 2},  {393, 2},  {393, 2},  {393, 4},
    {393, 4},  {463, 1},  {463, 1},  {505, 2},  {505, 2},  {573, 1},  {573, 1},  {617, 1},  {617, 1},
    {678, 1},  {678, 1},  {757, 2},  {757, 2},  {757, 4},  {757, 4},  {791, 2},  {791, 2},  {877, 1},
    {877, 1},  {944, 2},  {944, 2},  {1011, 1}, {1011, 1}, {1032, 1}, {1032, 1}, {1103, 2}, {1103, 2},
    {1180, 2}, {1180, 2}, {1290, 1}, {1290, 1}, {1365, 1}, {1365, 1}, {1493, 0}, {1493, 0}, {1493, 1},
    {1493, 1}, {1604, 0}, {1604, 0}, {1604, 1}, {1604, 1}, {1737, 0}, {1737, 0}, {1737, 6}, {1737, 6},
    {1868, 0}, {1868, 0}, {1868, 1}, {1868, 1}, {1868, 4}, {2060, 0}, {2060, 0}, {2060, 1}, {2060, 1},
    {2189, 0}, {2189, 0}, {2215, 0}, {2215, 0}, {2245, 0}, {2245, 0}, {2372, 0}, {2372, 0}, {2545, 0},
    {2545, 0}, {2612, 1}, {2612, 1}, {2628, 2}, {2628, 2}, {2699, 0}, {2699, 0}, {2699, 16}, {2802, 0},
    {2824, 0}, {2845, 0}, {2944, 0}, {3028, 0}, {3095, 0}, {3179, 0}, {3258, 0}, {3274, 0}, {3323, 0},
    {3337, 0}, {3351, 0}, {3407, 0}, {3411, 0}, {3442, 0}, {3504, 0}, {3521, 0}, {3570, 0}, {3586, 0},
    {3717, 0}, {3751, 0}, {3788, 0}, {3889, 0},
}};

// Index = game version - 1001.
constexpr std::array<std::array<std::uint16_t, 2>, 12> kEnhanced = {{
    {811, 8},   {812, 8},   {813, 11},  {814, 9},   {889, 15},  {889, 19},
    {889, 22},  {1013, 17}, {1013, 29}, {1013, 33}, {1013, 34}, {1158, 13},
}};

// Splits the two tables: versions below this index kLegacy, and versions from it on index
// kEnhanced at gameVersion minus this value.
constexpr int kFirstEnhanced = 1001;

}  // namespace

FileVersion FileVersionOfBuild(int gameVersion) {
    // The index is taken as long long, so a negative version stays negative and fails the bounds
    // test instead of wrapping to a huge size_t.
    const auto pick = [](const auto& table, long long index) {
        const auto& build = index >= 0 && index < static_cast<long long>(std::size(table))
                                ? table[static_cast<std::size_t>(index)]
                                : table.back();
        // The first two parts are always 1 and 0; the table row supplies the third and fourth.
        return FileVersion{1, 0, build[0], build[1]};
    };
    if (gameVersion < kFirstEnhanced)
        return pick(kLegacy, gameVersion);
    // Example: version 1005 gives index 4, which is row {889, 15}, so the result is 1.0.889.15.
    // Version 5000 gives index 3999, which is past the end, so the last row {1158, 13} is used.
    return pick(kEnhanced, static_cast<long long>(gameVersion) - kFirstEnhanced);
}

}  // namespace sim
