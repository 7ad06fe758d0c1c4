#pragma once
// The scenario language: one command a line, words separated by spaces, `#` starts a comment,
// a word in double quotes may hold spaces (with \" and \\ inside). Commands come from the registry
// (Registry.h); the runner only reads lines, finds their commands and runs them in order.
#include "Registry.h"

#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

namespace sim {

// A scenario line that failed, with its number and the exit status it calls for: 2 when the line
// cannot be read (syntax, unknown command, bad arguments), 1 for any other failure.
struct LineError : std::runtime_error {
    LineError(int line, int status, const std::string& message)
        : std::runtime_error(message), line(line), status(status) {}
    int line;
    int status;
};

struct ScenarioLine {
    int number = 0;
    std::vector<std::string> words;  // the whole line, command name included
    ResolvedCommand command;
};

// Splits one line into words; throws ScenarioError for an unterminated quote.
[[nodiscard]] std::vector<std::string> SplitWords(const std::string& line);

// Reads every line and finds its command before anything runs, so a scenario that cannot be read
// runs nothing. Blank and comment-only lines are dropped. Throws LineError.
[[nodiscard]] std::vector<ScenarioLine> ReadScenario(std::istream& in);

// Runs the lines in order, writing command output to `out`. Throws LineError.
void RunScenario(Host& host, const std::vector<ScenarioLine>& lines, std::ostream& out);

}  // namespace sim
