#pragma once
// A plug-in state of the tests' own over the simulated world and its real vehicle memory: the
// player's controller, the library it loads from, the NPC controllers and helpers to set scenes.
#include "gearbox/GearScript.h"
#include "gearbox/NpcScripts.h"
#include "gearmenu/PluginState.h"
#include "model/Player.h"
#include "support/MemoryFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace test {

class ControllerFixture : public test::MemoryFixture {
protected:
    void SetUp() override {
        MemoryFixture::SetUp();
        Discover(state.memory, 102);
        sim::Player() = sim::PlayerState{};
        state.player = std::make_shared<CGearScript>(state.library.configs, state.memory);
    }
    void TearDown() override {
        sim::Player() = sim::PlayerState{};
        MemoryFixture::TearDown();
    }

    void UpdateNPC() { state.npcScripts.Update(state.player->vehicle); }

    // The test's own plug-in state; its vehicle memory is discovered for the running version.
    PluginState state;

    static CGearConfig Record(const char* description, const std::string& model, const std::string& plate,
                              bool readOnly = false, std::uint8_t topGear = 4) {
        CGearConfig r;
        r.ModelName = model;
        r.ModelHash = sim::GameHash(model);
        r.PlateText = plate;
        r.LoadType = LoadTypeFromPlate(plate);
        r.Description = description;
        r.TopGear = topGear;
        r.DriveMaxVel = 60.0f;
        for (int i = 0; i <= topGear; ++i)
            r.Ratios.push_back(i == 0 ? -4.0f : 4.0f - 0.5f * static_cast<float>(i));
        r.ReadOnly = readOnly;
        return r;
    }

    // A record of `gears` forward gears from 3.6 down to 0.9 in even steps (0.9 alone for one),
    // 60 m/s of final drive.
    static CGearConfig EvenGearbox(int gears) {
        CGearConfig record = Record("Even gears", "adder", "autoload_model", false, static_cast<std::uint8_t>(gears));
        record.Ratios = {-3.3f};
        for (int i = 1; i <= gears; ++i)
            record.Ratios.push_back(
                gears == 1 ? 0.9f : 3.6f * std::pow(0.25f, static_cast<float>(i - 1) / static_cast<float>(gears - 1)));
        return record;
    }

    sim::Vehicle& SpawnModel(const std::string& id, const std::string& model, const std::string& plate) {
        sim::VehicleSetup setup;
        setup.plate = plate;
        return sim::World::Get().Spawn(sim::Host::Get(), id, model, setup);
    }

    static void Enter(const sim::Vehicle& v, int seat = -1) {
        sim::Player().vehicle = v.handle;
        sim::Player().seat = seat;
    }

    static void AdvanceMs(double ms) { sim::Host::Get().AdvanceTime(ms); }
};

}  // namespace test
