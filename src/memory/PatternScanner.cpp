#include "memory/PatternScanner.h"

#include "platform/Platform.h"
#include "util/Logger.h"

#include <emmintrin.h>
#include <immintrin.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>

namespace Memory {

namespace {

// Approximate share of each byte value in x86-64 machine code, per ten thousand bytes (measured
// once over a large optimised executable; only the order matters). Unlisted bytes are rare.
constexpr std::array<int, 256> MakeCodeByteRanks() {
    std::array<int, 256> rank{};
    for (auto& r : rank)
        r = 12;
    struct Entry {
        std::uint8_t byte;
        int perTenThousand;
    };
    constexpr Entry common[] = {
        {0x00, 1400}, {0xFF, 420}, {0x48, 650}, {0x8B, 480}, {0x89, 260}, {0x0F, 230}, {0xE8, 200},
        {0xCC, 300},  {0x4C, 140}, {0x24, 180}, {0x44, 130}, {0x41, 120}, {0x01, 110}, {0x85, 100},
        {0xC0, 95},   {0x83, 110}, {0x8D, 120}, {0x10, 90},  {0x20, 80},  {0x08, 85},  {0x40, 85},
        {0x74, 75},   {0x75, 60},  {0xEB, 55},  {0x45, 70},  {0x49, 65},  {0x4D, 45},  {0xC3, 45},
        {0x28, 55},   {0x30, 50},  {0x38, 45},  {0x18, 50},  {0x33, 45},  {0xF3, 50},  {0x11, 45},
        {0x02, 50},   {0x04, 50},  {0xC1, 40},  {0xC7, 45},  {0xE9, 40},  {0x80, 40},  {0x3B, 35},
        {0x05, 35},   {0x03, 40},  {0x50, 35},  {0x58, 35},  {0x60, 30},  {0x68, 30},  {0x70, 30},
        {0x78, 30},   {0x84, 35},  {0x90, 35},  {0x8E, 12},  {0x0D, 30},  {0x0C, 30},  {0x06, 30},
        {0x07, 25},   {0x09, 25},  {0x0A, 25},  {0x0E, 20},  {0x14, 25},  {0x15, 25},  {0x1C, 20},
        {0x2B, 20},   {0x31, 25},  {0x39, 25},  {0x5C, 25},  {0x5D, 20},  {0x5E, 20},  {0x5F, 25},
        {0x63, 20},   {0x7C, 25},  {0x7E, 20},  {0x81, 25},  {0x87, 15},  {0x8A, 20},  {0x94, 15},
        {0x95, 15},   {0xB6, 25},  {0xB7, 20},  {0xBE, 15},  {0xC2, 20},  {0xC6, 25},  {0xC8, 20},
        {0xD0, 25},   {0xD8, 20},  {0xE0, 20},  {0xF0, 20},  {0xF8, 25},  {0xFE, 25},  {0x57, 20},
        {0x66, 25},   {0x59, 15},  {0x2F, 15},
    };
    for (const auto& e : common)
        rank[e.byte] = e.perTenThousand;
    // Never anchor on these while any other fixed byte is there.
    for (const std::uint8_t banned : {0x00, 0xFF, 0x48, 0x8B, 0x89, 0x0F, 0xE8, 0xCC})
        rank[banned] += 100000;
    return rank;
}

constexpr std::array<int, 256> kCodeByteRanks = MakeCodeByteRanks();

// A byte's estimated share of code per ten thousand, without the never-anchor penalty.
double CodeByteShare(std::uint8_t byte) {
    const int rank = kCodeByteRanks[byte];
    return rank >= 100000 ? rank - 100000 : rank;
}

// AVX2 and SSSE3 are used only where the processor (and for AVX2 the OS) offers them, in functions
// compiled for them alone (the DLL's baseline stays SSE2). The AVX2 ones keep every 256-bit value
// in registers: on Win64 the stack is only 16-byte aligned and an aligned spill of a 256-bit local
// would fault.
VectorLevel DetectVectorLevel() {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        return VectorLevel::Avx2;
    return __builtin_cpu_supports("ssse3") ? VectorLevel::Ssse3 : VectorLevel::Sse2;
}

// Read before its initialiser has run (from another static initialiser) it is SSE2.
VectorLevel vectorLevel = DetectVectorLevel();

// First p from `p` up to `limit` (stepping by 128) whose 128 starts may hold a candidate, that is
// both anchor bytes in place; past `limit` when none does. Reads up to limit + max(a1, a2) + 127.
__attribute__((target("avx2"))) const std::uint8_t* SkipToCandidatesWide(const std::uint8_t* p,
                                                                          const std::uint8_t* limit,
                                                                          std::size_t a1, std::size_t a2,
                                                                          std::uint8_t b1, std::uint8_t b2) {
    const __m256i want1 = _mm256_set1_epi8(static_cast<char>(b1));
    const __m256i want2 = _mm256_set1_epi8(static_cast<char>(b2));
    const __m256i zero = _mm256_setzero_si256();
    // Zero where both anchors match; the unsigned minimum of four is zero if any is. Macros, not
    // functions: a 256-bit argument would be passed through the stack on Win64.
#define KESTROVA_ANCHOR_DIFF(offset)                                                                       \
    _mm256_or_si256(                                                                                       \
        _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + (offset) + a1)), want1), \
        _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + (offset) + a2)), want2))
