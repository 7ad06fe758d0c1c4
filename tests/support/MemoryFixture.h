#pragma once
// Runs the plug-in's offset discovery in this process against the simulator's stand-in
// executable for one game version, with a fresh world and log.
#include "model/ExeImage.h"
#include "SimHost.h"
#include "model/World.h"
#include "memory/EntityAddress.h"
#include "memory/VehicleOffsets.h"
#include "support/LogCapture.h"
#include "util/GameVersion.h"

#include <gtest/gtest.h>

namespace test {

class MemoryFixture : public ::testing::Test {
protected:
    void SetUp() override {
        saved = sim::Host::Get().Config();
        savedSlotCount = gearSlotCount;
    }

    void TearDown() override {
        auto& host = sim::Host::Get();
        host.Configure(saved);
        sim::image::ClearAbsent();
        sim::image::RestoreHostLibrary(host);
        sim::World::Get().Clear();
        EntityAddress::Reset();
        vehicleOffsets = VehicleOffsets{};
        gearSlotCount = savedSlotCount;
    }

    // Configures the version, plants its image (without the `absent` patterns) and runs the
    // discovery; the log holds only what the discovery wrote.
    void Discover(int version, std::initializer_list<const char*> absent = {}) {
        auto& host = sim::Host::Get();
        sim::Options options = saved;
        options.gameVersion = version;
        host.Configure(options);
        sim::image::ClearAbsent();
        for (const char* name : absent)
            sim::image::SetAbsent(name);
        sim::image::Prepare(host);
        sim::World::Get().Clear();
        EntityAddress::Reset();
        gearSlotCount = GearSlotCountFor(version);
        log.Reset();
        InitVehicleOffsets();
    }

    sim::Vehicle& Spawn(const std::string& id, sim::VehicleSetup setup = {}) {
        return sim::World::Get().Spawn(sim::Host::Get(), id, "sentinel", setup);
    }

    sim::Options saved;
    std::uint8_t savedSlotCount = 0;
    LogCapture log;
};

}  // namespace test
