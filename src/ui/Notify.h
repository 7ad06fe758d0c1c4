#pragma once
// Notifications of the plug-in: at most one is on screen; a new one replaces the previous one.
#include <string_view>

// Posts "~b~Kestrova~w~", a line break, then `message`, after removing the last one posted.
void Notify(std::string_view message);
