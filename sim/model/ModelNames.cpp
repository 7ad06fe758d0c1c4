// Model display-name labels, their localized texts and the game's string hash.
#include "ModelNames.h"

#include "Registry.h"

#include <map>

namespace sim {

namespace {

constexpr std::uint64_t kDisplayLabelOfModel = 0xb215aac32d25d019ULL;
constexpr std::uint64_t kLabelText = 0x7b5280eba9840c72ULL;
constexpr std::uint64_t kHashOfText = 0xd24d37cc275948ccULL;

struct ModelNameEntry {
    std::string label;
    std::optional<std::string> text;
};

std::map<std::uint32_t, ModelNameEntry>& Table() {
    static std::map<std::uint32_t, ModelNameEntry> table;
    return table;
}

const Registration natives([](Host& host) {
    host.RegisterNative(kDisplayLabelOfModel, [](NativeContext& call) {
        const auto& table = Table();
        const auto it = table.find(call.UInt(0));
        call.ReturnText(it == table.end() ? "CARNOTFOUND" : it->second.label.c_str());
    });
    host.RegisterNative(kLabelText, [](NativeContext& call) {
        const std::string label = call.Text(0);
        for (const auto& [hash, entry] : Table()) {
            if (entry.label == label && entry.text) {
                call.ReturnText(entry.text->c_str());
                return;
            }
        }
        call.ReturnText("NULL");
    });
    host.RegisterNative(kHashOfText, [](NativeContext& call) { call.ReturnUInt(ModelNameHash(call.Text(0))); });
});

}  // namespace

void SetModelNames(std::uint32_t modelHash, std::string label, std::optional<std::string> localizedName) {
    Table()[modelHash] = {std::move(label), std::move(localizedName)};
}

std::uint32_t ModelNameHash(std::string_view text) {
    // One-at-a-time over the text as the game's string hash reads it: upper-case ASCII folded to
    // lower case, every byte a signed char (so 0x80 and above subtract).
    std::uint32_t h = 0;
    for (unsigned char byte : text) {
        int value = byte;
        if (value >= 'A' && value <= 'Z')
            value |= 0x20;
        if (value > 127)
            value -= 256;
        h = h + static_cast<std::uint32_t>(value);
        h = h + (h << 10);
        h = h ^ (h >> 6);
    }
    h = h + (h << 3);
    h = h ^ (h >> 11);
    return h + (h << 15);
}

}  // namespace sim
