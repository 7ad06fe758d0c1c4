// Scans a 128 MiB code-like image for each of the game's patterns, planted in its last 64 KiB and
// absent, each scan paired with a plain read of the same buffer just before it, and the one-pass
// discovery of a version's patterns. Bytes per second are what to compare.
#include "memory/PatternScanner.h"

#include <benchmark/benchmark.h>
#include <emmintrin.h>
#include <immintrin.h>

#include <time.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kTailSize = 64u << 10;

// 128 MiB; KESTROVA_BENCH_IMAGE_MIB makes it smaller for the smoke run under the sanitizers.
std::size_t ImageSize() {
    static const std::size_t size = [] {
        const char* mib = std::getenv("KESTROVA_BENCH_IMAGE_MIB");
        const unsigned long value = mib ? std::strtoul(mib, nullptr, 10) : 0;
        return (value > 0 ? value : 128u) << 20;
    }();
    return size;
}

// A buffer whose byte frequencies look like x86-64 code: the bytes compilers emit most dominate.
std::vector<std::uint8_t>& Image() {
    static std::vector<std::uint8_t> image = [] {
        static const std::uint8_t common[] = {0x00, 0x00, 0x00, 0x48, 0x48, 0x8B, 0x8B, 0x89, 0xFF, 0xFF, 0x0F,
                                              0xE8, 0xCC, 0x4C, 0x24, 0x44, 0x41, 0x85, 0xC0, 0x83, 0x8D, 0x74,
                                              0x01, 0x08, 0x10, 0x20, 0x40, 0x75, 0xEB, 0xC3, 0x45, 0x49};
        std::vector<std::uint8_t> bytes(ImageSize());
        std::mt19937_64 random(42);
        for (std::size_t i = 0; i < bytes.size(); i += 8) {
            std::uint64_t r = random();
            for (std::size_t j = 0; j < 8; ++j, r >>= 8) {
                const auto v = static_cast<std::uint8_t>(r);
                bytes[i + j] = v < 176 ? common[v % sizeof common] : static_cast<std::uint8_t>(v * 37 + j);
            }
        }
        return bytes;
    }();
    return image;
}

struct BenchPattern {
    const char* name;
    const char* text;  // text form; byte-form patterns written out the same way
};

const BenchPattern kPatterns[] = {
    {"entity_call", "41 8b 4c 1c ? e8"},
    {"entity_func", "83 F9 FF 74 64 41 89 C8"},
    {"entity_legacy", "85 ED 74 0F 8B CD E8 ?? ?? ?? ?? 48 8B F8 48 85 C0 74 2E"},
    {"gear", "0F B7 8E ?? ?? 00 00 66 3B 8E ?? ?? 00 00 74 ?? "},
    {"gear_legacy", "48 8D 8F ?? ?? ?? ?? 4C 8B C3 F3 0F 11 7C 24"},
    {"drive_force", "F3 0F 10 8F ?? ?? ?? ?? F3 0F 5E ?? 41 0F 2F ??"},
    {"rpm", "76 03 0F 28 F0 F3 44 0F 10 93"},
    {"handling", "88 90 ? ? ? 00 0F B7 90 ? 00 00 00"},
    {"throttle", "F3 0F 11 BE ?? ?? 00 00 48 8B 86 ?? ?? 00 00 F3 0F 59 B8 ?? 00 00 00 48 89 DA"},
    {"throttle_legacy", "74 0A F3 0F 11 ?? ?? ?? ?? ?? EB 25"},
    {"wheels", "8B 90 ?? ?? 00 00 4C 8B ?? ?? ?? 00 00 48 8B 40 20 48 8B 80 B0 00 00 00 4C 8B ?? F3 0F 11 44 24 30 "},
    {"wheels_legacy", "3B B7 ?? ?? ?? ?? 7D 0D"},
    {"wheel_angvel", "C7 83 ?? ?? 00 00 00 00 00 00 48 89 D9 48 8D 54 24 30 "},
};

// The fixed bytes of a text pattern, wildcards as 0x90.
std::vector<std::uint8_t> Concrete(const char* text) {
    std::vector<std::uint8_t> bytes;
    for (const char* c = text; *c;) {
        while (*c == ' ')
            ++c;
        if (!*c)
            break;
        if (*c == '?') {
            bytes.push_back(0x90);
            while (*c == '?')
                ++c;
        } else {
            bytes.push_back(static_cast<std::uint8_t>(std::strtoul(c, nullptr, 16)));
            c += 2;
        }
    }
    return bytes;
}

