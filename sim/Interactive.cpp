#include "Interactive.h"

#include "LineInput.h"
#include "Scenario.h"
#include "model/HostText.h"
#include "model/MenuView.h"
#include "model/Notifications.h"
#include "model/OnscreenKeyboard.h"

#include <istream>
#include <ostream>

namespace sim {

namespace {

constexpr const char* kPrompt = "kestrova> ";
// How long the plug-in's frame loop runs before the first prompt: the menu takes no key for a
// moment after start-up, and a first `menu` typed at once would be lost.
constexpr double kStartUpMs = 300.0;
// Start-up gives up after this much virtual time (a plug-in that registers no script).
constexpr double kStartUpLimitMs = 2000.0;

void PrintNewNotifications(std::size_t& shown, std::ostream& out) {
    const auto& posted = Notifications().posted;
    for (; shown < posted.size(); ++shown)
        out << "[notification] " << PlainText(posted[shown]) << "\n";
}

// The on-screen keyboard is open and no answer is waiting for it.
bool KeyboardWaits() { return Keyboard().open && !Keyboard().answer; }

void PrintKeyboardHint(std::ostream& out) {
    const auto& openings = Keyboard().openings;
    const std::string holding =
        openings.empty() || openings.back().initialText.empty() ? "" : ", holding \"" + openings.back().initialText + "\"";
    out << "(the on-screen keyboard is open" << holding << ": answer with keyboard TEXT or keyboard cancel)\n";
}

// Runs frames until the plug-in's script has been in its frame loop for kStartUpMs.
void RunStartUp(Host& host) {
    const double limit = host.TimeMs() + kStartUpLimitMs;
    const auto started = [&] {
        const auto loopFrom = host.FirstFrameWaitMs();
        return loopFrom && host.TimeMs() - *loopFrom >= kStartUpMs;
    };
    while (!started() && host.TimeMs() < limit)
        host.RunFrame();
}

}  // namespace

void RunInteractive(Host& host, std::istream& in, std::ostream& out) {
    std::size_t notificationsShown = Notifications().posted.size();
    const CommandHandler* printView = FindCommand("print view");
    RunStartUp(host);
    out << "The plug-in has started. Type scenario commands; help lists them, quit ends. To begin:\n"
           "  vehicle car tailgater     a car appears\n"
           "  enter car                 the player takes its driver's seat\n"
           "  menu                      the menu key opens the menu (then up, down 3, left, right, select, back)\n";
    std::string text;
    for (;;) {
        if (KeyboardWaits())
            PrintKeyboardHint(out);
        if (!ReadCommandLine(in, out, kPrompt, text))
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
            out << "error: " << UnknownCommandMessage(words) << "\n";
            continue;
        }
        const std::uint64_t frameBefore = host.Frame();
        try {
            (*command.handler)(host, CommandArgs(words.begin() + static_cast<std::ptrdiff_t>(command.nameWords), words.end()),
                               out);
        } catch (const std::exception& e) {
            out << "error: " << e.what() << "\n";
            continue;
        }
        PrintNewNotifications(notificationsShown, out);
        // The view changes only in a frame; `print view` has just shown it.
        if (host.Frame() != frameBefore && command.handler != printView)
            PrintMenuView(ReadMenuView(), out);
    }
    out << "\n";
}

}  // namespace sim
