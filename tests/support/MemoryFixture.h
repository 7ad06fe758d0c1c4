#pragma once
// Runs the plug-in's offset discovery in this process against the simulator's stand-in
// executable for one game version, with a fresh world and log.
#include "model/ExeImage.h"
#include "SimHost.h"
#include "model/World.h"
#include "memory/VehicleMemory.h"
#include "support/LogCapture.h"
#include "util/GameVersion.h"

#include <gtest/gtest.h>

namespace test {

class MemoryFixture : public ::testing::Test {
protected:
    void SetUp() override {
        saved = sim::Host::Get().Config();
    }

    void TearDown() override {
        auto& host = sim::Host::Get();
        host.Configure(saved);
        sim::image::ClearAbsent();
        sim::image::RestoreHostLibrary(host);
        sim::World::Get().Clear();
    }

    // Configures the version, plants its image (without the `absent` patterns) and runs the
    // discovery into `target`, as the spine does at start-up; the log holds only what the discovery
    // wrote.
    void Discover(CVehicleMemory& target, int version, std::initializer_list<const char*> absent = {}) {
        auto& host = sim::Host::Get();
        sim::Options options = saved;
        options.gameVersion = version;
        host.Configure(options);
        sim::image::ClearAbsent();
        for (const char* name : absent)
            sim::image::SetAbsent(name);
        sim::image::Prepare(host);
        sim::World::Get().Clear();
        target = CVehicleMemory{};
        target.gearSlotCount = GearSlotCountFor(version);
        log.Reset();
        target.InitVehicleOffsets();
    }
    // The same into the fixture's own `memory`.
    void Discover(int version, std::initializer_list<const char*> absent = {}) { Discover(memory, version, absent); }

    sim::Vehicle& Spawn(const std::string& id, sim::VehicleSetup setup = {}) {
        return sim::World::Get().Spawn(sim::Host::Get(), id, "sentinel", setup);
    }

    sim::Options saved;
    CVehicleMemory memory;
    LogCapture log;
};

}  // namespace test