// The reference: every byte of the image loaded once, 128 bytes per step into independent sums so
// that nothing but memory sets the speed; with 256-bit loads where the processor has them, as the
// scanner then uses them too.
__attribute__((target("avx2"))) void ReadAllWide(const std::vector<std::uint8_t>& image) {
    __m256i sums[4] = {};
    const auto* p = reinterpret_cast<const __m256i*>(image.data());
    for (std::size_t i = 0; i < image.size() / 32; i += 4) {
        for (int k = 0; k < 4; ++k)
            sums[k] = _mm256_add_epi64(sums[k], _mm256_loadu_si256(p + i + k));
    }
    const __m256i sum = _mm256_add_epi64(_mm256_add_epi64(sums[0], sums[1]), _mm256_add_epi64(sums[2], sums[3]));
    benchmark::DoNotOptimize(_mm256_extract_epi64(sum, 0));
}

void ReadAll(const std::vector<std::uint8_t>& image) {
    __m128i sums[8] = {};
    const auto* p = reinterpret_cast<const __m128i*>(image.data());
    for (std::size_t i = 0; i < image.size() / 16; i += 8) {
        for (int k = 0; k < 8; ++k)
            sums[k] = _mm_add_epi64(sums[k], _mm_loadu_si128(p + i + k));
    }
    for (int k = 1; k < 8; ++k)
        sums[0] = _mm_add_epi64(sums[0], sums[k]);
    benchmark::DoNotOptimize(sums[0]);
}

void ReadImage(const std::vector<std::uint8_t>& image) {
    if (__builtin_cpu_supports("avx2"))
        ReadAllWide(image);
    else
        ReadAll(image);
}

// The plain read a processor of the search's vector level has: 128-bit loads below AVX2.
void ReadImageAt(Memory::VectorLevel level, const std::vector<std::uint8_t>& image) {
    if (level == Memory::VectorLevel::Avx2)
        ReadImage(image);
    else
        ReadAll(image);
}

double ThreadCpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void PlainRead(benchmark::State& state) {
    const auto& image = Image();
    for (auto _ : state)
        ReadImage(image);
    state.counters["avx2"] = __builtin_cpu_supports("avx2") ? 1.0 : 0.0;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
}

void Scan(benchmark::State& state, const BenchPattern& pattern, bool planted) {
    auto& image = Image();
    const auto compiled = Memory::CompiledPattern::FromText(pattern.text);
    const std::vector<std::uint8_t> bytes = Concrete(pattern.text);
    const std::size_t at = image.size() - kTailSize + 1234;
    std::vector<std::uint8_t> saved(image.begin() + static_cast<std::ptrdiff_t>(at),
                                    image.begin() + static_cast<std::ptrdiff_t>(at + bytes.size()));
    if (planted)
        std::memcpy(image.data() + at, bytes.data(), bytes.size());
    // Each scan is paired with a plain read of the image just before it (outside the timing), so
    // the two see the same machine: on a shared machine the memory speed drifts within a run.
    const std::uint8_t* found = nullptr;
    double readSeconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        const double readStart = ThreadCpuSeconds();
        ReadImage(image);
        readSeconds += ThreadCpuSeconds() - readStart;
        state.ResumeTiming();
        found = compiled.Find(image.data(), image.data() + image.size());
        benchmark::DoNotOptimize(found);
    }
    if (readSeconds > 0.0)
        state.counters["paired_read_bytes_per_second"] =
            static_cast<double>(state.iterations()) * static_cast<double>(image.size()) / readSeconds;
    std::memcpy(image.data() + at, saved.data(), saved.size());
    const std::ptrdiff_t offset = found ? found - image.data() : -1;
    state.counters["found_at_MiB"] = found ? static_cast<double>(offset) / (1 << 20) : -1.0;
    if (planted && offset != static_cast<std::ptrdiff_t>(at))
        state.SkipWithError("planted pattern not found where planted");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
}

