#include "Interactive.h"

#include "Scenario.h"
#include "model/HostText.h"
#include "model/MenuView.h"
#include "model/Notifications.h"

#include <istream>
#include <ostream>

namespace sim {

namespace {

constexpr const char* kPrompt = "kestrova> ";

void PrintNewNotifications(std::size_t& shown, std::ostream& out) {
    const auto& posted = Notifications().posted;
    for (; shown < posted.size(); ++shown)
        out << "[notification] " << PlainText(posted[shown]) << "\n";
}

}  // namespace

void RunInteractive(Host& host, std::istream& in, std::ostream& out) {
    std::size_t notificationsShown = Notifications().posted.size();
    out << "Type scenario commands (up, down, left, right, enter, back, menu tap the menu keys); quit ends.\n";
    std::string text;
    for (;;) {
        out << kPrompt << std::flush;
        if (!std::getline(in, text))
            break;
        std::vector<std::string> words;
        try {
            words = SplitWords(text);
        } catch (const ScenarioError& e) {
            out << "error: " << e.what() << "\n";
            continue;
        }
        if (words.empty())
            continue;
        if (words.size() == 1 && (words[0] == "quit" || words[0] == "exit"))
            break;
        const ResolvedCommand command = ResolveCommand(words);
        if (!command.handler) {
            out << "error: unknown command '" << words[0] << "'\n";
            continue;
        }
        try {
            (*command.handler)(host, CommandArgs(words.begin() + static_cast<std::ptrdiff_t>(command.nameWords), words.end()),
                               out);
        } catch (const std::exception& e) {
            out << "error: " << e.what() << "\n";
            continue;
        }
        PrintNewNotifications(notificationsShown, out);
        PrintMenuView(ReadMenuView(), out);
    }
    out << "\n";
}

}  // namespace sim
