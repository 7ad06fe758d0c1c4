/*
 * Posts each message under the plug-in's coloured name, first removing the notification whose
 * handle was stored last.
 */
#include "ui/Notify.h"

#include "host/GameNatives.h"
#include "host/Native.h"

#include <fmt/format.h>

#include <string>

void CNotifier::Notify(std::string_view message) {
    const std::string text = fmt::format("{}\n{}", "~b~Kestrova~w~", message);
    if (notificationHandle_ != 0)
        Native::Invoke(GameNatives::kRemoveNotification, notificationHandle_);
    Native::Invoke(GameNatives::kBeginNotificationText, "STRING");
    Native::Invoke(GameNatives::kAddTextComponent, text.c_str());
    // The returned handle is kept so that the next Notify can remove this notification.
    notificationHandle_ = Native::Int(GameNatives::kPostNotification, 0, 0);
}
