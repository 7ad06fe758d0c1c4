// The wrappers of the host library's functions (see HostCalls.h). The script runs on a fiber of
// its own (a thread that runs only while the host waits for it), so the frame clock is written by
// one side at a time.
#include "HostCalls.h"

#include "host/ScriptHook.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

// The simulated host's functions, and the wrappers the plug-in's calls reach instead.
extern "C" {
void __real_nativeInit(std::uint64_t hash);
void __real_nativePush64(std::uint64_t value);
std::uint64_t* __real_nativeCall();
int __real_worldGetAllVehicles(int* handles, int capacity);
void __real_scriptRegister(ModuleHandle module, ScriptEntry entry);
void __real_scriptWait(std::uint32_t ms);
std::uint64_t* __real_getGlobalPtr(int globalId);
void __real_drawTexture(int id, int index, int level, int time, float sizeX, float sizeY, float centerX,
                        float centerY, float posX, float posY, float rotation, float screenHeightScaleFactor,
                        float r, float g, float b, float a);
void __wrap_nativeInit(std::uint64_t hash);
void __wrap_nativePush64(std::uint64_t value);
std::uint64_t* __wrap_nativeCall();
int __wrap_worldGetAllVehicles(int* handles, int capacity);
void __wrap_scriptRegister(ModuleHandle module, ScriptEntry entry);
void __wrap_scriptWait(std::uint32_t ms);
std::uint64_t* __wrap_getGlobalPtr(int globalId);
void __wrap_drawTexture(int id, int index, int level, int time, float sizeX, float sizeY, float centerX,
                        float centerY, float posX, float posY, float rotation, float screenHeightScaleFactor,
                        float r, float g, float b, float a);
}

namespace bench {

NativeTable& TheNativeTable() {
    static NativeTable table;
    return table;
}

ScriptFrameClock& TheScriptFrameClock() {
    static ScriptFrameClock clock;
    return clock;
}

}  // namespace bench

namespace {

using Clock = std::chrono::steady_clock;

// Where the frame running now began, the host's time in it so far, and the script thread's time
// waiting for a processor when it began.
struct FrameRun {
    Clock::time_point start;
    Clock::duration host{};
    std::uint64_t waitedNs = 0;
    bool running = false;
    ScriptEntry entry = nullptr;  // the plug-in's, run by TimedEntry
    int schedstat = -1;           // the script thread's /proc/thread-self/schedstat, kept open
};

FrameRun& Run() {
    static FrameRun run;
    return run;
}

// The calling thread's time runnable but not running, in nanoseconds (the second number of its
// schedstat); 0 where the system does not say.
std::uint64_t WaitedForProcessorNs(int& schedstat) {
    if (schedstat < 0)
        schedstat = ::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
    char text[96];
    const ssize_t n = schedstat < 0 ? -1 : ::pread(schedstat, text, sizeof text - 1, 0);
    if (n <= 0)
        return 0;
    text[n] = '\0';
    unsigned long long running = 0;
    unsigned long long waiting = 0;
    return std::sscanf(text, "%llu %llu", &running, &waiting) == 2 ? waiting : 0;
}

void BeginFrame() {
    FrameRun& run = Run();
    run.waitedNs = WaitedForProcessorNs(run.schedstat);
    run.host = {};
    run.running = true;
    run.start = Clock::now();
}

void EndFrame(std::uint32_t wait) {
    FrameRun& run = Run();
    bench::ScriptFrameClock& clock = bench::TheScriptFrameClock();
    if (run.running && clock.on) {
        const Clock::duration own = Clock::now() - run.start - run.host;
        const std::uint64_t waited = WaitedForProcessorNs(run.schedstat) - run.waitedNs;
        clock.frames.push_back({std::chrono::duration<double, std::milli>(own).count(),
                                static_cast<double>(waited) * 1e-6, wait});
    }
    run.running = false;
}

// Counts the time of one call of the host as the host's.
template <typename Call>
auto HostTime(Call call) {
    const Clock::time_point start = Clock::now();
    struct Add {
        Clock::time_point start;
        ~Add() { Run().host += Clock::now() - start; }
    } add{start};
    return call();
}

void TimedEntry() {
    BeginFrame();
    Run().entry();
}

}  // namespace

void __wrap_nativeInit(std::uint64_t hash) {
    bench::NativeTable& t = bench::TheNativeTable();
    if (t.mode == bench::TableHost::Answer) {
        t.hash = hash;
        return;
    }
    if (t.mode == bench::TableHost::Record)
        t.hashes.push_back(hash);
    __real_nativeInit(hash);
}

void __wrap_nativePush64(std::uint64_t value) {
    if (bench::TheNativeTable().mode != bench::TableHost::Answer)
        __real_nativePush64(value);
}

std::uint64_t* __wrap_nativeCall() {
    bench::NativeTable& t = bench::TheNativeTable();
    if (t.mode == bench::TableHost::Answer) {
        if (t.next >= t.answers.size() || t.hashes[t.next] != t.hash) {
            t.strayed = true;
            static std::array<std::uint64_t, 4> none{};
            return none.data();
        }
        return t.answers[t.next++].data();
    }
    std::uint64_t* result = HostTime([] { return __real_nativeCall(); });
    if (t.mode == bench::TableHost::Record)
        t.answers.push_back({result[0], result[1], result[2], result[3]});
    return result;
}

int __wrap_worldGetAllVehicles(int* handles, int capacity) {
    bench::NativeTable& t = bench::TheNativeTable();
    if (t.mode == bench::TableHost::Answer) {
        const int count = std::min(capacity, static_cast<int>(t.vehicles.size()));
        std::memcpy(handles, t.vehicles.data(), static_cast<std::size_t>(count) * sizeof(int));
        return count;
    }
    const int count = HostTime([&] { return __real_worldGetAllVehicles(handles, capacity); });
    if (t.mode == bench::TableHost::Record)
        t.vehicles.assign(handles, handles + std::max(count, 0));
    return count;
}

void __wrap_scriptRegister(ModuleHandle module, ScriptEntry entry) {
    Run().entry = entry;
    __real_scriptRegister(module, entry == nullptr ? nullptr : &TimedEntry);
}

void __wrap_scriptWait(std::uint32_t ms) {
    EndFrame(ms);
    __real_scriptWait(ms);
    BeginFrame();
}

std::uint64_t* __wrap_getGlobalPtr(int globalId) {
    return HostTime([&] { return __real_getGlobalPtr(globalId); });
}

void __wrap_drawTexture(int id, int index, int level, int time, float sizeX, float sizeY, float centerX,
                        float centerY, float posX, float posY, float rotation, float screenHeightScaleFactor,
                        float r, float g, float b, float a) {
    HostTime([&] {
        __real_drawTexture(id, index, level, time, sizeX, sizeY, centerX, centerY, posX, posY, rotation,
                           screenHeightScaleFactor, r, g, b, a);
        return 0;
    });
}
