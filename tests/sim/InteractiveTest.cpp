// kestrova-sim's guidance for a person at the prompt: help, the forms of a two-word command, the
// on-screen keyboard, the menu view printed once, notifications since the last look, and why a menu
// tap changed nothing.
#include "support/SimRun.h"

#include "Registry.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace simtest {
namespace {

RunResult RunInteractive(const TempRoot& root, const std::string& typed) {
    RunOptions options;
    options.args = {"--root", root.Path().string(), "--interactive"};
    options.viaStdin = true;
    options.scenario = typed;
    return RunSim(root.Path() / "run", options);
}

// The output of each typed line: the text after each prompt, up to the next.
std::vector<std::string> Answers(const std::string& out) {
    std::vector<std::string> answers;
    const std::string prompt = "kestrova> ";
    for (auto at = out.find(prompt); at != std::string::npos;) {
        const auto next = out.find(prompt, at + prompt.size());
        answers.push_back(out.substr(at + prompt.size(), next == std::string::npos ? std::string::npos
                                                                                   : next - at - prompt.size()));
        at = next;
    }
    return answers;
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(InteractiveTest, HelpListsEveryCommandOnOneLineAndTwoWordCommandsNameTheirForms) {
    TempRoot root;
    const auto result = RunInteractive(root, "help\nhelp print\nhelp bogus\nprint\nprint colours\nfile\n");
    ASSERT_EQ(result.status, 0) << result.err;
    const auto answers = Answers(result.out);
    ASSERT_GE(answers.size(), 6u) << result.out;

    // Every command the simulator has, once, on one line: its usage, a dash, what it does; in three
    // groups, the everyday commands first and the faults apart, each sorted.
    const auto help = Lines(answers[0]);
    std::vector<std::string> titles;
    std::vector<std::vector<std::string>> groups;
    for (const auto& line : help) {
        if (line.starts_with("  ") && !groups.empty())
            groups.back().push_back(line.substr(2));
        else if (line.ends_with(":")) {
            titles.push_back(line);
            groups.emplace_back();
        }
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Everyday:", "More:", "Faults and the game's own changes:"}));
    for (const auto& group : groups)
        EXPECT_TRUE(std::is_sorted(group.begin(), group.end())) << answers[0];
    const auto inGroup = [&](std::size_t g, const std::string& name) {
        return g < groups.size() && std::any_of(groups[g].begin(), groups[g].end(), [&](const std::string& l) {
                   return l.starts_with(name + " ") && l.find(" — ") != std::string::npos;
               });
    };
    for (const auto& command : sim::Commands()) {
        int found = 0;
        for (std::size_t g = 0; g < groups.size(); ++g)
            found += inGroup(g, command.name) ? 1 : 0;
        EXPECT_EQ(found, 1) << command.name << "\n" << answers[0];
    }
    for (const char* everyday : {"vehicle", "enter", "menu", "down", "keyboard", "print view"})
        EXPECT_TRUE(inGroup(0, everyday)) << everyday;
    for (const char* fault : {"absent", "delete", "poke", "file remove"})
        EXPECT_TRUE(inGroup(2, fault)) << fault;

    // help COMMAND: only that command's forms (and no menu view: a command that runs no frame
    // cannot change it).
    for (const std::string& line : Lines(answers[1]))
        EXPECT_TRUE(line.starts_with("print ")) << line;
    EXPECT_NE(answers[1].find("print notifications [new] — "), std::string::npos) << answers[1];
    EXPECT_NE(answers[2].find("error: help: no command 'bogus'"), std::string::npos) << answers[2];

    const struct {
        std::size_t answer;
        const char* message;
    } forms[] = {
        {3, "error: print needs a second word: print frame, print log, print memory, print menu, print natives, "
            "print notifications, print state, print threads, print vehicle, print view"},
        {4, "error: unknown command 'print colours' (print has: print frame, "},
        {5, "error: file needs a second word: file folder, file hold, file move, file release, file remove, file write"},
    };
    for (const auto& form : forms)
        EXPECT_NE(answers[form.answer].find(form.message), std::string::npos) << answers[form.answer];
}

// The final drive typed at the on-screen keyboard: the prompt says how to answer, the answer reaches
// the menu at once, `print view` shows the menu once, and `print notifications new` only what is new.
TEST(InteractiveTest, KeyboardPromptViewOnceAndNewNotifications) {
    TempRoot root;
    const auto result = RunInteractive(root,
                                       "vehicle car tailgater gears=5 maxvel=44\nenter car\nwait 1s\n"
                                       "menu\ndown\nselect\ndown\nselect\n"  // Gearbox edit, Final drive max
                                       "keyboard 190\n"
                                       "print view\n"
                                       "print notifications new\nprint notifications new\nprint notifications\n");
    ASSERT_EQ(result.status, 0) << result.err;
    const auto answers = Answers(result.out);
    ASSERT_EQ(answers.size(), 14u) << result.out;

    const std::string hint = "(the on-screen keyboard is open, holding \"158.399994\": answer with keyboard TEXT or "
                             "keyboard cancel)\n";
    EXPECT_EQ(Count(result.out, "answer with keyboard TEXT or keyboard cancel"), 1u) << result.out;
    EXPECT_TRUE(answers[7].ends_with(hint)) << answers[7];
    EXPECT_NE(answers[8].find(" > Final drive max: < 190 kph >"), std::string::npos) << answers[8];

    EXPECT_EQ(Count(answers[9], "== Gearbox edit"), 1u) << answers[9];

    const std::string enterValue = "\"~b~Kestrova~w~\\nEnter value\"\n";
    EXPECT_TRUE(answers[10].starts_with(enterValue)) << answers[10];
    EXPECT_FALSE(answers[11].starts_with("\"")) << "nothing new since\n" << answers[11];
    EXPECT_TRUE(answers[12].starts_with(enterValue)) << "the plain form shows every one\n" << answers[12];
}

TEST(InteractiveTest, MenuTapThatChangesNothingSaysWhy) {
    const struct {
        const char* scenario;
        const char* why;  // empty: the menu opens, no note
    } cases[] = {
        {"vehicle car tailgater\nenter car\nmenu\n",
         "note: the menu key changed nothing: the plug-in was still starting up (its script had not begun its frame "
         "loop when the key went down, and the menu takes no key for a moment after start-up); wait 300ms and tap "
         "again"},
        {"vehicle car tailgater\nenter car\nframes 3\nmenu\n",
         "the plug-in was still starting up (its script began its frame loop 33 ms before the tap"},
        {"vehicle car tailgater\nenter car\nwait 1s\nfocus off\nmenu\n",
         "note: the menu key changed nothing: the game window is not in the foreground (focus off)"},
        {"vehicle car tailgater\nenter car\nwait 1s\nmenu\n", ""},
    };
    for (const auto& c : cases) {
        TempRoot root;
        const auto result = RunInRoot(root, std::string(c.scenario) + "print view\n");
        ASSERT_EQ(result.status, 0) << result.err;
        if (*c.why) {
            EXPECT_NE(result.out.find(c.why), std::string::npos) << c.scenario << "\n" << result.out;
            EXPECT_NE(result.out.find("(no menu on screen)"), std::string::npos) << result.out;
        } else {
            EXPECT_EQ(result.out.find("note:"), std::string::npos) << result.out;
            EXPECT_NE(result.out.find("== Kestrova"), std::string::npos) << result.out;
        }
    }
}

// A newcomer's first lines: the banner's three-line start works as written, the first `menu` opens
// the menu (start-up has run before the prompt), and a tap takes a count.
TEST(InteractiveTest, TheBannersStartOpensTheMenuAndTapsTakeACount) {
    TempRoot root;
    const auto result = RunInteractive(root, "vehicle car tailgater\nenter car\nmenu\ndown 3\ndown 0\n");
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string banner = result.out.substr(0, result.out.find("kestrova> "));
    for (const char* line : {"\n  vehicle car tailgater ", "\n  enter car ", "\n  menu "})
        EXPECT_NE(banner.find(line), std::string::npos) << line << "\n" << banner;
    const auto answers = Answers(result.out);
    ASSERT_EQ(answers.size(), 6u) << result.out;
    EXPECT_EQ(answers[2].find("note:"), std::string::npos) << answers[2];
    EXPECT_NE(answers[2].find(" > Gearbox status"), std::string::npos) << answers[2];
    EXPECT_NE(answers[3].find(" > Save ratios"), std::string::npos) << "three rows down\n" << answers[3];
    EXPECT_NE(answers[4].find("error: down COUNT must be from 1 to 1000: '0'"), std::string::npos) << answers[4];
}

// `keyboard TEXT` answering the open keyboard gives the menu the frames to take the text, in a
// scenario file as at the prompt: the next tap moves on from the typed row in both.
TEST(InteractiveTest, KeyboardAnswerMeansTheSameInAFileAsAtThePrompt) {
    const std::string lines = "vehicle car tailgater gears=5 maxvel=44\nenter car\nwait 1s\n"
                              "menu\ndown\nselect\ndown\nselect\n"  // Gearbox edit, Final drive max
                              "keyboard 190\ndown\nprint view\n";
    TempRoot fileRoot, promptRoot;
    const auto file = RunInRoot(fileRoot, lines);
    const auto prompt = RunInteractive(promptRoot, lines);
    ASSERT_EQ(file.status, 0) << file.err;
    ASSERT_EQ(prompt.status, 0) << prompt.err;
    const auto answers = Answers(prompt.out);
    ASSERT_GE(answers.size(), 11u) << prompt.out;
    const std::string view = answers[10];
    EXPECT_NE(view.find("   Final drive max: < 190 kph >\n > Reverse gear"), std::string::npos) << view;
    EXPECT_TRUE(file.out.ends_with(view)) << "file:\n" << file.out << "\nprompt:\n" << view;
}

}  // namespace
}  // namespace simtest
