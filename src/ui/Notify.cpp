#include "ui/Notify.h"

#include "host/Native.h"

#include <fmt/format.h>

#include <string>

namespace {

constexpr std::uint64_t kRemoveNotification = 0xbe4390cb40b3e627ULL;
constexpr std::uint64_t kBeginNotificationText = 0x202709f4c58a0424ULL;
constexpr std::uint64_t kAddTextComponent = 0x6c188be134e074aaULL;
constexpr std::uint64_t kPostNotification = 0x2ed7843f8f801023ULL;

// Handle of the last notification posted; never reset.
int notificationHandle = 0;

}  // namespace

void Notify(std::string_view message) {
    const std::string text = fmt::format("{}\n{}", "~b~Kestrova~w~", message);
    if (notificationHandle != 0)
        Native::Invoke(kRemoveNotification, notificationHandle);
    Native::Invoke(kBeginNotificationText, "STRING");
    Native::Invoke(kAddTextComponent, text.c_str());
    notificationHandle = Native::Int(kPostNotification, 0, 0);
}