// One pattern over 16 KiB that stays in the first-level cache: the scanner's compute speed, which
// bounds the one-pass discovery (every pattern takes its turn on each cached chunk).
void ScanInCache(benchmark::State& state, const BenchPattern& pattern) {
    const auto& image = Image();
    const std::size_t size = 16 * 1024;
    const auto compiled = Memory::CompiledPattern::FromText(pattern.text);
    for (auto _ : state) {
        const std::uint8_t* found = compiled.Find(image.data(), image.data() + size);
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

// The whole discovery of one version: its entity pattern and every offset pattern, one pass on the
// calling thread, as the plug-in runs it, over the image with each pattern planted once in its last
// 64 KiB (1 KiB apart) or with none. Each pass is paired with a plain read of the image just before
// it, both in CPU time, the read with the widest loads the level has (128 bits below AVX2). Below
// AVX2: what a processor without it runs (SSSE3), and one without the byte shuffle either (SSE2,
// whose filter compares each pattern's pair on its own, so its cost grows with the number of
// patterns).
void DiscoverAll(benchmark::State& state, std::vector<const char*> texts, bool planted,
                 Memory::VectorLevel level = Memory::VectorLevel::Avx2) {
    const Memory::VectorLevel savedLevel = Memory::CurrentVectorLevel();
    // A processor without the level runs its highest below it (the counter says which).
    const Memory::VectorLevel used = Memory::SetVectorLevel(level);
    state.counters["vector_level"] = static_cast<double>(used);
    auto& image = Image();
    std::vector<Memory::CompiledPattern> compiled;
    for (const char* text : texts)
        compiled.push_back(Memory::CompiledPattern::FromText(text));
    std::vector<const Memory::CompiledPattern*> pointers;
    for (const auto& c : compiled)
        pointers.push_back(&c);
    const std::size_t firstPlant = image.size() - kTailSize + 1234;
    const std::vector<std::uint8_t> saved(image.end() - static_cast<std::ptrdiff_t>(kTailSize), image.end());
    if (planted) {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const std::vector<std::uint8_t> bytes = Concrete(texts[i]);
            std::memcpy(image.data() + firstPlant + i * 1024, bytes.data(), bytes.size());
        }
    }
    std::vector<const std::uint8_t*> found;
    double readSeconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        const double readStart = ThreadCpuSeconds();
        ReadImageAt(used, image);
        readSeconds += ThreadCpuSeconds() - readStart;
        state.ResumeTiming();
        found = Memory::FindAll(image.data(), image.size(), pointers);
        benchmark::DoNotOptimize(found.data());
    }
    if (readSeconds > 0.0)
        state.counters["paired_read_ms"] = readSeconds * 1e3 / static_cast<double>(state.iterations());
    Memory::SetVectorLevel(savedLevel);
    std::memcpy(image.data() + image.size() - kTailSize, saved.data(), saved.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        if (found[i] != (planted ? image.data() + firstPlant + i * 1024 : nullptr))
            state.SkipWithError(planted ? "a planted pattern not found where planted" : "an absent pattern found");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
}

const bool registered = [] {
    benchmark::RegisterBenchmark("PlainRead", PlainRead)->Unit(benchmark::kMillisecond);
    for (const auto& pattern : kPatterns) {
        benchmark::RegisterBenchmark((std::string("FindPattern/") + pattern.name + "/planted").c_str(),
                                     [&pattern](benchmark::State& s) { Scan(s, pattern, true); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("FindPattern/") + pattern.name + "/absent").c_str(),
                                     [&pattern](benchmark::State& s) { Scan(s, pattern, false); })
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("InCache/gear_legacy", [](benchmark::State& s) { ScanInCache(s, kPatterns[4]); });
    benchmark::RegisterBenchmark("InCache/wheels_legacy", [](benchmark::State& s) { ScanInCache(s, kPatterns[11]); });
    const std::vector<const char*> enhanced = {kPatterns[0].text, kPatterns[3].text,  kPatterns[7].text,
                                               kPatterns[8].text, kPatterns[10].text, kPatterns[12].text};
    const std::vector<const char*> legacy = {kPatterns[2].text, kPatterns[4].text, kPatterns[5].text, kPatterns[6].text,
                                             "3C 03 0F 85 ?? ?? ?? ?? 48 8B 41 20 48 8B 88", kPatterns[9].text,
                                             kPatterns[11].text, "45 0F 57 ?? F3 0F 11 ?? ?? ?? 00 00 F3 0F 5C"};
    for (const bool planted : {true, false}) {
        const char* suffix = planted ? "/planted" : "/absent";
        for (const auto& [name, level] : {std::pair{"", Memory::VectorLevel::Avx2},
                                          std::pair{"/ssse3", Memory::VectorLevel::Ssse3},
                                          std::pair{"/sse2", Memory::VectorLevel::Sse2}}) {
            benchmark::RegisterBenchmark((std::string("Discovery/enhanced") + suffix + name).c_str(),
                                         [=](benchmark::State& s) { DiscoverAll(s, enhanced, planted, level); })
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark((std::string("Discovery/legacy") + suffix + name).c_str(),
                                         [=](benchmark::State& s) { DiscoverAll(s, legacy, planted, level); })
                ->Unit(benchmark::kMillisecond);
        }
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
