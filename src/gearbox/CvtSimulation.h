#pragma once
// One step of the simulated continuously variable transmission, as a pure function over the
// controller's two state values, so it can be tested and fuzzed without a vehicle.
#include "gearbox/GearConfig.h"

#include <optional>
#include <span>

// The engine's speed at idle as a share of its maximum, the lowest the game lets it turn.
inline constexpr float kIdleEngineShare = 0.2f;

struct SCvtInputs {
    float dt = 0.0f;        // duration of the last frame, seconds
    float vMax = 0.0f;      // drive maximum flat velocity, m/s
    std::span<const float> wheelSpeeds;  // m/s; empty when the vehicle has no wheel data
    float throttle = 0.0f;  // 0..1
};

struct SCvtState {
    float ratio = 1.0f;  // the rate-limited ratio
    float rpm = 0.2f;    // smoothed engine speed, normalised (0.2 idle, 1.0 maximum)
};

// Advances `state` by one frame and returns the ratio to write into gear slot 1. With no wheel
// speeds the vehicle counts as standing. When any result would not be finite, nothing is returned
// and `state` keeps its last finite values.
[[nodiscard]] std::optional<float> StepCvt(const CGearConfig::SCVT& cvt, const SCvtInputs& in, SCvtState& state);
