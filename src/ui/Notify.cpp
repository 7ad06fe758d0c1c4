#include "ui/Notify.h"

#include "host/GameNatives.h"
#include "host/Native.h"

#include <fmt/format.h>

#include <string>

namespace {

// Handle of the last notification posted; never reset.
int notificationHandle = 0;

}  // namespace

void Notify(std::string_view message) {
    const std::string text = fmt::format("{}\n{}", "~b~Kestrova~w~", message);
    if (notificationHandle != 0)
        Native::Invoke(GameNatives::kRemoveNotification, notificationHandle);
    Native::Invoke(GameNatives::kBeginNotificationText, "STRING");
    Native::Invoke(GameNatives::kAddTextComponent, text.c_str());
    notificationHandle = Native::Int(GameNatives::kPostNotification, 0, 0);
}
