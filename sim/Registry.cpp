/*
 * Keeps three registration lists that Registration constructors fill during static initialisation,
 * and answers lookups on the command list: a handler by exact name, a line's words resolved with
 * the two-word name tried first, and an explanation when words name nothing. It also checks a
 * command table for names that clash, and parses command arguments, throwing ScenarioError on bad
 * input.
 */
#include "Registry.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace sim {

std::vector<ModelPart>& ModelParts() {
    // A function-local static is built on first call, so a Registration in another file's static
    // initialiser can push into it whatever order the files initialise in.
    static std::vector<ModelPart> parts;
    return parts;
}

std::vector<Command>& Commands() {
    static std::vector<Command> commands;
    return commands;
}

std::vector<DumpSection>& DumpSections() {
    static std::vector<DumpSection> sections;
    return sections;
}

Registration::Registration(ModelPart part) { ModelParts().push_back(std::move(part)); }
Registration::Registration(std::string command, std::string help, CommandHandler handler) {
    Commands().push_back({std::move(command), std::move(help), std::move(handler)});
}
Registration::Registration(DumpSection section) { DumpSections().push_back(std::move(section)); }

// Linear search where the first match wins; the pointer points into the Commands() vector, so a
// later push_back that grows it can leave the pointer dangling.
const CommandHandler* FindCommand(const std::string& name) {
    for (const auto& command : Commands()) {
        if (command.name == name)
            return &command.handler;
    }
    return nullptr;
}

// Words "print view" find "print view" and take 2 name words; "frames 10" finds no "frames 10",
// then finds "frames" and takes 1, leaving "10" as the argument.
ResolvedCommand ResolveCommand(const std::vector<std::string>& words) {
    if (words.size() >= 2) {
        if (const auto* handler = FindCommand(words[0] + " " + words[1]))
            return {handler, 2};
    }
    if (!words.empty()) {
        if (const auto* handler = FindCommand(words[0]))
            return {handler, 1};
    }
    return {};
}

// With "print menu" and "print view" registered, {"print"} gives "print needs a second word: print
// menu, print view", while {"print","colours"} gives "unknown command 'print colours' (print has:
// print menu, print view)".
std::string UnknownCommandMessage(const std::vector<std::string>& words) {
    if (words.empty())
        return "no command";
    std::vector<std::string> forms;
    for (const auto& command : Commands()) {
        if (command.name.starts_with(words[0] + " "))
            forms.push_back(command.name);
    }
    if (forms.empty())
        return "unknown command '" + words[0] + "'";
    std::sort(forms.begin(), forms.end());
    std::string list;
    for (const auto& form : forms)
        list += (list.empty() ? "" : ", ") + form;
    if (words.size() == 1)
        return words[0] + " needs a second word: " + list;
    return "unknown command '" + words[0] + " " + words[1] + "' (" + words[0] + " has: " + list + ")";
}

namespace {

// A command's usage: its help text before " — " ("vehicle ID MODEL [plate=TEXT] …").
std::string Usage(const Command& command) { return command.help.substr(0, command.help.find(" — ")); }

}  // namespace

// Quadratic but order-preserving: each name is compared only with earlier ones, so a name
// registered three times yields two problems. Usage() is the whole help text when it has no " — ",
// since find returns npos.
std::vector<std::string> CommandTableProblems(const std::vector<Command>& commands) {
    std::vector<std::string> problems;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const Command& command = commands[i];
        for (std::size_t j = 0; j < i; ++j) {
            if (commands[j].name == command.name)
                problems.push_back("command '" + command.name + "' is registered twice");
        }
        const auto space = command.name.find(' ');
        if (space == std::string::npos)
            continue;
        const std::string first = command.name.substr(0, space);
        for (const Command& other : commands) {
            if (other.name == first && Usage(other).starts_with(first + " "))
                problems.push_back("command '" + command.name + "' would take lines of '" + Usage(other) + "'");
        }
    }
    return problems;
}

// from_chars takes no leading '+' or whitespace; ptr != end rejects trailing text such as "1.5x",
// and isfinite rejects "inf" and "nan", which from_chars accepts.
double ParseNumber(const std::string& word) {
    double value = 0;
    const char* begin = word.data();
    const char* end = begin + word.size();
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value))
        throw ScenarioError("not a number: '" + word + "'");
    return value;
}

// A word made wholly of digits but too large, such as "99999999999", gets its own out-of-range
// message; anything else that fails is "not a whole number".
int ParseInt(const std::string& word) {
    int value = 0;
    const char* begin = word.data();
    const char* end = begin + word.size();
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec == std::errc::result_out_of_range && ptr == end)
        throw ScenarioError("a whole number out of range: '" + word + "'");
    if (ec != std::errc() || ptr != end)
        throw ScenarioError("not a whole number: '" + word + "'");
    return value;
}

// An out-of-range result from from_chars is reported like a value outside the bounds, so ("300",
// 0, 255, "alpha") and a 30-digit word both give "alpha must be from 0 to 255: …".
long long ParseIntInRange(const std::string& word, long long low, long long high, const std::string& what) {
    long long value = 0;
    const char* begin = word.data();
    const char* end = begin + word.size();
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ptr != end || (ec != std::errc() && ec != std::errc::result_out_of_range))
        throw ScenarioError("not a whole number: '" + word + "'");
    if (ec == std::errc::result_out_of_range || value < low || value > high)
        throw ScenarioError(what + " must be from " + std::to_string(low) + " to " + std::to_string(high) + ": '" +
                            word + "'");
    return value;
}

// "ms" is tested before "s" because "250ms" also ends in 's'; "2s" gives 2000, and a bare "s" or
// "ms" fails.
double ParseDuration(const std::string& word) {
    if (word.size() > 2 && word.ends_with("ms"))
        return ParseNumber(word.substr(0, word.size() - 2));
    if (word.size() > 1 && word.ends_with("s"))
        return ParseNumber(word.substr(0, word.size() - 1)) * 1000.0;
    throw ScenarioError("not a duration (250ms, 2s): '" + word + "'");
}

bool ParseOnOff(const std::string& word) {
    if (word == "on")
        return true;
    if (word == "off")
        return false;
    throw ScenarioError("expected on or off: '" + word + "'");
}

}  // namespace sim
