/*
 * Checks the compiled byte-pattern search against a plain reference search, and pins down its text
 * parsing, its edge cases, its anchor-byte ranking and its one-pass search for many patterns.
 * Patterns are held as vectors of ints in which a negative entry is a wildcard. ToText and ToBytes
 * turn one vector into the two input forms CompiledPattern accepts, so both constructors face the
 * same cases. The parameterised suite forces one vector level in SetUp and restores the earlier
 * level in TearDown. The random tests use fixed seeds, so a failing case repeats on every run.
 */
#include "memory/PatternScanner.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Memory::CompiledPattern;

// The straightforward search the scanner must agree with: every start, every position.
const std::uint8_t* ReferenceFind(const std::vector<std::uint8_t>& image, const std::vector<int>& pattern) {
    // A pattern longer than the image has no start at all, e.g. 5 bytes in 4.
    if (pattern.size() > image.size())
        return nullptr;
    // Starts run up to size minus pattern length inclusive, so a match ending on the last byte is
    // tried. Returning at the first match makes the lowest start win.
    for (std::size_t a = 0; a + pattern.size() <= image.size(); ++a) {
        bool match = true;
        // Comparing stops at the first mismatch; a negative entry accepts any byte.
        for (std::size_t i = 0; i < pattern.size() && match; ++i)
            match = pattern[i] < 0 || image[a + i] == pattern[i];
        if (match)
            return image.data() + a;
    }
    return nullptr;
}

// Writes each fixed byte as two lowercase hex digits and each wildcard as "?", each followed by a
// space. For example, {0x4c, -1, 0x02} gives "4c ? 02 ", and the trailing space adds no token.
std::string ToText(const std::vector<int>& pattern) {
    std::string text;
    char token[16];
    for (const int b : pattern) {
        if (b < 0)
            text += "? ";
        else {
            std::snprintf(token, sizeof token, "%02x ", b);
            text += token;
        }
    }
    return text;
}

// Builds the byte-and-mask form: 'x' marks a byte that must match, '?' a wildcard.
void ToBytes(const std::vector<int>& pattern, std::string& bytes, std::string& mask) {
    bytes.clear();
    mask.clear();
    for (const int b : pattern) {
        bytes += static_cast<char>(b < 0 ? 0x5A : b);  // bytes under '?' must be ignored
        mask += b < 0 ? '?' : 'x';
    }
}

// Searches a copy of the image in a buffer of exactly its size, so any read past the end is seen
// by the address sanitizer.
const std::uint8_t* ScannerFind(const std::vector<std::uint8_t>& image, const CompiledPattern& pattern) {
    // Find takes the half-open range [begin, end) and returns a pointer into the image, so it
    // compares directly with ReferenceFind's result.
    return pattern.Find(image.data(), image.data() + image.size());
}

// Runs a check at each vector level the processor has: the SSE2 baseline every processor takes,
// the byte shuffle of SSSE3 and AVX2.
class PatternScannerPathsTest : public testing::TestWithParam<Memory::VectorLevel> {
protected:
    void SetUp() override {
        // SetVectorLevel returns the level it actually set. When that differs from the one asked
        // for, the processor lacks it, and the test is skipped rather than run on a lower path.
        if (Memory::SetVectorLevel(GetParam()) != GetParam())
            GTEST_SKIP() << "this processor does not have the level";
    }
    void TearDown() override { Memory::SetVectorLevel(saved_); }

private:
    // Initialised when the fixture is built, before SetUp changes the level, so TearDown puts back
    // the level that was in force before the test.
    Memory::VectorLevel saved_ = Memory::CurrentVectorLevel();
};

INSTANTIATE_TEST_SUITE_P(Vectors, PatternScannerPathsTest,
                         testing::Values(Memory::VectorLevel::Sse2, Memory::VectorLevel::Ssse3, Memory::VectorLevel::Avx2),
                         [](const testing::TestParamInfo<Memory::VectorLevel>& info) {
                             // Names each instance after its level, so a failure shows which path
                             // it came from.
                             return info.param == Memory::VectorLevel::Avx2    ? "Avx2"
                                    : info.param == Memory::VectorLevel::Ssse3 ? "Ssse3"
                                                                               : "Sse2";
                         });

