// settings_general.ini through Load, Save and Load: the second load gives the values of the first.
#include "FuzzSupport.h"

#include "settings/ScriptSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::WriteScratchFile("settings_general.ini", data, size);
    CScriptSettings first(path);
    first.Load();
    FUZZ_CHECK(first.Unit == 0 || first.Unit == 1, "the unit is 0 or 1");
    first.Save();
    CScriptSettings second(path);
    second.EnableNPC = !first.EnableNPC;
    second.Unit = 1 - first.Unit;
    second.GearboxChart = !first.GearboxChart;
    second.Load();
    FUZZ_CHECK(second.EnableNPC == first.EnableNPC, "EnableNPC survives a save");
    FUZZ_CHECK(second.Unit == first.Unit, "Unit survives a save");
    FUZZ_CHECK(second.GearboxChart == first.GearboxChart, "GearboxChart survives a save");
    return 0;
}
