#pragma once
// The simulator's program: command line, scenario runner and output, shared by kestrova-sim on
// Linux and by the stand-in game executable under Wine. Only the way the plug-in is attached
// differs between the two.
#include "SimHost.h"

#include <functional>

namespace sim {

struct PluginBinding {
    // Runs the plug-in's process attach (the module file lies at host.ModulePath()); returns false
    // when the plug-in could not be loaded at all.
    std::function<bool(Host& host)> attach;
    // Runs the plug-in's process detach.
    std::function<void(Host& host)> detach;
};

// kestrova-sim's main: see docs/simulator.md. Returns the process exit status (0 ran to the end,
// 2 scenario cannot be read, 1 any other failure).
int SimMain(int argc, char** argv, const PluginBinding& plugin);

}  // namespace sim
