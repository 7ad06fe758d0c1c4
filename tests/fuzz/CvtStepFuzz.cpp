// The CVT step with arbitrary floats for every input, parameter and state: a returned ratio is
// always finite, and a finite state stays finite over a run of steps.
#include "FuzzSupport.h"

#include "gearbox/CvtSimulation.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    float Float() {
        std::uint32_t bits = 0;
        const std::size_t n = size_ < 4 ? size_ : 4;
        std::memcpy(&bits, data_, n);
        data_ += n;
        size_ -= n;
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    std::uint8_t Byte() {
        if (size_ == 0)
            return 0;
        --size_;
        return *data_++;
    }
    [[nodiscard]] bool Empty() const { return size_ == 0; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader in(data, size);
    CGearConfig::SCVT cvt;
    cvt.Enable = true;
    cvt.LowRatio = in.Float();
    cvt.HighRatio = in.Float();
    cvt.RPMTarget = in.Float();
    cvt.ShiftUpSpeed = in.Float();
    cvt.ShiftDownSpeed = in.Float();
    cvt.LoadResponseRate = in.Float();
    SCvtState state;
    state.ratio = in.Float();
    state.rpm = in.Float();
    const bool finiteStart = std::isfinite(state.ratio) && std::isfinite(state.rpm);

    // Steps until the input runs out: each takes dt, vMax, throttle and up to 7 wheel speeds.
    for (int step = 0; step < 64 && !in.Empty(); ++step) {
        SCvtInputs inputs;
        inputs.dt = in.Float();
        inputs.vMax = in.Float();
        inputs.throttle = in.Float();
        std::vector<float> wheels(in.Byte() % 8);
        for (float& speed : wheels)
            speed = in.Float();
        inputs.wheelSpeeds = wheels;
        const SCvtState before = state;
        const std::optional<float> ratio = StepCvt(cvt, inputs, state);
        if (ratio)
            FUZZ_CHECK(std::isfinite(*ratio), "the step returns a finite ratio");
        else
            FUZZ_CHECK(std::memcmp(&before, &state, sizeof state) == 0, "a step without result keeps the state");
        if (finiteStart)
            FUZZ_CHECK(std::isfinite(state.ratio) && std::isfinite(state.rpm), "the state stays finite");
    }
    return 0;
}
