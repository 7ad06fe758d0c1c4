// A light driving model, so the gearbox and the simulated CVT can be watched: the throttle moves
// the road speed, the wheels turn with it (the game stores forward rotation as a negative angular
// velocity), an automatic gearbox picks the gear and the engine speed follows.
// The game also acts on the player's driving controls (W, S, A, D, Space and F on the keyboard; the
// pad's trigger, stick and buttons) after the scripts of a frame have run, unless a script disabled
// the control in that frame.
// Scenario commands: drive ID throttle=T (on a pad: the player's trigger), speed ID MPS.
#include "Input.h"
#include "Player.h"
#include "Registry.h"
#include "World.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace sim {

namespace {

constexpr float kAcceleration = 6.0f;   // m/s² at full throttle
constexpr float kRollingDrag = 0.04f;   // 1/s
constexpr float kCoastBrake = 1.0f;     // m/s² with the throttle closed
constexpr float kOverRevBrake = 4.0f;   // m/s² while the car is faster than its gearing allows
constexpr float kBrake = 8.0f;          // m/s² with the brake held

// The player's controls of group 0 the game acts on, with their usual keyboard keys.
constexpr int kPlayerGroup = 0;
struct PlayerControl {
    int id;
    int vk;
};
constexpr PlayerControl kAccelerate{71, 'W'};
constexpr PlayerControl kBrakeControl{72, 'S'};
constexpr PlayerControl kSteerLeft{63, 'A'};
constexpr PlayerControl kSteerRight{64, 'D'};
constexpr PlayerControl kGetOut{75, 'F'};
constexpr PlayerControl kHandbrake{76, ' '};
constexpr int kSteerAxis = 59;  // the pad's stick, -1 left to 1 right; no key

// Held this frame and not disabled by a script in it.
bool Acts(PlayerControl control) {
    return PlayerHolds(control.id, control.vk) && !ControlDisabled(kPlayerGroup, control.id);
}

// The throttle each vehicle's driver holds (absent: not driven by the scenario).
struct DriverThrottles {
    std::map<int, float> byHandle;
};

std::map<int, float>& Throttles() { return Host::Get().Model<DriverThrottles>().byHandle; }

// The fastest the vehicle goes: maxVel / ratio in its longest gear (maxVel without gears).
float TopSpeed(const Vehicle& v) {
    const auto& l = v.layout;
    const float maxVel = std::max(v.Get<float>(l.maxVel), 0.0f);
    const int top = v.Get<std::uint8_t>(l.topGear);
    float smallest = 0.0f;
    for (int g = 1; g <= top && g < l.ratioSlots; ++g) {
        const float ratio = v.Get<float>(l.ratios + g * 4);
        if (ratio > 0.0f && (smallest == 0.0f || ratio < smallest))
            smallest = ratio;
    }
    return smallest > 0.0f ? maxVel / smallest : maxVel;
}

// m/s² at this road speed. The engine pulls with the throttle up to its top speed and its pull fades
// out over the next 10 %; past that it runs above its maximum and brakes the car (when a longer
// ratio is written, the top speed drops and the car slows down over a few seconds, as a real one
// would, instead of losing its speed in one frame).
float Acceleration(const Vehicle& v, float drive) {
    const float top = TopSpeed(v);
    const float fadeEnd = 1.1f * top;
    const float pull = top > 0.0f ? std::clamp((fadeEnd - v.roadSpeed) / (fadeEnd - top), 0.0f, 1.0f) : 0.0f;
    float accel = drive * kAcceleration * pull - kRollingDrag * v.roadSpeed;
    if (drive < 0.05f)
        accel -= kCoastBrake;
    if (v.roadSpeed > fadeEnd)
        accel -= kOverRevBrake;
    return accel;
}

// Writes the wheels, gear and engine speed that go with the vehicle's road speed.
void FollowRoadSpeed(Vehicle& v) {
    const auto& l = v.layout;
    for (std::size_t i = 0; i < v.wheels.size(); ++i) {
        const float radius = v.WheelRadius(i);
        v.SetWheelAngularVelocity(i, radius > 0.0f ? -v.roadSpeed / radius : 0.0f);
    }
    const int top = v.Get<std::uint8_t>(l.topGear);
    const float maxVel = v.Get<float>(l.maxVel);
    if (top < 1 || top >= l.ratioSlots || !(maxVel > 0.0f))
        return;
    // In gear g the vehicle reaches maxVel / ratio(g) with the engine at its maximum: shift up at
    // 90 % of that.
    int gear = 1;
    while (gear < top) {
        const float ratio = v.Get<float>(l.ratios + gear * 4);
        if (ratio <= 0.0f || v.roadSpeed < 0.9f * maxVel / ratio)
            break;
        ++gear;
    }
    const float ratio = v.Get<float>(l.ratios + gear * 4);
    const float rpm = std::clamp(v.roadSpeed * ratio / maxVel, 0.2f, 1.0f);
    v.Set<std::uint16_t>(l.currentGear, static_cast<std::uint16_t>(gear));
    v.Set<std::uint16_t>(l.nextGear, static_cast<std::uint16_t>(gear));
    v.Set<float>(l.rpm, rpm);
}

// The pad's throttle the scenario holds for the player's vehicle (`drive` on a pad), 0 when none.
struct PadThrottle {
    int vehicle = 0;
    float value = 0.0f;
};

// What the game does with the player's driving controls at the end of a frame.
void ActOnPlayerControls(Host& host) {
    auto& player = Player();
    Vehicle* v = World::Get().ByHandle(player.vehicle);
    if (!v || !v->exists)
        return;
    if (Acts(kGetOut)) {
        v->steering = 0.0f;
        player.vehicle = 0;
        player.seat = 0;
        return;
    }
    if (player.seat != -1)
        return;
    const bool stick = ControlValue(kSteerAxis) != 0.0f && !ControlDisabled(kPlayerGroup, kSteerAxis);
    v->steering = std::clamp((Acts(kSteerRight) ? 1.0f : 0.0f) - (Acts(kSteerLeft) ? 1.0f : 0.0f) +
                                 (stick ? ControlValue(kSteerAxis) : 0.0f),
                             -1.0f, 1.0f);
    const float dt = host.FrameTimeSeconds();
    const bool running = v->engineOn && !v->dead;
    const bool accelerate = Acts(kAccelerate) && running;
    const bool brake = Acts(kBrakeControl) || Acts(kHandbrake);
    // A pad's trigger held by the scenario: the engine pulls as far as it is pressed, and the car
    // coasts while the game ignores the trigger.
    const PadThrottle& pad = Host::Get().Model<PadThrottle>();
    if (pad.vehicle == v->handle && pad.value > 0.0f) {
        const float drive = accelerate ? ControlValue(kAccelerate.id) : 0.0f;
        v->Set<float>(v->layout.throttle, drive);
        v->roadSpeed += Acceleration(*v, drive) * dt;
    } else if (accelerate) {
        v->roadSpeed += Acceleration(*v, 1.0f) * dt;
    } else if (!brake) {
        return;
    }
    if (brake)
        v->roadSpeed -= kBrake * dt;
    v->roadSpeed = std::max(0.0f, v->roadSpeed);
    FollowRoadSpeed(*v);
}

const Registration part([](Host& host) {
    host.AddFrameEndStep([&host] { ActOnPlayerControls(host); });
    host.AddFrameStep([&host] {
        const float dt = host.FrameTimeSeconds();
        for (auto& [handle, throttle] : Throttles()) {
            Vehicle* v = World::Get().ByHandle(handle);
            if (!v || !v->exists)
                continue;
            const float drive = v->engineOn && !v->dead ? throttle : 0.0f;
            v->Set<float>(v->layout.throttle, drive);
            v->roadSpeed = std::max(0.0f, v->roadSpeed + Acceleration(*v, drive) * dt);
            FollowRoadSpeed(*v);
        }
    });
});

const Registration driveCommand("drive",
    "drive ID throttle=T — the driver holds the throttle at T (0 to 1); the driving model moves the vehicle",
    [](Host&, const CommandArgs& args, std::ostream&) {
    if (args.size() != 2 || !args[1].starts_with("throttle="))
        throw ScenarioError("usage: drive ID throttle=T");
    const double throttle = ParseNumber(args[1].substr(9));
    if (throttle < 0.0 || throttle > 1.0)
        throw ScenarioError("throttle must be 0 to 1");
    const Vehicle& v = World::Get().Named(args[0]);
    // On a pad the player drives with the trigger (control 71), which the game acts on only when no
    // script disabled it; other drivers, and a keyboard player, hold the throttle as it is.
    PadThrottle& pad = Host::Get().Model<PadThrottle>();
    if (PlayerInputDevice() == InputDevice::Pad && Player().vehicle == v.handle && Player().seat == -1) {
        Throttles().erase(v.handle);
        pad = {v.handle, static_cast<float>(throttle)};
        SetControlValue(kAccelerate.id, static_cast<float>(throttle));
        return;
    }
    if (pad.vehicle == v.handle) {
        pad = {};
        SetControlValue(kAccelerate.id, 0.0f);
    }
    Throttles()[v.handle] = static_cast<float>(throttle);
});

const Registration speedCommand("speed", "speed ID MPS — set the road speed at once",
    [](Host&, const CommandArgs& args, std::ostream&) {
    if (args.size() != 2)
        throw ScenarioError("usage: speed ID MPS");
    Vehicle& v = World::Get().Named(args[0]);
    const double speed = ParseNumber(args[1]);
    if (speed < 0.0)
        throw ScenarioError("speed must not be negative");
    v.roadSpeed = static_cast<float>(speed);
    FollowRoadSpeed(v);
});

}  // namespace

}  // namespace sim
