#include "ui/Names.h"

#include "host/GameNatives.h"
#include "host/Native.h"

#include <fmt/format.h>

#include <unordered_map>

namespace {

constexpr const char* kUnknownModelLabel = "CARNOTFOUND";
constexpr const char* kNoLabelText = "NULL";  // the text of a label that has none

// A model's names cannot change while the game runs, and the configuration lists ask for one per
// record every frame: both lookups are kept for the life of the process. A display name is kept
// only once the game has one: a model it does not know yet (an add-on vehicle still loading) or a
// label still without text is asked again, so its name shows as soon as it exists.
std::unordered_map<std::uint32_t, std::string>& DisplayNamesByModel() {
    static std::unordered_map<std::uint32_t, std::string> names;
    return names;
}
std::unordered_map<std::string, std::uint32_t>& ModelHashesByName() {
    static std::unordered_map<std::string, std::uint32_t> hashes;
    return hashes;
}

std::uint32_t ModelHashOfName(const std::string& modelName) {
    auto& hashes = ModelHashesByName();
    const auto found = hashes.find(modelName);
    if (found != hashes.end())
        return found->second;
    const std::uint32_t hash = Native::UInt(GameNatives::kGetHashKey, modelName.c_str());
    hashes.emplace(modelName, hash);
    return hash;
}

}  // namespace

std::string GearName(std::uint8_t index) {
    switch (index) {
    case 0:
        return "Reverse";
    case 1:
        return "1st";
    case 2:
        return "2nd";
    case 3:
        return "3rd";
    default:
        return fmt::format("{}th", index);
    }
}

std::string GetModelDisplayLabel(std::uint32_t model) { return Native::Text(GameNatives::kGetDisplayNameFromModel, model); }

std::string GetVehicleDisplayName(std::uint32_t model) {
    auto& names = DisplayNamesByModel();
    const auto found = names.find(model);
    if (found != names.end())
        return found->second;
    const std::string label = GetModelDisplayLabel(model);
    std::string text = Native::Text(GameNatives::kGetLabelText, label.c_str());
    if (label.empty() || label == kUnknownModelLabel || text.empty() || text == kNoLabelText)
        return text == kNoLabelText ? label : text;
    names.emplace(model, text);
    return text;
}

std::string GetConfigVehicleName(const std::string& modelName, std::uint32_t modelHash) {
    if (!modelName.empty()) {
        std::string name = GetVehicleDisplayName(ModelHashOfName(modelName));
        return name == kUnknownModelLabel ? modelName : name;
    }
    std::string name = GetVehicleDisplayName(modelHash);
    return name == kUnknownModelLabel ? std::string("Unknown") : name;
}