#define KESTROVA_QUARTER(offset)                                                                           \
    _mm256_min_epu8(_mm256_min_epu8(KESTROVA_ANCHOR_DIFF(offset), KESTROVA_ANCHOR_DIFF((offset) + 32)),    \
                    _mm256_min_epu8(KESTROVA_ANCHOR_DIFF((offset) + 64), KESTROVA_ANCHOR_DIFF((offset) + 96)))
#define KESTROVA_ANY_ZERO(value) (_mm256_movemask_epi8(_mm256_cmpeq_epi8((value), zero)) != 0)
    // Four 128-byte quarters a step while they fit: one branch per 512 bytes keeps more loads in
    // flight, which is what a scan from memory needs to run at the memory's speed.
    for (; limit - p >= 384; p += 512) {
        const __m256i q0 = KESTROVA_QUARTER(0);
        const __m256i q1 = KESTROVA_QUARTER(128);
        const __m256i q2 = KESTROVA_QUARTER(256);
        const __m256i q3 = KESTROVA_QUARTER(384);
        if (KESTROVA_ANY_ZERO(_mm256_min_epu8(_mm256_min_epu8(q0, q1), _mm256_min_epu8(q2, q3)))) {
            // The first quarter that may hold a candidate.
            if (KESTROVA_ANY_ZERO(q0))
                return p;
            if (KESTROVA_ANY_ZERO(q1))
                return p + 128;
            return KESTROVA_ANY_ZERO(q2) ? p + 256 : p + 384;
        }
    }
    for (; p <= limit; p += 128) {
        if (KESTROVA_ANY_ZERO(KESTROVA_QUARTER(0)))
            return p;
    }
#undef KESTROVA_ANY_ZERO
#undef KESTROVA_QUARTER
#undef KESTROVA_ANCHOR_DIFF
    return p;
}

// The low 8 bits of a token of hexadecimal digits; nullopt for any other token.
std::optional<std::uint8_t> ByteFromToken(std::string_view token) {
    unsigned value = 0;
    for (const char c : token) {
        unsigned digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            return std::nullopt;
        value = ((value << 4) | digit) & 0xFFu;
    }
    return static_cast<std::uint8_t>(value);
}

}  // namespace

int CodeByteRank(std::uint8_t byte) { return kCodeByteRanks[byte]; }

VectorLevel SetVectorLevel(VectorLevel highest) {
    vectorLevel = std::min(highest, DetectVectorLevel());
    return vectorLevel;
}

VectorLevel CurrentVectorLevel() { return vectorLevel; }

CompiledPattern CompiledPattern::FromText(std::string_view text) {
    CompiledPattern pattern;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t space = text.find(' ', pos);
        const std::size_t stop = space == std::string_view::npos ? text.size() : space;
        const std::string_view token = text.substr(pos, stop - pos);
        pos = stop + 1;
        if (token.empty())
            continue;
        if (token == "?" || token == "??") {
            pattern.bytes_.push_back(0);
            pattern.mask_.push_back(0x00);
        } else if (const auto byte = ByteFromToken(token)) {
            pattern.bytes_.push_back(*byte);
            pattern.mask_.push_back(0xFF);
        } else {
            logger.Write(ERROR, "[Memory] Bad byte pattern: {}", text);
            CompiledPattern bad;
            bad.valid_ = false;
            return bad;
        }
    }
    pattern.Prepare();
    return pattern;
}

