// settings_general.ini through Load, Save and Load, in any encoding a text editor saves it in.
// Properties: the unit is 0 or 1; a file that cannot be read as text is never written; a written
// file keeps the byte order mark it was read with; and the next start reads what this one read,
// except where a line holds a text that is no value, which stays as the player wrote it (and then
// leaves the setting as it was).
#include "FuzzSupport.h"

#include "settings/IniFile.h"
#include "settings/ScriptSettings.h"

#include <string_view>

namespace {

// What the saved file's key holds, as the settings read it.
EIniValue KeyState(const CIniFile& saved, const char* key) {
    if (std::string_view(key) == "Unit")
        return ReadIniValue(saved.ini, "OPTIONS", key, &ParseIniLong).state;
    return ReadIniValue(saved.ini, "OPTIONS", key, &ParseIniBool).state;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::WriteScratchFile("settings_general.ini", data, size);
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    CIniFile original;
    std::string reason;
    bool exists = false;
    const bool readable = original.Load(path, reason, exists) >= 0;

    CScriptSettings first(path);
    first.Load();
    FUZZ_CHECK(first.Unit == 0 || first.Unit == 1, "the unit is 0 or 1");
    first.Save();
    const std::string written = fuzz::ReadWholeFile(path);
    if (!readable) {
        FUZZ_CHECK(written == input, "a file that cannot be read as text is never written");
        return 0;
    }
    const std::string_view mark = ByteOrderMark(original.Encoding());
    FUZZ_CHECK(std::string_view(written).substr(0, mark.size()) == mark, "a save keeps the file's encoding");

    CIniFile saved;
    FUZZ_CHECK(saved.Load(path, reason, exists) >= 0, "a saved file reads as text");
    CScriptSettings second(path);
    second.EnableNPC = !first.EnableNPC;
    second.Unit = 1 - first.Unit;
    second.GearboxChart = !first.GearboxChart;
    second.Load();
    const auto same = [&](auto a, auto b, auto start, const char* key) {
        return a == b || (KeyState(saved, key) == EIniValue::Rejected && b == start);
    };
    FUZZ_CHECK(same(first.EnableNPC, second.EnableNPC, !first.EnableNPC, "EnableNPC"), "EnableNPC survives a save");
    FUZZ_CHECK(same(first.Unit, second.Unit, 1 - first.Unit, "Unit"), "Unit survives a save");
    FUZZ_CHECK(same(first.GearboxChart, second.GearboxChart, !first.GearboxChart, "GearboxChart"),
               "GearboxChart survives a save");
    return 0;
}
