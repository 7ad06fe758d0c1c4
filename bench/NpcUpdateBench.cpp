// Cost of one frame of the NPC update with every listed vehicle already served by an instance:
// with an index by handle it grows with the traffic, not with its square. The plug-in's own share
// of the frame is measured against a host that answers from a table: the frame's native calls and
// vehicle list are recorded once from the simulated host, then given back in order (the host
// functions are wrapped at link time, see HostCalls.h), so no dispatch or world model counts.
#include "HostCalls.h"
#include "SimHost.h"
#include "model/ExeImage.h"
#include "model/World.h"
#include "memory/VehicleMemory.h"
#include "gearbox/NpcScripts.h"
#include "util/GameVersion.h"
#include "util/Logger.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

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
    bench::NativeTable& table = bench::TheNativeTable();
    table = bench::NativeTable{};
    table.mode = bench::TableHost::Record;
    npcScripts.Update(playerVehicle);
    table.mode = bench::TableHost::Answer;
    for (auto _ : state) {
        table.next = 0;
        npcScripts.Update(playerVehicle);
    }
    const bool strayed = table.strayed || table.next != table.answers.size();
    state.counters["natives_per_frame"] = static_cast<double>(table.answers.size());
    table = bench::NativeTable{};
    npcScripts.Clear();
    sim::World::Get().Clear();
    if (strayed)
        state.SkipWithError("a frame called other natives than the recorded one");
}
BENCHMARK(BM_UpdateNpcFrameOwnWork)->Arg(1024)->Unit(benchmark::kMicrosecond);

}  // namespace
