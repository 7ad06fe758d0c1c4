/*
 * Checks each frame's drawing and host state for faults a player would notice: drawings off screen
 * or outside the safe zone, overlapping texts, too many rectangles, disabled driving controls, a
 * blocked game thread, and natives that are unknown or called with the wrong number of arguments.
 * Per-host counters live in CheckState. Once checks are enabled, a frame-end step calls Report,
 * which runs CheckLastFrame, counts faults and faulty frames, and prints each fault subject only
 * the first time it appears. ExcuseBusyFilePause lets a caller subtract this frame's waits on a
 * held file from the blocked time.
 */
#include "Checks.h"

#include "HostText.h"
#include "Input.h"
#include "OnscreenKeyboard.h"
#include "PluginFiles.h"
#include "Registry.h"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <set>

namespace sim {

namespace {

// Positions are floats as the natives passed them: a hair's breadth is no fault.
constexpr float kSlack = 1e-4f;

// A fault is counted in `faults` every frame it occurs, and `faultFrames` counts frames with at
// least one fault. A fault is printed only when its subject is not yet in `reported`.
struct CheckState {
    bool enabled = false;
    std::size_t faults = 0;
    std::size_t faultFrames = 0;
    std::set<std::string> reported;  // subjects already written out
    // These count how many entries of the host's unknown-native and wrong-argument lists have
    // already become faults, so each entry is reported only once.
    std::size_t unknownSeen = 0;
    std::size_t wrongSeen = 0;
    // `excusedMs` applies only while `excusedFrame` equals the current frame. Any other value is
    // stale.
    double excusedMs = 0;            // this frame's pauses for a file another program holds
    std::uint64_t excusedFrame = 0;
};

CheckState& State() { return Host::Get().Model<CheckState>(); }

// The player's driving controls (group 0) and their keyboard keys (0: none).
struct DrivingControl {
    int id;
    const char* name;
};
// Each control is tested with ControlDisabled(0, id). The name is used only in the fault text.
constexpr DrivingControl kDrivingControls[] = {
    {71, "accelerate"}, {72, "brake"},     {63, "steer left"},          {64, "steer right"},
    {59, "steering stick"}, {76, "handbrake"}, {75, "get out of the vehicle"},
};

std::string Number(float value) {
    char text[32];
    // Four significant digits, so 0.123456 prints as "0.1235".
    std::snprintf(text, sizeof text, "%.4g", static_cast<double>(value));
    return text;
}

std::string Describe(const Box& box) {
    return "x " + Number(box.left) + " to " + Number(box.right) + ", y " + Number(box.top) + " to " +
           Number(box.bottom);
}

// Both axes are held to the same range. The slack keeps a left edge of -0.00005 inside [0, 1].
bool Inside(const Box& box, float low, float high) {
    return box.left >= low - kSlack && box.top >= low - kSlack && box.right <= high + kSlack &&
           box.bottom <= high + kSlack;
}

// The intersection must be wider and taller than kSlack, so boxes that only touch are not an
// overlap. For example, a.right = b.left = 0.5 gives 0.
bool Overlap(const Box& a, const Box& b) {
    return std::min(a.right, b.right) - std::max(a.left, b.left) > kSlack &&
           std::min(a.bottom, b.bottom) - std::max(a.top, b.top) > kSlack;
}

// A key whose release the configuration search takes as typing: a digit, a letter, space, minus,
// the numeric pad's signs, and the keys that delete.
bool TypingKey(int vk) {
    return (vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z') || vk == 32 || vk == 189 || vk == 8 || vk == 46 ||
           vk == 106 || vk == 108 || vk == 110 || vk == 111;
}

bool TypingKeyDown(const Host& host) {
    // Keys held while the host has no focus never count as typing.
    if (!host.focus)
        return false;
    // Each index into keysDown is the key code.
    for (int vk = 0; vk < static_cast<int>(host.keysDown.size()); ++vk) {
        if (host.keysDown[static_cast<std::size_t>(vk)] && TypingKey(vk))
            return true;
    }
    return false;
}

// The player moved the menu off its place with MenuX or MenuY of settings_menu.ini.
bool MenuMoved(const Host& host) {
    const auto file = PluginDataFolder(host) / "settings_menu.ini";
    for (const char* key : {"MenuX", "MenuY"}) {
        const auto value = IniValue(file, "MENU", key);
        // A missing or empty value leaves that axis in place. A value that fails to parse is
        // skipped by the catch below.
        if (!value || value->empty())
            continue;
        try {
            // Any non-zero number counts as moved, for example "-0.1". "0.0" does not.
            if (std::stod(*value) != 0.0)
                return true;
        } catch (const std::exception&) {
        }
    }
    return false;
}

std::string Hex(std::uint64_t hash) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(hash));
    return text;
}

void Report(Host& host) {
    auto& state = State();
    const auto faults = CheckLastFrame(host);
    if (faults.empty())
        return;
    state.faults += faults.size();
    ++state.faultFrames;
    for (const auto& fault : faults) {
        // insert returns true only for a new subject, so a fault that repeats is counted every
        // frame but printed only once per run.
        if (state.reported.insert(fault.subject).second)
            std::cerr << "check: frame " << host.Frame() << ": " << fault.detail << "\n";
    }
}

const Registration part([](Host& host) {
    // The step is added once at registration and reads `enabled` at each frame end, so `check
    // on|off` takes effect at the next frame's end.
    host.AddFrameEndStep([&host] {
        if (State().enabled)
            Report(host);
    });
});

const Registration checkCommand("check",
    "check on|off — check what every player relies on in every frame from now on (as --check)",
    [](Host&, const CommandArgs& args, std::ostream&) {
    if (args.size() != 1)
        throw ScenarioError("check on|off");
    EnableChecks(ParseOnOff(args[0]));
});

}  // namespace

