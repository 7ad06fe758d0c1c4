#include "Registry.h"

#include <charconv>
#include <cmath>

namespace sim {

std::vector<ModelPart>& ModelParts() {
    static std::vector<ModelPart> parts;
    return parts;
}

std::vector<std::pair<std::string, CommandHandler>>& Commands() {
    static std::vector<std::pair<std::string, CommandHandler>> commands;
    return commands;
}

std::vector<DumpSection>& DumpSections() {
    static std::vector<DumpSection> sections;
    return sections;
}

Registration::Registration(ModelPart part) { ModelParts().push_back(std::move(part)); }
Registration::Registration(std::string command, CommandHandler handler) {
    Commands().emplace_back(std::move(command), std::move(handler));
}
Registration::Registration(DumpSection section) { DumpSections().push_back(std::move(section)); }

const CommandHandler* FindCommand(const std::string& name) {
    for (const auto& [commandName, handler] : Commands()) {
        if (commandName == name)
            return &handler;
    }
    return nullptr;
}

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

double ParseNumber(const std::string& word) {
    double value = 0;
    const char* begin = word.data();
    const char* end = begin + word.size();
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value))
        throw ScenarioError("not a number: '" + word + "'");
    return value;
}

int ParseInt(const std::string& word) {
    int value = 0;
    const char* begin = word.data();
    const char* end = begin + word.size();
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr != end)
        throw ScenarioError("not a whole number: '" + word + "'");
    return value;
}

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
