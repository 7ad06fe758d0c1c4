#pragma once
// Byte-pattern search over the game executable's image as loaded.
// A match is the lowest address a of the range with a + length <= end where every fixed byte of
// the pattern equals the byte at the same position from a. The search only reads the image.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace Memory {

class CompiledPattern;

// Searches [start, start + size) for each pattern in one pass over the range; each result is that
// pattern's lowest match (null when absent), as if searched alone.
[[nodiscard]] std::vector<const std::uint8_t*> FindAll(const std::uint8_t* start, std::size_t size,
                                                       std::span<const CompiledPattern* const> patterns);

// A pattern ready to search for: bytes with their fixed/wildcard flags, the two rarest fixed
// positions (by x86-64 code byte frequencies) that the vector filter of a single search anchors
// on, and the rarest two neighbouring positions that the one-pass search of many patterns uses.
class CompiledPattern {
public:
    // Text form: tokens separated by spaces; "?" or "??" is a wildcard, any other token is
    // hexadecimal digits (either case) of which the low 8 bits must match. Extra spaces add no
    // token. A token of anything else ("zz", "0x4C", "-1") makes a pattern that matches nothing,
    // and "[Memory] Bad byte pattern: ..." is logged. The one parser of every text pattern.
    [[nodiscard]] static CompiledPattern FromText(std::string_view text);
    // Byte form: `mask` gives the length; 'x' is a fixed byte, any other character a wildcard
    // (whose byte in `bytes` is never read).
    [[nodiscard]] static CompiledPattern FromBytes(const char* bytes, const char* mask);

    [[nodiscard]] std::size_t Length() const { return bytes_.size(); }
    [[nodiscard]] bool Empty() const { return bytes_.empty(); }
    // False for a text pattern with a malformed token: it matches nothing.
    [[nodiscard]] bool Valid() const { return valid_; }

    // Lowest start in [first, lastStart) whose whole pattern lies before `end` and matches; null
    // when none. Reads nothing at or beyond `end`.
    [[nodiscard]] const std::uint8_t* Find(const std::uint8_t* first, const std::uint8_t* lastStart,
                                           const std::uint8_t* end) const;
    // Lowest match in [begin, end); null when none.
    [[nodiscard]] const std::uint8_t* Find(const std::uint8_t* begin, const std::uint8_t* end) const {
        return Find(begin, end, end);
    }

private:
    friend std::vector<const std::uint8_t*> FindAll(const std::uint8_t*, std::size_t,
                                                    std::span<const CompiledPattern* const>);
    void Prepare();
    [[nodiscard]] bool Matches(const std::uint8_t* at) const;
    [[nodiscard]] const std::uint8_t* FindScalar(const std::uint8_t* first, const std::uint8_t* last) const;

    std::vector<std::uint8_t> bytes_;  // wildcard positions hold 0
    std::vector<std::uint8_t> mask_;   // 0xFF fixed, 0x00 wildcard
    std::vector<std::size_t> fixed_;   // positions of the fixed bytes
    std::size_t anchor1_ = 0;          // rarest fixed position
    std::size_t anchor2_ = 0;          // second rarest (== anchor1_ with a single fixed byte)
    std::size_t pair_ = 0;             // first of the two neighbouring positions least likely in code
    bool valid_ = true;
};

// Frequency rank of a byte in x86-64 code (higher is more common); 00 FF 48 8B 89 0F E8 CC rank
// above all others, so they are anchored on only when a pattern has no other fixed byte.
[[nodiscard]] int CodeByteRank(std::uint8_t byte);

// The widest vector instructions the search may use. SSE2 is every 64-bit processor's; SSSE3's
// byte shuffle lets one pass test every pattern at once; AVX2 does the same 32 bytes at a time.
enum class VectorLevel { Sse2, Ssse3, Avx2 };
// Sets the highest level the search may use (by default the processor's highest); the level in
// force is the lower of it and what the processor has, and is returned (tests compare the paths).
VectorLevel SetVectorLevel(VectorLevel highest);
[[nodiscard]] VectorLevel CurrentVectorLevel();

// The game executable's image as loaded, [begin, end); both null when the module is unknown.
struct ImageRange {
    const std::uint8_t* begin = nullptr;
    const std::uint8_t* end = nullptr;
    [[nodiscard]] std::size_t Size() const { return static_cast<std::size_t>(end - begin); }
};
[[nodiscard]] ImageRange MainModuleImage();

}  // namespace Memory
