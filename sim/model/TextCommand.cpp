#include "TextCommand.h"

#include "Registry.h"

namespace sim {

namespace {

constexpr std::uint64_t kAddTextComponent = 0x6c188be134e074aaULL;  // (text)

const Registration part([](Host& host) {
    host.RegisterNative(kAddTextComponent, [](NativeContext& call) { TextCommandText() += call.Text(0); });
});

}  // namespace

std::string& TextCommandText() {
    static std::string text;
    return text;
}

}  // namespace sim
