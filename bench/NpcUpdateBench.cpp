// Cost of one frame of the NPC update with every listed vehicle already served by an instance:
// with an index by handle it grows with the traffic, not with its square.
#include "SimHost.h"
#include "model/ExeImage.h"
#include "model/World.h"
#include "memory/VehicleOffsets.h"
#include "gearbox/NpcScripts.h"
#include "util/GameVersion.h"
#include "util/Logger.h"

#include <benchmark/benchmark.h>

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

void SetUpWorld(int vehicles) {
    auto& host = sim::Host::Get();
    sim::Options options = host.Config();
    options.gameVersion = 102;
    host.Configure(options);
    sim::image::Prepare(host);
    gearSlotCount = 11;
    logger.SetFile({});  // the discovery's lines are not part of the measurement
    InitVehicleOffsets();
    auto& world = sim::World::Get();
    world.Clear();
    for (int i = 0; i < vehicles; ++i)
        world.Spawn(host, "car" + std::to_string(i), "adder", {});
}

void BM_UpdateNpcFrame(benchmark::State& state) {
    SetUpWorld(static_cast<int>(state.range(0)));
    std::vector<CGearConfig> library;
    CNpcScripts npcScripts(library);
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

}  // namespace