CompiledPattern CompiledPattern::FromBytes(const char* bytes, const char* mask) {
    CompiledPattern pattern;
    if (bytes && mask) {
        for (std::size_t i = 0; mask[i] != '\0'; ++i) {
            const bool fixed = mask[i] == 'x';
            pattern.bytes_.push_back(fixed ? static_cast<std::uint8_t>(bytes[i]) : 0);
            pattern.mask_.push_back(fixed ? 0xFF : 0x00);
        }
    }
    pattern.Prepare();
    return pattern;
}

void CompiledPattern::Prepare() {
    fixed_.clear();
    for (std::size_t i = 0; i < mask_.size(); ++i) {
        if (mask_[i])
            fixed_.push_back(i);
    }
    if (fixed_.empty())
        return;
    std::vector<std::size_t> byRarity = fixed_;
    std::stable_sort(byRarity.begin(), byRarity.end(), [this](std::size_t a, std::size_t b) {
        return kCodeByteRanks[bytes_[a]] < kCodeByteRanks[bytes_[b]];
    });
    anchor1_ = byRarity[0];
    anchor2_ = byRarity.size() > 1 ? byRarity[1] : byRarity[0];
    // The second anchor filters best when it holds a different byte value from the first.
    for (std::size_t i = 1; i < byRarity.size(); ++i) {
        if (bytes_[byRarity[i]] != bytes_[anchor1_]) {
            anchor2_ = byRarity[i];
            break;
        }
    }
    // The neighbouring pair least likely in code: the product of the two bytes' shares, a wildcard
    // (or the position past a one-byte pattern) counting as certain. Ties keep the first.
    auto share = [this](std::size_t i) -> double {
        return i < mask_.size() && mask_[i] ? CodeByteShare(bytes_[i]) : 10000.0;
    };
    double best = share(0) * share(1);
    for (std::size_t i = 1; i + 1 < bytes_.size(); ++i) {
        if (const double likelihood = share(i) * share(i + 1); likelihood < best) {
            best = likelihood;
            pair_ = i;
        }
    }
}

bool CompiledPattern::Matches(const std::uint8_t* at) const {
    const std::size_t length = bytes_.size();
    std::size_t i = 0;
    // One masked compare per 16 bytes; a last partial block is compared byte by byte, so nothing
    // past the pattern's end (perhaps the end of the image) is read.
    for (; i + 16 <= length; i += 16) {
        const __m128i memory = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + i));
        const __m128i wanted = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes_.data() + i));
        const __m128i mask = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask_.data() + i));
        const __m128i diff = _mm_and_si128(_mm_xor_si128(memory, wanted), mask);
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(diff, _mm_setzero_si128())) != 0xFFFF)
            return false;
    }
    for (; i < length; ++i) {
        if ((at[i] ^ bytes_[i]) & mask_[i])
            return false;
    }
    return true;
}

const std::uint8_t* CompiledPattern::FindScalar(const std::uint8_t* first, const std::uint8_t* last) const {
    const std::uint8_t b1 = bytes_[anchor1_];
    for (const std::uint8_t* at = first; at <= last; ++at) {
        if (at[anchor1_] == b1 && Matches(at))
            return at;
    }
    return nullptr;
}

