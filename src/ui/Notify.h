#pragma once
// Notifications of the plug-in: at most one is on screen; a new one replaces the previous one.
#include <string_view>

// The plug-in's notifications; one instance, owned by the plug-in's state.
class CNotifier {
public:
    // Posts "~b~Kestrova~w~", a line break, then `message`, after removing the last one posted.
    void Notify(std::string_view message);

private:
    int notificationHandle_ = 0;  // handle of the last notification posted; never reset
};
