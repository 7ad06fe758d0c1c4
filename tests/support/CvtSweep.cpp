/*
 * Drives StepCvt for 300 frames at 60 fps at each of 21 throttles, and folds the bits of every
 * ratio it returns into a 64-bit FNV-1a digest. Each throttle adds one report line.
 */
#include "support/CvtSweep.h"

#include "gearbox/CvtSimulation.h"

#include <bit>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <vector>

std::string CvtSweepReport() {
    constexpr int kFrames = 300;
    constexpr float kDt = 1.0f / 60.0f;
    constexpr float kMaxVelocity = 50.0f;
    const CGearConfig::SCVT cvt{};
    std::string report;
    // The step runs from 0 to 20 inclusive, giving 21 throttles 0.05 apart. For example, step 7
    // gives 0.35.
    for (int step = 0; step <= 20; ++step) {
        const float throttle = static_cast<float>(step) / 20.0f;
        // State and speed start fresh for each throttle, so no line depends on the one before it.
        SCvtState state;
        float speed = 0.0f;
        std::uint64_t digest = 0xcbf29ce484222325ULL;  // FNV-1a over the ratios' bits
        std::uint32_t last = 0;
        for (int frame = 0; frame < kFrames; ++frame) {
            // The car gathers speed with the throttle and loses some to drag: plain float steps.
            speed += kDt * (8.0f * throttle - 0.05f * speed);
            const std::vector<float> wheels(4, speed);
            const auto out = StepCvt(cvt, {kDt, kMaxVelocity, wheels, throttle}, state);
            // An empty result is hashed as all-ones bits, so a frame with no ratio still changes
            // the digest.
            last = out ? std::bit_cast<std::uint32_t>(*out) : 0xffffffffu;
            // Feeds the four bytes lowest first, with one xor-then-multiply step for each byte.
            for (int shift = 0; shift < 32; shift += 8) {
                digest ^= (last >> shift) & 0xffu;
                digest *= 0x100000001b3ULL;
            }
        }
        char line[96];
        std::snprintf(line, sizeof line, "throttle %.2f digest %016" PRIx64 " last %08" PRIx32 "\n",
                      static_cast<double>(throttle), digest, last);
        report += line;
    }
    return report;
}
