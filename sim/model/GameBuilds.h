#pragma once
// The game's builds as the host library numbers them, and the file version each build's executable
// carries in its version resource.
#include "SimHost.h"

namespace sim {

// The file version of the executable of the build `gameVersion` names: Legacy builds 0 to 102
// (a STEAM and a NOSTEAM number share one executable version), Enhanced builds 1001 to 1012. A number
// no build has gets the newest build of its line (Legacy below 1001, Enhanced from 1001 on): the
// closest the simulator can come to a game newer than it knows.
[[nodiscard]] FileVersion FileVersionOfBuild(int gameVersion);

}  // namespace sim
