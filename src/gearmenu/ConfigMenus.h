#pragma once
// Bodies of "loadmenu" (saved configurations), "baseconfigmenu" (the read-only base entries) and
// "savemenu", and the searchable configuration list the first two share.
#include "gearbox/GearScript.h"
#include "gearmenu/PluginState.h"
#include "menu/Menu.h"

#include <string>

// The search of one list. Lives for the whole session: a query stays until the player clears it.
struct CConfigSearchState {
    std::string query;    // typed text, letters in capitals
    bool active = false;  // the search row was highlighted in the previous frame
};

// The two lists take their records from `state`'s library and keep their query in `search`; the
// save menu writes files, reloads the library and shows speeds in the unit setting.
void LoadMenu(Varnel::Menu& menu, CGearScript& script, PluginState& state, CConfigSearchState& search);
void BaseConfigMenu(Varnel::Menu& menu, CGearScript& script, PluginState& state, CConfigSearchState& search);
void SaveMenu(Varnel::Menu& menu, CGearScript& script, PluginState& state);

// Applies this frame's typed key to `query`, at most one change: a released character key (digits,
// capitals, the key-name table's one-character names), '_' (shift and minus), '-', ' ', DELETE
// (last character off), BACKSPACE (cleared), each read as released through `keys` (the menu's).
// The game's frontend is off while the search reads keys, and the player's controls only in a frame
// in which such a key is held, so typing never drives and browsing never disarms the car.
// True when a key was taken.
bool ReadSearchKeys(std::string& query, Varnel::KeyReleases& keys);
// Whether `lowerQuery` (already lower-cased) occurs in the lower-cased model name, shown name,
// description or file name of `record`; an empty query matches everything.
[[nodiscard]] bool ConfigMatches(const CGearConfig& record, const std::string& displayName,
                                 const std::string& lowerQuery);
// The description alone when it starts with the vehicle name, else "name - description".
[[nodiscard]] std::string ConfigLabel(const std::string& displayName, const std::string& description);
// Asks for a description and writes `config` as a new file of the given load type for the
// controller's vehicle; `state` gives the speed unit of the generated name, the names and the
// notifier. True when written.
bool SaveAsNewConfig(CGearScript& script, CGearConfig& config, ELoadType loadType, PluginState& state);
