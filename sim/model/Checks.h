#pragma once
// What every player relies on, checked in every frame when asked (`--check`, `check on`): the
// plug-in's draws inside the screen and the safe zone, no two of its texts over each other, the
// player's driving controls left alone while nothing is typed, no frame blocked by a sleep, the
// rectangle budget it shares with other scripts, and no native the game lacks or calls it cannot
// read. Each fault found is a line "check: frame N: …" on standard error (once for each kind and
// subject), and the run ends with a non-zero status.
#include "Drawing.h"
#include "SimHost.h"

#include <cstddef>
#include <string>
#include <vector>

namespace sim {

// Rectangles the plug-in may draw in a frame: the host draws 399 at most for every script of the
// frame together, and other scripts (trainers, HUDs) draw in the same frames.
inline constexpr std::size_t kPluginRectsPerFrame = 200;
// The longest a frame may be held by sleeps on the game's thread, in milliseconds.
inline constexpr double kLongestBlockMs = 100.0;

// One fault of a frame: `subject` names what broke (it is reported once per run), `detail` says how.
struct CheckFault {
    std::string subject;
    std::string detail;
};

// The faults of the frame that ran last, whether or not the checks are on.
[[nodiscard]] std::vector<CheckFault> CheckLastFrame(Host& host);
// The faults of one frame's drawing on a screen: outside the screen, outside the safe zone (unless
// `menuMoved`: the player placed the menu with MenuX/MenuY), texts over each other, rectangles past
// the budget.
[[nodiscard]] std::vector<CheckFault> CheckDrawing(const FrameDrawing& frame, const Screen& screen, bool menuMoved);

void EnableChecks(bool on);
[[nodiscard]] bool ChecksEnabled();
// Faults found since the checks were turned on, one for each frame and fault.
[[nodiscard]] std::size_t CheckFaultCount();
// Frames with at least one fault.
[[nodiscard]] std::size_t CheckFaultFrames();
// A sleep of the script's thread between two tries to open or replace a file that another program
// holds: up to kLongestBlockMs each, it is not counted against the frame.
void ExcuseBusyFilePause(double ms);

}  // namespace sim
