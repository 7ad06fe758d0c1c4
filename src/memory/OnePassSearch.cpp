// The search of many patterns in one pass over an image: a filter on one pair of neighbouring
// bytes of every pattern at once, each place it fires verified against the patterns it names.
#include "memory/PatternScanner.h"

#include <emmintrin.h>
#include <immintrin.h>
#include <tmmintrin.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace Memory {

namespace {

// Up to eight groups of patterns, one bit each. For each of the pair's two positions, a byte
// belongs to a group when the group's bit is set both in the row of its low four bits and in the
// row of its high four bits; a wildcard position sets the bit in every row. With one pattern a
// group this is exact; with more (over eight patterns) it lets through a few more places, which the
// full compare turns away.
struct PairTables {
    alignas(16) std::uint8_t low0[16];
    alignas(16) std::uint8_t high0[16];
    alignas(16) std::uint8_t low1[16];
    alignas(16) std::uint8_t high1[16];
};

struct OpenPattern {
    std::size_t index;  // into the caller's patterns
    std::uint8_t group;
};

// One place of the pair filter, 16 bytes: a nonzero byte j names the groups whose pair may sit at
// p + j. A macro, not a function, so the same text serves both widths and no vector is passed.
#define KESTROVA_PAIR_GROUPS(load, shuffle, andv, srli, p)                                                   \
    andv(andv(shuffle(low0, andv(load(p), nibble)), shuffle(high0, andv(srli(load(p), 4), nibble))),        \
         andv(shuffle(low1, andv(load((p) + 1), nibble)), shuffle(high1, andv(srli(load((p) + 1), 4), nibble))))

inline __m128i Load16(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// First block start p from `p` up to `limit` (stepping by 64) whose 64 places may hold a pair, with
// the groups of each place written to `groups`; past `limit` when none does. Reads up to limit + 64.
__attribute__((target("ssse3"))) const std::uint8_t* NextPairsNarrow(const std::uint8_t* p, const std::uint8_t* limit,
                                                                     const PairTables& t, std::uint8_t* groups) {
    const __m128i nibble = _mm_set1_epi8(0x0F);
    const __m128i low0 = _mm_load_si128(reinterpret_cast<const __m128i*>(t.low0));
    const __m128i high0 = _mm_load_si128(reinterpret_cast<const __m128i*>(t.high0));
    const __m128i low1 = _mm_load_si128(reinterpret_cast<const __m128i*>(t.low1));
    const __m128i high1 = _mm_load_si128(reinterpret_cast<const __m128i*>(t.high1));
    const __m128i zero = _mm_setzero_si128();
    for (; p <= limit; p += 64) {
        const __m128i g0 = KESTROVA_PAIR_GROUPS(Load16, _mm_shuffle_epi8, _mm_and_si128, _mm_srli_epi16, p);
        const __m128i g1 = KESTROVA_PAIR_GROUPS(Load16, _mm_shuffle_epi8, _mm_and_si128, _mm_srli_epi16, p + 16);
        const __m128i g2 = KESTROVA_PAIR_GROUPS(Load16, _mm_shuffle_epi8, _mm_and_si128, _mm_srli_epi16, p + 32);
        const __m128i g3 = KESTROVA_PAIR_GROUPS(Load16, _mm_shuffle_epi8, _mm_and_si128, _mm_srli_epi16, p + 48);
        const __m128i any = _mm_or_si128(_mm_or_si128(g0, g1), _mm_or_si128(g2, g3));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(any, zero)) != 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(groups), g0);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(groups + 16), g1);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(groups + 32), g2);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(groups + 48), g3);
            return p;
        }
    }
    return p;
}

