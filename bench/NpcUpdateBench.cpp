// Cost of one frame of the NPC update with every listed vehicle already served by an instance:
// with an index by handle it grows with the traffic, not with its square. The plug-in's own share
// of the frame is measured against a host that answers from a table: the frame's native calls and
// vehicle list are recorded once from the simulated host, then given back in order (the host
// functions are wrapped at link time, see CMakeLists.txt), so no dispatch or world model counts.
#include "SimHost.h"
#include "model/ExeImage.h"
#include "model/World.h"
#include "memory/VehicleMemory.h"
#include "gearbox/NpcScripts.h"
#include "util/GameVersion.h"
#include "util/Logger.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// The simulated host's functions, and the wrappers the plug-in's calls reach instead.
extern "C" {
void __real_nativeInit(std::uint64_t hash);
void __real_nativePush64(std::uint64_t value);
std::uint64_t* __real_nativeCall();
int __real_worldGetAllVehicles(int* handles, int capacity);
void __wrap_nativeInit(std::uint64_t hash);
void __wrap_nativePush64(std::uint64_t value);
std::uint64_t* __wrap_nativeCall();
int __wrap_worldGetAllVehicles(int* handles, int capacity);
}

namespace {

// Passes every call through (the default), records a frame's answers, or answers from them.
enum class TableHost { PassThrough, Record, Answer };

struct Table {
    TableHost mode = TableHost::PassThrough;
    std::vector<std::uint64_t> hashes;  // in call order
    std::vector<std::array<std::uint64_t, 4>> answers;
    std::vector<int> vehicles;
    std::size_t next = 0;
    std::uint64_t hash = 0;
    bool strayed = false;  // the plug-in called something other than what was recorded
};

Table& TheTable() {
    static Table table;
    return table;
}

}  // namespace

void __wrap_nativeInit(std::uint64_t hash) {
    Table& t = TheTable();
    if (t.mode == TableHost::Answer) {
        t.hash = hash;
        return;
    }
    if (t.mode == TableHost::Record)
        t.hashes.push_back(hash);
    __real_nativeInit(hash);
}

void __wrap_nativePush64(std::uint64_t value) {
    if (TheTable().mode != TableHost::Answer)
        __real_nativePush64(value);
}

std::uint64_t* __wrap_nativeCall() {
    Table& t = TheTable();
    if (t.mode == TableHost::Answer) {
        if (t.next >= t.answers.size() || t.hashes[t.next] != t.hash) {
            t.strayed = true;
            static std::array<std::uint64_t, 4> none{};
            return none.data();
        }
        return t.answers[t.next++].data();
    }
    std::uint64_t* result = __real_nativeCall();
    if (t.mode == TableHost::Record)
        t.answers.push_back({result[0], result[1], result[2], result[3]});
    return result;
}

int __wrap_worldGetAllVehicles(int* handles, int capacity) {
    Table& t = TheTable();
    if (t.mode == TableHost::Answer) {
        const int count = std::min(capacity, static_cast<int>(t.vehicles.size()));
        std::memcpy(handles, t.vehicles.data(), static_cast<std::size_t>(count) * sizeof(int));
        return count;
    }
    const int count = __real_worldGetAllVehicles(handles, capacity);
    if (t.mode == TableHost::Record)
        t.vehicles.assign(handles, handles + std::max(count, 0));
    return count;
}

// Under callgrind (scripts/bench runs this benchmark there too) instructions are counted only
// inside the frame loop and dumped once per run with the frame count, as an instruction budget is
// deterministic where time is not.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define KESTROVA_COUNT_FRAME_INSTRUCTIONS 1
#endif

namespace {

void SetUpWorld(int vehicles, CVehicleMemory& memory) {
    auto& host = sim::Host::Get();
    sim::Options options = host.Config();
    options.gameVersion = 102;
    host.Configure(options);
    sim::image::Prepare(host);
    memory.gearSlotCount = 11;
    logger.SetFile({});  // the discovery's lines are not part of the measurement
    memory.InitVehicleOffsets();
    auto& world = sim::World::Get();
    world.Clear();
    for (int i = 0; i < vehicles; ++i)
        world.Spawn(host, "car" + std::to_string(i), "adder", {});
}

void BM_UpdateNpcFrame(benchmark::State& state) {
    CVehicleMemory memory;
    SetUpWorld(static_cast<int>(state.range(0)), memory);
    std::vector<CGearConfig> library;
    CNpcScripts npcScripts(library, memory);
    const int playerVehicle = 0;  // the player walks: every car is traffic
    npcScripts.Update(playerVehicle);  // every vehicle gets its instance
#ifdef KESTROVA_COUNT_FRAME_INSTRUCTIONS
    CALLGRIND_TOGGLE_COLLECT;
#endif
    for (auto _ : state)
        npcScripts.Update(playerVehicle);
#ifdef KESTROVA_COUNT_FRAME_INSTRUCTIONS
    CALLGRIND_TOGGLE_COLLECT;
    const std::string dump = "UpdateNPC/" + std::to_string(state.range(0)) + "/frames=" + std::to_string(state.iterations());
    CALLGRIND_DUMP_STATS_AT(dump.c_str());
#endif
    state.counters["vehicles"] = static_cast<double>(state.range(0));
    state.counters["instances"] = static_cast<double>(npcScripts.size());
    npcScripts.Clear();
    sim::World::Get().Clear();
}
BENCHMARK(BM_UpdateNpcFrame)->Arg(100)->Arg(1024)->Unit(benchmark::kMicrosecond);

void BM_UpdateNpcFrameOwnWork(benchmark::State& state) {
    CVehicleMemory memory;
    SetUpWorld(static_cast<int>(state.range(0)), memory);
    std::vector<CGearConfig> library;
    CNpcScripts npcScripts(library, memory);
    const int playerVehicle = 0;
    npcScripts.Update(playerVehicle);
    npcScripts.Update(playerVehicle);  // settled: a frame like the next ones
    Table& table = TheTable();
    table = Table{};
    table.mode = TableHost::Record;
    npcScripts.Update(playerVehicle);
    table.mode = TableHost::Answer;
    for (auto _ : state) {
        table.next = 0;
        npcScripts.Update(playerVehicle);
    }
    const bool strayed = table.strayed || table.next != table.answers.size();
    state.counters["natives_per_frame"] = static_cast<double>(table.answers.size());
    table = Table{};
    npcScripts.Clear();
    sim::World::Get().Clear();
    if (strayed)
        state.SkipWithError("a frame called other natives than the recorded one");
}
BENCHMARK(BM_UpdateNpcFrameOwnWork)->Arg(1024)->Unit(benchmark::kMicrosecond);

}  // namespace
