#pragma once
// What the Linux simulation leaves out of its count of the threads the process starts.

namespace sim {

// While one lives on a thread, the thread that thread starts is a script fiber of the host (on
// Linux each is a thread of its own), not a thread the plug-in started.
class ScriptFiberThread {
public:
    ScriptFiberThread();
    ~ScriptFiberThread();
    ScriptFiberThread(const ScriptFiberThread&) = delete;
    ScriptFiberThread& operator=(const ScriptFiberThread&) = delete;
};

}  // namespace sim
