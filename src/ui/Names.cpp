#include "ui/Names.h"

#include "host/GameNatives.h"
#include "host/Native.h"
#include "platform/Platform.h"

#include <fmt/format.h>

#include <unordered_map>

namespace {

constexpr const char* kUnknownModelLabel = "CARNOTFOUND";
constexpr const char* kNoLabelText = "NULL";  // the text of a label that has none

// How long an unanswered lookup stands: between a quarter and three quarters of a second, spread
// by model so that many unknown models are not asked again in the same frame, and short enough
// that a name the game learns shows within a second.
std::uint64_t RetryDelayMs(std::uint32_t model) { return 250 + model % 500; }

}  // namespace

std::uint32_t CVehicleNames::ModelHashOfName(const std::string& modelName) {
    auto& hashes = modelHashes_;
    const auto found = hashes.find(modelName);
    if (found != hashes.end())
        return found->second;
    const std::uint32_t hash = Native::UInt(GameNatives::kGetHashKey, modelName.c_str());
    hashes.emplace(modelName, hash);
    return hash;
}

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

std::string CVehicleNames::GetVehicleDisplayName(std::uint32_t model, UnknownName unknown) {
    auto& names = displayNames_;
    const auto found = names.find(model);
    if (found != names.end())
        return found->second;
    auto& pending = pendingNames_;
    const std::uint64_t now = Platform::TickCountMs();
    const auto waiting = pending.find(model);
    // A clock that went back (it never does in the game) asks again rather than waiting.
    if (unknown == UnknownName::Wait && waiting != pending.end() && now >= waiting->second.askedAtMs &&
        now - waiting->second.askedAtMs < RetryDelayMs(model))
        return waiting->second.shown;
    const std::string label = GetModelDisplayLabel(model);
    std::string text = Native::Text(GameNatives::kGetLabelText, label.c_str());
    if (label.empty() || label == kUnknownModelLabel || text.empty() || text == kNoLabelText) {
        std::string shown = text == kNoLabelText ? label : text;
        pending.insert_or_assign(model, PendingName{now, shown});
        return shown;
    }
    pending.erase(model);
    names.emplace(model, text);
    return text;
}

std::string CVehicleNames::GetConfigVehicleName(const std::string& modelName, std::uint32_t modelHash, UnknownName unknown) {
    if (!modelName.empty()) {
        std::string name = GetVehicleDisplayName(ModelHashOfName(modelName), unknown);
        return name == kUnknownModelLabel ? modelName : name;
    }
    std::string name = GetVehicleDisplayName(modelHash, unknown);
    return name == kUnknownModelLabel ? std::string("Unknown") : name;
}