TEST_P(PatternScannerPathsTest, AgreesWithReferenceOnRandomImages) {
    std::mt19937 random(12345);
    // Images over a small alphabet give many near matches; the pattern is often cut from the image.
    // Longer images let the wide skip run over many blocks before a match near the end.
    for (int round = 0; round < 3000; ++round) {
        // Even rounds draw up to 599 bytes and odd rounds up to 3999; a size of 0 gives an empty
        // image.
        const std::size_t size = random() % (round % 2 == 0 ? 600 : 4000);
        // Rounds cycle through 2, 4 and 256 byte values above 0xA0. An alphabet of 2 gives only
        // 0xA0 and 0xA1, so near matches are frequent.
        const int alphabet = round % 3 == 0 ? 2 : round % 3 == 1 ? 4 : 256;
        std::vector<std::uint8_t> image(size);
        for (auto& b : image)
            b = static_cast<std::uint8_t>(0xA0 + random() % alphabet);
        const std::size_t length = 1 + random() % 40;
        std::vector<int> pattern(length);
        // A cut is only made when the image can hold the pattern. A cut pattern always matches at
        // `from`, since its wildcards accept the image's bytes there.
        const bool cut = size >= length && random() % 2 == 0;
        const std::size_t from = cut ? random() % (size - length + 1) : 0;
        for (std::size_t i = 0; i < length; ++i) {
            const bool wildcard = random() % 4 == 0;
            // One position in four is a wildcard. The & 0xFF wraps drawn values the same way the
            // uint8_t image does, so drawn bytes can occur in the image.
            pattern[i] = wildcard ? -1 : cut ? image[from + i] : static_cast<int>((0xA0 + random() % alphabet) & 0xFF);
        }
        std::string bytes, mask;
        ToBytes(pattern, bytes, mask);
        const std::uint8_t* expected = ReferenceFind(image, pattern);
        SCOPED_TRACE(ToText(pattern) + " in " + std::to_string(size) + " bytes");
        // The text form and the byte-and-mask form must each give the reference's pointer, or null
        // for none.
        ASSERT_EQ(ScannerFind(image, CompiledPattern::FromText(ToText(pattern))), expected);
        ASSERT_EQ(ScannerFind(image, CompiledPattern::FromBytes(bytes.c_str(), mask.c_str())), expected);
        // Starts limited to [begin, lastStart), the pattern still read up to the end.
        const std::uint8_t* lastStart = image.data() + (size ? random() % (size + 1) : 0);
        // Because the reference returns the lowest start, a reference match at or after lastStart
        // means no start before lastStart exists, and the expected result is null.
        ASSERT_EQ(CompiledPattern::FromText(ToText(pattern)).Find(image.data(), lastStart, image.data() + size),
                  expected && expected < lastStart ? expected : nullptr);
    }
}

TEST(PatternScannerTest, EdgeCases) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> image;
        const char* pattern;
        int expected;  // offset, -1 for none
    };
    // AA BB CC occurs only at 997, reached after the search has passed many blocks of AA.
    std::vector<std::uint8_t> large(1000, 0xAA);
    large[998] = 0xBB;
    large[999] = 0xCC;
    const Case cases[] = {
        {"overlapping prefix", {0xAA, 0xAA, 0xAA, 0xBB}, "AA AA BB", 1},
        {"two occurrences: the lower", {0x01, 0x4C, 0x02, 0x4c, 0x02}, "4c 02", 1},
        {"either letter case", {0x00, 0xAB, 0xCD}, "aB Cd", 1},
        {"? and ?? are the same", {0x10, 0x11, 0x12, 0x13}, "11 ? ?? 13", -1},
        {"? and ?? match any byte", {0x10, 0x11, 0x12, 0x13, 0x14}, "11 ? ?? 14", 1},
        {"trailing space adds no token", {0x01, 0x02}, "01 02 ", 0},
        {"a match running past the end is none", {0x00, 0x01, 0x02}, "01 02 03", -1},
        {"a match ending exactly at the end", {0x00, 0x01, 0x02}, "01 02", 1},
        {"all wildcards but one, at the end", {0x00, 0x00, 0x00, 0x00, 0x07, 0x00}, "? ? 07 ?", 2},
        {"all wildcards but one, rare byte late", {0x07, 0x00, 0x00, 0x00, 0x00}, "?? ?? ?? 07", -1},
        {"only wildcards: the first start", {0x00, 0x01, 0x02}, "? ?", 0},
        {"only common bytes", {0x00, 0x48, 0x8B, 0x48, 0x8B, 0x05}, "48 8B 05", 3},
        {"low 8 bits of a wide token", {0x00, 0x34}, "1234", 1},
        {"long image, match in its last bytes", large, "AA BB CC", 997},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint8_t* found = CompiledPattern::FromText(c.pattern).Find(c.image.data(), c.image.data() + c.image.size());
        EXPECT_EQ(found, c.expected < 0 ? nullptr : c.image.data() + c.expected);
    }
}