std::vector<CheckFault> CheckDrawing(const FrameDrawing& frame, const Screen& screen, bool menuMoved) {
    std::vector<CheckFault> faults;
    // With a safe zone of 0.9 the margin is 0.05, so boxes must lie within [0.05, 0.95].
    const float margin = 0.5f * (1.0f - screen.safeZone);
    struct Drawn {
        std::string what;
        Box box;
    };
    std::vector<Drawn> drawn;
    std::vector<Drawn> texts;
    for (const auto& t : frame.texts) {
        const Box box = TextBox(t);
        // Texts with an empty box are skipped for every check, the overlap check included.
        if (box.Empty())
            continue;
        drawn.push_back({"text \"" + PlainText(t.text) + "\"", box});
        // Only texts are compared with each other for overlap. Rectangles and sprites are checked
        // only against the screen and the safe zone.
        texts.push_back(drawn.back());
    }
    for (const auto& r : frame.rects)
        drawn.push_back({"rectangle of colour " + std::to_string(r.rgba[0]) + "," + std::to_string(r.rgba[1]) + "," +
                             std::to_string(r.rgba[2]),
                         RectBox(r)});
    for (const auto& s : frame.sprites)
        drawn.push_back({"sprite " + s.dict + "/" + s.name, SpriteBox(s, screen)});

    for (const auto& d : drawn) {
        // Leaving the screen takes precedence, so such a box gets no safe-zone fault as well. The
        // safe zone is skipped entirely when `menuMoved` is set.
        if (!Inside(d.box, 0.0f, 1.0f))
            faults.push_back({"screen " + d.what, d.what + " leaves the screen (" + Describe(d.box) + ")"});
        else if (!menuMoved && !Inside(d.box, margin, 1.0f - margin))
            faults.push_back({"safe zone " + d.what, d.what + " leaves the safe zone " + Number(screen.safeZone) +
                                                         " (" + Describe(d.box) + ")"});
    }
    // Each pair is compared once, so n texts take n(n-1)/2 tests.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            if (Overlap(texts[i].box, texts[j].box))
                faults.push_back({"overlap " + texts[i].what + " " + texts[j].what,
                                  texts[i].what + " (" + Describe(texts[i].box) + ") lies over " + texts[j].what +
                                      " (" + Describe(texts[j].box) + ")"});
        }
    }
    // Rectangles the host dropped still count against the limit.
    const std::size_t rects = frame.rects.size() + static_cast<std::size_t>(frame.droppedRects);
    if (rects > kPluginRectsPerFrame)
        faults.push_back({"rectangles", std::to_string(rects) + " rectangles in one frame, more than the " +
                                            std::to_string(kPluginRectsPerFrame) +
                                            " a script can count on beside the others"});
    return faults;
}

