#pragma once
// The game's notification feed: texts are begun, filled and posted, each post returning a handle;
// a handle can be removed again. Every posted text is kept as received, title line included.
#include <string>
#include <utility>
#include <vector>

namespace sim {

struct NotificationFeed {
    std::vector<std::string> posted;                   // every text posted, in order
    std::vector<std::pair<int, std::string>> onScreen;  // handle and text, not yet removed
    int nextHandle = 1;
    std::size_t printed = 0;  // how many `posted` a `print notifications` has shown, up to the last one
};

[[nodiscard]] NotificationFeed& Notifications();

}  // namespace sim