// The same, 128 places a step with AVX2 (the byte shuffle works within each 16-byte half, so the
// tables are in both halves). Reads up to limit + 128.
#define KESTROVA_LOAD32(p) _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))
__attribute__((target("avx2"))) const std::uint8_t* NextPairsWide(const std::uint8_t* p, const std::uint8_t* limit,
                                                                  const PairTables& t, std::uint8_t* groups) {
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i low0 = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(t.low0)));
    const __m256i high0 = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(t.high0)));
    const __m256i low1 = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(t.low1)));
    const __m256i high1 = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(t.high1)));
    for (; p <= limit; p += 128) {
        const __m256i g0 =
            KESTROVA_PAIR_GROUPS(KESTROVA_LOAD32, _mm256_shuffle_epi8, _mm256_and_si256, _mm256_srli_epi16, p);
        const __m256i g1 =
            KESTROVA_PAIR_GROUPS(KESTROVA_LOAD32, _mm256_shuffle_epi8, _mm256_and_si256, _mm256_srli_epi16, p + 32);
        const __m256i g2 =
            KESTROVA_PAIR_GROUPS(KESTROVA_LOAD32, _mm256_shuffle_epi8, _mm256_and_si256, _mm256_srli_epi16, p + 64);
        const __m256i g3 =
            KESTROVA_PAIR_GROUPS(KESTROVA_LOAD32, _mm256_shuffle_epi8, _mm256_and_si256, _mm256_srli_epi16, p + 96);
        const __m256i any = _mm256_or_si256(_mm256_or_si256(g0, g1), _mm256_or_si256(g2, g3));
        if (!_mm256_testz_si256(any, any)) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(groups), g0);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(groups + 32), g1);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(groups + 64), g2);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(groups + 96), g3);
            return p;
        }
    }
    return p;
}
#undef KESTROVA_LOAD32
#undef KESTROVA_PAIR_GROUPS

// Without the byte shuffle, each open pattern's pair is compared as it is: its two bytes, each
// repeated across a vector. Up to kMost patterns, each with a pair of two fixed bytes; with more
// open patterns, or a wildcard in a pair, the patterns are searched one by one instead.
struct PlainPairs {
    static constexpr std::size_t kMost = 8;
    std::size_t count = 0;
    __m128i first[kMost];
    __m128i second[kMost];
};

// The same as NextPairsNarrow with SSE2 alone, for `N` patterns (a constant, so the compares are
// laid out one after the other): 16 places at a time, a place where any pair sits marked for every
// group (0xFF); the full compare sorts out which pattern it is. Reads up to limit + 64.
template <std::size_t N>
const std::uint8_t* NextPairsPlain(const std::uint8_t* p, const std::uint8_t* limit, const PlainPairs& pairs,
                                   std::uint8_t* groups) {
    for (; p <= limit; p += 64) {
        // The 64 places' bytes stay in registers while each pair in turn is compared with them.
        __m128i at0[4];
        __m128i at1[4];
        __m128i hits[4];
        for (int k = 0; k < 4; ++k) {
            at0[k] = Load16(p + 16 * k);
            at1[k] = Load16(p + 16 * k + 1);
            hits[k] = _mm_setzero_si128();
        }
        for (std::size_t i = 0; i < N; ++i) {
            const __m128i first = pairs.first[i];
            const __m128i second = pairs.second[i];
            for (int k = 0; k < 4; ++k)
                hits[k] = _mm_or_si128(hits[k],
                                       _mm_and_si128(_mm_cmpeq_epi8(at0[k], first), _mm_cmpeq_epi8(at1[k], second)));
        }
        const __m128i any = _mm_or_si128(_mm_or_si128(hits[0], hits[1]), _mm_or_si128(hits[2], hits[3]));
        if (_mm_movemask_epi8(any) != 0) {
            for (int k = 0; k < 4; ++k)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(groups + 16 * k), hits[k]);
            return p;
        }
    }
    return p;
}

// NextPairsPlain for as many patterns as `pairs` holds (1 to PlainPairs::kMost).
template <std::size_t... N>
const std::uint8_t* NextPairsPlainOf(const std::uint8_t* p, const std::uint8_t* limit, const PlainPairs& pairs,
                                     std::uint8_t* groups, std::index_sequence<N...>) {
    using Step = const std::uint8_t* (*)(const std::uint8_t*, const std::uint8_t*, const PlainPairs&, std::uint8_t*);
    static constexpr Step kSteps[] = {&NextPairsPlain<N + 1>...};
    return kSteps[pairs.count - 1](p, limit, pairs, groups);
}

}  // namespace

