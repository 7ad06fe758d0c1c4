// Notifications: begin with a text format, add text components, post (returns a handle), remove.
#include "Notifications.h"

#include "Registry.h"
#include "TextCommand.h"

#include <algorithm>
#include <ostream>

namespace sim {

namespace {

constexpr std::uint64_t kRemove = 0xbe4390cb40b3e627ULL;
constexpr std::uint64_t kBegin = 0x202709f4c58a0424ULL;
constexpr std::uint64_t kPost = 0x2ed7843f8f801023ULL;

// A text in double quotes with its line breaks, quotes and backslashes escaped.
std::string Quoted(const std::string& text) {
    // For example, `say "hi"` followed by a line break becomes "say \"hi\"\n". Other control bytes
    // pass through unchanged.
    std::string out = "\"";
    for (const char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '"' || c == '\\')
            out += std::string("\\") + c;
        else
            out += c;
    }
    return out + "\"";
}

const Registration natives([](Host& host) {
    // Begin empties the shared text-command buffer, so the components added afterwards make up
    // this notification's text.
    host.RegisterNative(kBegin, [](NativeContext&) { TextCommandText().clear(); });
    host.RegisterNative(kPost, [](NativeContext& call) {
        auto& feed = Notifications();
        const int handle = feed.nextHandle++;
        // The text is kept twice: `posted` is the permanent history, and `onScreen` loses it on
        // remove. The buffer is cleared afterwards, so a post without a begin is empty.
        feed.posted.push_back(TextCommandText());
        feed.onScreen.emplace_back(handle, TextCommandText());
        TextCommandText().clear();
        call.ReturnInt(handle);
    });
    host.RegisterNative(kRemove, [](NativeContext& call) {
        auto& shown = Notifications().onScreen;
        const int handle = call.Int(0);
        // An unknown handle removes nothing, and `posted` is never touched.
        std::erase_if(shown, [handle](const auto& entry) { return entry.first == handle; });
    });
});

const Registration print("print notifications",
    "print notifications [new] — every notification posted so far (new: only those posted since the last print notifications)",
    [](Host&, const CommandArgs& args, std::ostream& out) {
    if (args.size() > 1 || (args.size() == 1 && args[0] != "new"))
        throw ScenarioError("usage: print notifications [new]");
    auto& feed = Notifications();
    // With 5 posted and `printed` at 3, "new" prints entries 3 and 4. The plain form prints all 5,
    // and both forms then set `printed` to 5.
    for (std::size_t i = args.empty() ? 0 : feed.printed; i < feed.posted.size(); ++i)
        out << Quoted(feed.posted[i]) << "\n";
    feed.printed = feed.posted.size();
});

const Registration dump([](Host&, nlohmann::json& state) { state["notifications"] = Notifications().posted; });

}  // namespace

NotificationFeed& Notifications() {
    return Host::Get().Model<NotificationFeed>();
}

}  // namespace sim
