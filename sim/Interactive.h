#pragma once
// kestrova-sim --interactive: scenario commands typed one line at a time; after each, the new
// notifications and, when it ran frames, the menu as it stands. While the on-screen keyboard waits
// for an answer, the prompt says how to give it; an answer runs the frames that let the menu take it.
#include "SimHost.h"

#include <iosfwd>

namespace sim {

// Reads lines from `in` until its end or "quit"; a line that fails is reported and the session goes
// on.
void RunInteractive(Host& host, std::istream& in, std::ostream& out);

}  // namespace sim
