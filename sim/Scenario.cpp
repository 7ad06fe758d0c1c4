/*
 * Turns scenario text into resolved command lines and runs them. ReadScenario splits and resolves
 * every line before any runs, so a bad quote or unknown command stops the scenario before it
 * touches the host. RunScenario then calls the handlers in order, wrapping each failure in a
 * LineError that carries the line number and 2 for a ScenarioError, 1 for any other exception.
 */
#include "Scenario.h"

#include <istream>
#include <ostream>

namespace sim {

std::vector<std::string> SplitWords(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;  // also true for an empty quoted word ("")
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            if (inWord)
                words.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            inWord = true;
            bool closed = false;
            for (++i; i < line.size(); ++i) {
                if (line[i] == '"') {
                    closed = true;
                    break;
                }
                if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\'))
                    ++i;
                word += line[i];
            }
            if (!closed)
                throw ScenarioError("missing closing quote");
        } else {
            inWord = true;
            word += c;
        }
    }
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

std::vector<ScenarioLine> ReadScenario(std::istream& in) {
    std::vector<ScenarioLine> lines;
    std::string text;
    // Blank and comment-only lines still count, so errors name the file's own line numbers.
    for (int number = 1; std::getline(in, text); ++number) {
        ScenarioLine line;
        line.number = number;
        try {
            line.words = SplitWords(text);
        } catch (const ScenarioError& e) {
            throw LineError(number, 2, e.what());
        }
        if (line.words.empty())
            continue;
        line.command = ResolveCommand(line.words);
        if (!line.command.handler)
            throw LineError(number, 2, UnknownCommandMessage(line.words));
        lines.push_back(std::move(line));
    }
    if (in.bad())
        throw LineError(0, 2, "the scenario cannot be read");
    return lines;
}

void RunScenario(Host& host, const std::vector<ScenarioLine>& lines, std::ostream& out) {
    for (const auto& line : lines) {
        const CommandArgs args(line.words.begin() + static_cast<std::ptrdiff_t>(line.command.nameWords),
                               line.words.end());
        try {
            (*line.command.handler)(host, args, out);
        } catch (const ScenarioError& e) {
            throw LineError(line.number, 2, e.what());
        } catch (const std::exception& e) {
            throw LineError(line.number, 1, e.what());
        }
    }
}

}  // namespace sim
