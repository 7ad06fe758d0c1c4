#include "ui/Names.h"

#include "host/Native.h"

#include <fmt/format.h>

namespace {

constexpr std::uint64_t kGetDisplayNameFromModel = 0xb215aac32d25d019ULL;
constexpr std::uint64_t kGetLabelText = 0x7b5280eba9840c72ULL;
constexpr std::uint64_t kGetHashKey = 0xd24d37cc275948ccULL;

constexpr const char* kUnknownModelLabel = "CARNOTFOUND";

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

std::string GetModelDisplayLabel(std::uint32_t model) { return Native::Text(kGetDisplayNameFromModel, model); }

std::string GetVehicleDisplayName(std::uint32_t model) {
    const std::string label = GetModelDisplayLabel(model);
    std::string text = Native::Text(kGetLabelText, label.c_str());
    return text == "NULL" ? label : text;
}

std::string GetConfigVehicleName(const std::string& modelName, std::uint32_t modelHash) {
    if (!modelName.empty()) {
        std::string name = GetVehicleDisplayName(Native::UInt(kGetHashKey, modelName.c_str()));
        return name == kUnknownModelLabel ? modelName : name;
    }
    std::string name = GetVehicleDisplayName(modelHash);
    return name == kUnknownModelLabel ? std::string("Unknown") : name;
}