std::vector<const std::uint8_t*> FindAll(const std::uint8_t* start, std::size_t size,
                                         std::span<const CompiledPattern* const> patterns) {
    std::vector<const std::uint8_t*> found(patterns.size(), nullptr);
    if (!start || size == 0)
        return found;
    const std::uint8_t* end = start + size;
    std::vector<OpenPattern> open;
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        const CompiledPattern* pattern = patterns[i];
        if (!pattern || !pattern->valid_ || pattern->Length() > size)
            continue;
        if (pattern->fixed_.empty())
            found[i] = start;  // only wildcards: the first start
        else
            open.push_back({i, 0});
    }

    // The first place not yet filtered: every match whose pair starts before it has been found.
    const std::uint8_t* next = start;
    const VectorLevel level = CurrentVectorLevel();
    const std::size_t block = level == VectorLevel::Avx2 ? 128 : 64;
    if (size > block) {
        const std::uint8_t* limit = end - block - 1;  // the pair's second byte is read one further
        PairTables tables{};
        // Without the byte shuffle, the pairs compared as they are; none (count 0) when more
        // patterns are open than it takes or a pair holds a wildcard: those are searched alone.
        PlainPairs plainPairs;
        auto fill = [&] {
            tables = PairTables{};
            plainPairs.count = open.size() <= PlainPairs::kMost ? open.size() : 0;
            for (std::size_t k = 0; k < open.size(); ++k) {
                const CompiledPattern& pattern = *patterns[open[k].index];
                const auto group = static_cast<std::uint8_t>(1u << (k % 8));
                open[k].group = group;
                std::uint8_t* low[2] = {tables.low0, tables.low1};
                std::uint8_t* high[2] = {tables.high0, tables.high1};
                for (std::size_t j = 0; j < 2; ++j) {
                    const std::size_t at = pattern.pair_ + j;
                    if (at < pattern.Length() && pattern.mask_[at]) {
                        low[j][pattern.bytes_[at] & 0x0F] |= group;
                        high[j][pattern.bytes_[at] >> 4] |= group;
                    } else {
                        for (std::size_t n = 0; n < 16; ++n) {
                            low[j][n] |= group;
                            high[j][n] |= group;
                        }
                        plainPairs.count = 0;
                    }
                }
                if (k < PlainPairs::kMost && pattern.pair_ + 1 < pattern.Length()) {
                    plainPairs.first[k] = _mm_set1_epi8(static_cast<char>(pattern.bytes_[pattern.pair_]));
                    plainPairs.second[k] = _mm_set1_epi8(static_cast<char>(pattern.bytes_[pattern.pair_ + 1]));
                }
            }
        };
        fill();
        std::uint8_t groups[128];
        while (!open.empty() && next <= limit && (level != VectorLevel::Sse2 || plainPairs.count > 0)) {
            const std::uint8_t* p =
                level == VectorLevel::Avx2    ? NextPairsWide(next, limit, tables, groups)
                : level == VectorLevel::Ssse3 ? NextPairsNarrow(next, limit, tables, groups)
                                              : NextPairsPlainOf(next, limit, plainPairs, groups,
                                                                 std::make_index_sequence<PlainPairs::kMost>());
            if (p > limit) {
                next = p;
                break;
            }
            bool closed = false;
            for (std::size_t j = 0; j < block; ++j) {
                if (groups[j] == 0)
                    continue;
                const std::uint8_t* pair = p + j;
                for (const OpenPattern& candidate : open) {
                    const CompiledPattern& pattern = *patterns[candidate.index];
                    if (!(groups[j] & candidate.group) || found[candidate.index] ||
                        static_cast<std::size_t>(pair - start) < pattern.pair_)
                        continue;
                    const std::uint8_t* at = pair - pattern.pair_;
                    if (static_cast<std::size_t>(end - at) >= pattern.Length() && pattern.Matches(at)) {
                        found[candidate.index] = at;
                        closed = true;
                    }
                }
            }
            next = p + block;
            if (closed) {
                std::erase_if(open, [&](const OpenPattern& o) { return found[o.index] != nullptr; });
                fill();
            }
        }
    }
    // The rest (a tail shorter than a block, or what SSE2 alone does not filter): each pattern
    // still open is searched alone from where its pair was not yet filtered, chunk by chunk so
    // the chunk stays in the first-level cache while each pattern takes its turn on it.
    constexpr std::size_t kChunkSize = 16 * 1024;
    for (const std::uint8_t* chunk = next; chunk < end && !open.empty();) {
        const std::uint8_t* chunkEnd = static_cast<std::size_t>(end - chunk) > kChunkSize ? chunk + kChunkSize : end;
        for (const OpenPattern& o : open) {
            const CompiledPattern& pattern = *patterns[o.index];
            // A pattern starting in a chunk may run on into the next ones: its compare reads up to
            // `end`. Its first chunk starts back by its pair's place.
            const std::uint8_t* from = chunk;
            if (chunk == next)
                from = static_cast<std::size_t>(next - start) < pattern.pair_ ? start : next - pattern.pair_;
            if (const std::uint8_t* hit = pattern.Find(from, chunkEnd, end))
                found[o.index] = hit;
        }
        std::erase_if(open, [&](const OpenPattern& o) { return found[o.index] != nullptr; });
        chunk = chunkEnd;
    }
    return found;
}

}  // namespace Memory
