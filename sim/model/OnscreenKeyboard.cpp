// The on-screen keyboard: opening, status and result, answered by the scenario; and the game's
// interface language, which the plug-in asks before opening it.
#include "OnscreenKeyboard.h"

#include "Registry.h"

#include <algorithm>

namespace sim {

namespace {

constexpr std::uint64_t kInterfaceLanguage = 0x2bdd44cc428a7eaeULL;
constexpr std::uint64_t kDisplay = 0x00dc833f2568dbf6ULL;
constexpr std::uint64_t kStatus = 0x0cf2b696bbf945aeULL;
constexpr std::uint64_t kResult = 0x8362b09b91893647ULL;
// How long an answered open keyboard is given to close and the plug-in to take its text.
constexpr double kSettleMs = 300.0;

// The frame in which an answer given now takes effect: the frame after the later of the opening
// and the answer.
void Answer(Host& host, OnscreenKeyboard& keyboard, std::optional<std::string> answer, std::uint64_t openedAt) {
    keyboard.answer = std::move(answer);
    keyboard.closesAtFrame = std::max(openedAt, host.Frame()) + 1;
}

const Registration natives([](Host& host) {
    host.RegisterNative(kInterfaceLanguage, [&host](NativeContext& call) { call.ReturnInt(host.Config().language); });
    host.RegisterNative(kDisplay, [&host](NativeContext& call) {
        auto& keyboard = Keyboard();
        keyboard.openings.push_back({call.Int(0), call.Text(1), call.Text(2), call.Text(3), call.Text(4),
                                     call.Text(5), call.Text(6), call.Int(7)});
        keyboard.open = true;
        keyboard.status = 0;
        keyboard.answer.reset();
        if (!keyboard.answers.empty()) {
            auto answer = std::move(keyboard.answers.front());
            keyboard.answers.pop_front();
            Answer(host, keyboard, std::move(answer), host.Frame());
        }
    });
    host.RegisterNative(kStatus, [&host](NativeContext& call) {
        auto& keyboard = Keyboard();
        if (keyboard.open && keyboard.answer && host.Frame() >= keyboard.closesAtFrame) {
            keyboard.open = false;
            keyboard.result = *keyboard.answer;
            keyboard.status = keyboard.result ? 1 : 2;
            keyboard.closedAnsweredAt = host.Frame();
        } else if (!keyboard.open && host.Frame() > keyboard.closedAnsweredAt) {
            keyboard.status = -1;
        }
        call.ReturnInt(keyboard.status);
    });
    // The typed text only in the frame in which the status answered "finished".
    host.RegisterNative(kResult, [&host](NativeContext& call) {
        const auto& keyboard = Keyboard();
        const bool finishedNow = keyboard.status == 1 && keyboard.closedAnsweredAt == host.Frame();
        call.ReturnText(finishedNow && keyboard.result ? keyboard.result->c_str() : nullptr);
    });
});

const Registration command("keyboard",
    "keyboard TEXT | keyboard cancel — the answer to the next (or the open) on-screen keyboard; an open one is "
    "given the frames to take it",
    [](Host& host, const CommandArgs& args, std::ostream&) {
    if (args.size() != 1)
        throw ScenarioError("usage: keyboard TEXT | keyboard cancel");
    std::optional<std::string> answer;
    if (args[0] != "cancel")
        answer = args[0];
    auto& keyboard = Keyboard();
    if (!(keyboard.open && !keyboard.answer)) {
        keyboard.answers.push_back(std::move(answer));
        return;
    }
    // The answer to the open keyboard: frames until it has closed and the plug-in has read it, and
    // one more, so the menu acts on the text before the next line, in a file as at the prompt.
    Answer(host, keyboard, std::move(answer), host.Frame());
    const double end = host.TimeMs() + kSettleMs;
    while (keyboard.open && host.TimeMs() < end)
        host.RunFrame();
    host.RunFrame();
});

const Registration languageCommand("language", "language N — the game's interface language (0 English ... 12)",
    [](Host& host, const CommandArgs& args, std::ostream&) {
    const int language = args.size() == 1 ? ParseInt(args[0]) : -1;
    if (language < 0 || language > 12)
        throw ScenarioError("usage: language N (0 English, 1 French, ... 12 Chinese simplified)");
    Options options = host.Config();
    options.language = language;
    host.Configure(options);
});

}  // namespace

OnscreenKeyboard& Keyboard() {
    return Host::Get().Model<OnscreenKeyboard>();
}

}  // namespace sim
