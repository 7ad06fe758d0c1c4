// Model display-name labels, their localized texts and the game's string hash.
#include "ModelNames.h"

#include "Registry.h"

#include <map>

namespace sim {

namespace {

constexpr std::uint64_t kDisplayLabelOfModel = 0xb215aac32d25d019ULL;
constexpr std::uint64_t kLabelText = 0x7b5280eba9840c72ULL;

struct ModelNameEntry {
    std::string label;
    std::optional<std::string> text;
};

struct NameTables {
    std::map<std::uint32_t, ModelNameEntry> models;  // by model hash
    // Texts of labels that name no model: the host's own, such as those of the button hints the
    // menu shows, and those a test gives.
    std::map<std::string, std::string> labels = {{"HUD_INPUT2", "Select"}, {"HUD_INPUT3", "Back"}};
};

std::map<std::uint32_t, ModelNameEntry>& Table() { return Host::Get().Model<NameTables>().models; }

std::map<std::string, std::string>& OtherLabels() { return Host::Get().Model<NameTables>().labels; }

const Registration natives([](Host& host) {
    host.RegisterNative(kDisplayLabelOfModel, [](NativeContext& call) {
        const auto& table = Table();
        const auto it = table.find(call.UInt(0));
        call.ReturnText(it == table.end() ? "CARNOTFOUND" : it->second.label.c_str());
    });
    host.RegisterNative(kLabelText, [](NativeContext& call) {
        const std::string label = call.Text(0);
        const auto& other = OtherLabels();
        if (const auto it = other.find(label); it != other.end()) {
            call.ReturnText(it->second.c_str());
            return;
        }
        for (const auto& [hash, entry] : Table()) {
            if (entry.label == label && entry.text) {
                call.ReturnText(entry.text->c_str());
                return;
            }
        }
        call.ReturnText("NULL");
    });
});

}  // namespace

void SetLabelText(const std::string& label, std::string text) { OtherLabels()[label] = std::move(text); }

void SetModelNames(std::uint32_t modelHash, std::string label, std::optional<std::string> localizedName) {
    Table()[modelHash] = {std::move(label), std::move(localizedName)};
}


}  // namespace sim