TEST(PatternScannerTest, AMalformedTokenMakesAPatternThatMatchesNothing) {
    test::LogCapture log;
    // Zeros everywhere: a token read as a fixed 00 byte would match at once.
    const std::vector<std::uint8_t> image(64, 0x00);
    for (const char* text : {"zz", "0x", "G1", "00 zz", "0x00", "00 -1", "+00", "???", "00\t00", "00,00"}) {
        SCOPED_TRACE(text);
        const CompiledPattern pattern = CompiledPattern::FromText(text);
        EXPECT_FALSE(pattern.Valid());
        EXPECT_EQ(pattern.Find(image.data(), image.data() + image.size()), nullptr);
        const CompiledPattern* all[] = {&pattern};
        // FindAll returns one slot per pattern, in order, and an invalid pattern's slot is null.
        EXPECT_EQ(Memory::FindAll(image.data(), image.size(), all)[0], nullptr);
        // Take returns and clears the captured lines, so each pass sees only its own line.
        EXPECT_EQ(log.Take(), (std::vector<test::LogLine>{{"ERROR", std::string("[Memory] Bad byte pattern: ") + text}}));
    }
    EXPECT_TRUE(CompiledPattern::FromText(" 00  ?? 1FF ").Valid()) << "spaces, wildcards, wide tokens";
    EXPECT_TRUE(log.Take().empty());
}

TEST(PatternScannerTest, NeverAnchorsOnCommonBytesWhenARarerOneIsThere) {
    // Each listed byte must have a greater rank than 0x4C.
    for (const int common : {0x00, 0xFF, 0x48, 0x8B, 0x89, 0x0F, 0xE8, 0xCC})
        EXPECT_GT(Memory::CodeByteRank(static_cast<std::uint8_t>(common)), Memory::CodeByteRank(0x4C)) << common;
}

TEST_P(PatternScannerPathsTest, OnePassFindsTheSameAsSeparateSearches) {
    std::mt19937 random(777);
    for (int round = 0; round < 120; ++round) {
        // Long images cross many chunks and filter blocks; short ones are all tail. Matches straddle
        // block and chunk borders, lie at the very start and end; more than eight patterns share
        // the filter's groups.
        const std::size_t size = round % 4 == 0 ? random() % 300 : 20'000 + random() % 200'000;
        std::vector<std::uint8_t> image(size);
        for (auto& b : image)
            b = static_cast<std::uint8_t>(random() % 8);
        std::vector<CompiledPattern> patterns;
        const int count = 1 + static_cast<int>(random() % 12);
        for (int p = 0; p < count; ++p) {
            std::vector<int> pattern(1 + random() % 14);
            // Pattern 0, and any pattern longer than the image, becomes eight 0x99 bytes. These
            // can never occur in an image whose bytes are below 8, which is why slot 0 must come
            // back null.
            if (p == 0 || pattern.size() > size) {
                pattern.assign(8, 0x99);  // absent
            } else {
                const std::size_t last = size - pattern.size();
                // Pattern 1 is cut at offset 0 and pattern 2 at the last possible start; the
                // others are cut at random starts.
                const std::size_t at = p == 1 ? 0 : p == 2 ? last : random() % (last + 1);
                for (std::size_t i = 0; i < pattern.size(); ++i)
                    pattern[i] = random() % 5 == 0 ? -1 : image[at + i];
            }
            patterns.push_back(CompiledPattern::FromText(ToText(pattern)));
        }
        // patterns is not resized after this point, so the pointers into it stay valid during
        // FindAll.
        std::vector<const CompiledPattern*> pointers;
        for (const auto& p : patterns)
            pointers.push_back(&p);
        const auto found = Memory::FindAll(image.data(), image.size(), pointers);
        for (std::size_t p = 0; p < patterns.size(); ++p)
            ASSERT_EQ(found[p], ScannerFind(image, patterns[p])) << round << " " << p;
        EXPECT_EQ(found[0], nullptr);
    }
}

}  // namespace