std::vector<CheckFault> CheckLastFrame(Host& host) {
    auto& state = State();
    std::vector<CheckFault> faults = CheckDrawing(LastFrame(), ScreenSettings(), false);
    // The safe zone does not bind a menu the player placed elsewhere: the file is read only when
    // the drawing left the safe zone.
    const bool leftSafeZone = std::any_of(faults.begin(), faults.end(),
                                          [](const CheckFault& f) { return f.subject.starts_with("safe zone "); });
    // The second pass, with `menuMoved` set, drops every safe-zone fault and keeps the rest.
    if (leftSafeZone && MenuMoved(host))
        faults = CheckDrawing(LastFrame(), ScreenSettings(), true);

    // This check is skipped while a typing key is held with focus, or while the on-screen keyboard
    // is open.
    if (!TypingKeyDown(host) && !Keyboard().open) {
        for (const DrivingControl& control : kDrivingControls) {
            if (ControlDisabled(0, control.id))
                faults.push_back({"control " + std::to_string(control.id),
                                  "the player's control " + std::to_string(control.id) + " (" + control.name +
                                      ") is disabled in a frame in which no key is typed"});
        }
    }

    // Excused time recorded for an earlier frame is ignored.
    const double excused = state.excusedFrame == host.Frame() ? state.excusedMs : 0.0;
    // Only the excused time is subtracted for the comparison. The message still shows the full
    // blocked time.
    if (host.FrameBlockedMs() - excused > kLongestBlockMs)
        faults.push_back({"blocked", "the game's thread was blocked for " +
                                         std::to_string(static_cast<long long>(host.FrameBlockedMs())) +
                                         " ms in one frame (sleeps on the script's thread)"});

    const auto& unknown = host.UnknownNatives();
    // Reading starts at the count already seen, so only entries added since the last call are
    // reported. The min keeps the loop in range if the list got shorter.
    for (std::size_t i = std::min(state.unknownSeen, unknown.size()); i < unknown.size(); ++i)
        faults.push_back({"unknown " + Hex(unknown[i]), "unknown native " + Hex(unknown[i]) + " called"});
    state.unknownSeen = unknown.size();
    const auto& wrong = host.WrongArgumentCounts();
    for (std::size_t i = std::min(state.wrongSeen, wrong.size()); i < wrong.size(); ++i)
        faults.push_back({"arguments " + Hex(wrong[i].hash),
                          "native " + Hex(wrong[i].hash) + " called with " + std::to_string(wrong[i].count) +
                              " arguments, which the game does not read so"});
    // These counters advance whenever CheckLastFrame runs, including calls made outside Report.
    state.wrongSeen = wrong.size();
    return faults;
}

void EnableChecks(bool on) { State().enabled = on; }

bool ChecksEnabled() { return State().enabled; }

std::size_t CheckFaultCount() { return State().faults; }

std::size_t CheckFaultFrames() { return State().faultFrames; }

void ExcuseBusyFilePause(double ms) {
    auto& state = State();
    const std::uint64_t frame = Host::Get().Frame();
    // The first excuse in a new frame clears what earlier frames excused.
    if (state.excusedFrame != frame) {
        state.excusedFrame = frame;
        state.excusedMs = 0;
    }
    // A single pause longer than kLongestBlockMs adds nothing, so it can still raise the blocked
    // fault.
    if (ms <= kLongestBlockMs)
        state.excusedMs += ms;
}

}  // namespace sim
