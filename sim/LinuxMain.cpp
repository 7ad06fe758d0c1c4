// kestrova-sim on Linux: the plug-in's core is linked in, and its process entry is called with the
// module handle the simulated host stands for.
#include "SimMain.h"

#include "script/DllMain.h"

int main(int argc, char** argv) {
    sim::PluginBinding plugin;
    plugin.attach = [](sim::Host& host) {
        DllMain(host.PluginModule(), kProcessAttach, nullptr);
        return true;
    };
    plugin.detach = [](sim::Host& host) { DllMain(host.PluginModule(), kProcessDetach, nullptr); };
    return sim::SimMain(argc, argv, plugin);
}
