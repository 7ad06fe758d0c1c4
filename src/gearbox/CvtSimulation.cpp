#include "gearbox/CvtSimulation.h"

#include "util/FusedMultiplyAdd.h"

#include <cmath>

namespace {

constexpr float kIdleRpm = kIdleEngineShare;
constexpr float kMaxRpm = 1.0f;
constexpr float kMinMaxVelocity = 0.01f;
constexpr float kMinSpeedFraction = 0.0001f;

// hi if x > hi, else lo if x < lo, else x (a NaN passes through unchanged).
float Clamp(float x, float lo, float hi) { return x > hi ? hi : (x < lo ? lo : x); }

}  // namespace

std::optional<float> StepCvt(const CGearConfig::SCVT& cvt, const SCvtInputs& in, SCvtState& state) {
    const float thr = Clamp(in.throttle, 0.0f, 1.0f);
    const float rMin = std::fmin(cvt.LowRatio, cvt.HighRatio);
    const float rMax = std::fmax(cvt.LowRatio, cvt.HighRatio);

    const float tMin = kIdleRpm / rMax;
    float t = tMin;
    if (in.vMax > kMinMaxVelocity && !in.wheelSpeeds.empty()) {
        float sum = 0.0f;
        for (const float speed : in.wheelSpeeds)
            sum += speed;
        const float mean = sum / static_cast<float>(in.wheelSpeeds.size());
        t = std::fmax(tMin, mean / in.vMax);
    }

    const float rpmTarget = Clamp(cvt.RPMTarget, kIdleRpm, kMaxRpm);
    float e = thr == 1.0f ? rpmTarget : FusedMultiplyAdd(thr, rpmTarget - kIdleRpm, kIdleRpm);
    if (e > rpmTarget)
        e = rpmTarget;

    const float desired = Clamp(e / t, rMin, rMax);
    const float speed = desired > state.ratio ? cvt.ShiftDownSpeed : cvt.ShiftUpSpeed;
    const float maxStep = (rMax - rMin) * in.dt * speed;
    const float step = Clamp(desired - state.ratio, -maxStep, maxStep);
    const float ratio = Clamp(state.ratio + step, rMin, rMax);

    const float alpha = 1.0f - std::exp(-cvt.LoadResponseRate * in.dt);
    const float rpm = state.rpm + alpha * (ratio * t - state.rpm);

    float out = t > kMinSpeedFraction ? rpm / t : ratio;
    out = Clamp(out, rMin, rMax);

    if (!std::isfinite(ratio) || !std::isfinite(rpm) || !std::isfinite(out))
        return std::nullopt;
    state.ratio = ratio;
    state.rpm = rpm;
    return out;
}