const std::uint8_t* CompiledPattern::Find(const std::uint8_t* first, const std::uint8_t* lastStart,
                                          const std::uint8_t* end) const {
    const std::size_t length = bytes_.size();
    if (!valid_ || !first || first >= lastStart || end < first || static_cast<std::size_t>(end - first) < length)
        return nullptr;
    // Highest start whose pattern still ends inside the range.
    const std::uint8_t* last = std::min(lastStart - 1, end - length);
    if (last < first)
        return nullptr;
    if (fixed_.empty())
        return first;

    const std::size_t a1 = anchor1_;
    const std::size_t a2 = anchor2_;
    const std::size_t farthest = std::max(a1, a2);
    const __m128i want1 = _mm_set1_epi8(static_cast<char>(bytes_[a1]));
    const __m128i want2 = _mm_set1_epi8(static_cast<char>(bytes_[a2]));

    const std::uint8_t* at = first;
    // The highest block start whose anchor loads (`blockBytes` from it) end inside the range;
    // null when there is none.
    auto blockLimit = [&](std::size_t blockBytes) -> const std::uint8_t* {
        if (static_cast<std::size_t>(end - first) < farthest + blockBytes)
            return nullptr;
        return std::min(last, end - farthest - blockBytes);
    };
    // Starts of a block beyond `last` are dropped before the full compare.
    auto checkBits = [&](const std::uint8_t* base, unsigned bits) -> const std::uint8_t* {
        while (bits) {
            const std::uint8_t* candidate = base + __builtin_ctz(bits);
            if (candidate > last)
                return nullptr;
            if (Matches(candidate))
                return candidate;
            bits &= bits - 1;
        }
        return nullptr;
    };
    auto filter = [&](const std::uint8_t* p) {
        const __m128i m1 = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + a1)), want1);
        const __m128i m2 = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + a2)), want2);
        return _mm_and_si128(m1, m2);
    };

    if (const std::uint8_t* limit = blockLimit(64); limit && at <= limit) {
        // One unaligned block first, so the first anchor's loads are aligned from there on (an
        // aligned load folds into the compare: fewer instructions per byte while in cache).
        // Starts the two overlap are tested twice, in order, which finds the same lowest match.
        const auto misalignment = reinterpret_cast<std::uintptr_t>(at + a1) & 15u;
        if (misalignment != 0) {
            const auto bits = static_cast<unsigned>(_mm_movemask_epi8(filter(at)));
            if (const std::uint8_t* hit = checkBits(at, bits))
                return hit;
            if (at + 15 >= last)
                return nullptr;
            at += 16 - misalignment;
        }
        // Per start, the two anchor bytes XOR their wanted values, ORed: zero where both match.
        // The unsigned minimum of four blocks is zero only if some start of the 64 may match,
        // which keeps the step to few instructions (the discovery runs it from cache, where the
        // instruction count, not memory, sets the speed).
        auto differences = [&](const std::uint8_t* p) {
            const __m128i d1 = _mm_xor_si128(_mm_load_si128(reinterpret_cast<const __m128i*>(p + a1)), want1);
            const __m128i d2 = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + a2)), want2);
            return _mm_or_si128(d1, d2);
        };
        const __m128i zero = _mm_setzero_si128();
        // With AVX2, runs of blocks without a candidate are skipped 128 bytes at a step; the block
        // where it stops is tested again below, which keeps the lowest match first.
        const bool wide = vectorLevel == VectorLevel::Avx2 && at <= limit && static_cast<std::size_t>(limit - at) >= 64;
        const std::uint8_t* wideLimit = wide ? limit - 64 : nullptr;
        for (; at <= limit; at += 64) {
            if (wide && at <= wideLimit) {
                at = SkipToCandidatesWide(at, wideLimit, a1, a2, bytes_[a1], bytes_[a2]);
                if (at > limit)
                    break;
            }
            const __m128i d0 = differences(at);
            const __m128i d1 = differences(at + 16);
            const __m128i d2 = differences(at + 32);
            const __m128i d3 = differences(at + 48);
            const __m128i least = _mm_min_epu8(_mm_min_epu8(d0, d1), _mm_min_epu8(d2, d3));
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(least, zero)) != 0) {
                const __m128i blocks[4] = {d0, d1, d2, d3};
                for (int b = 0; b < 4; ++b) {
                    const auto bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(blocks[b], zero)));
                    if (const std::uint8_t* hit = checkBits(at + 16 * b, bits))
                        return hit;
                }
                if (at + 63 >= last)
                    return nullptr;
            }
        }
    }
    if (const std::uint8_t* limit = blockLimit(16)) {
        for (; at <= limit; at += 16) {
            const auto bits = static_cast<unsigned>(_mm_movemask_epi8(filter(at)));
            if (const std::uint8_t* hit = checkBits(at, bits))
                return hit;
            if (at + 15 >= last)
                return nullptr;
        }
    }
    return at <= last ? FindScalar(at, last) : nullptr;
}

ImageRange MainModuleImage() {
    const Platform::ModuleRange range = Platform::MainModuleRange();
    const auto* begin = reinterpret_cast<const std::uint8_t*>(range.base);
    if (!begin || range.size == 0)
        return {};
    return {begin, begin + range.size};
}

}  // namespace Memory
