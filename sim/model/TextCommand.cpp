#include "TextCommand.h"

#include "Registry.h"

namespace sim {

namespace {

constexpr std::uint64_t kAddTextComponent = 0x6c188be134e074aaULL;  // (text)

// The text the running text command has received so far.
struct TextCommandBuffer {
    std::string text;
};

const Registration part([](Host& host) {
    host.RegisterNative(kAddTextComponent, [](NativeContext& call) { TextCommandText() += call.Text(0); });
});

}  // namespace

std::string& TextCommandText() {
    return Host::Get().Model<TextCommandBuffer>().text;
}

}  // namespace sim
