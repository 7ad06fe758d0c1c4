#pragma once
// Self-registration of the simulator's parts. Each model file under sim/model/ registers its
// natives, scenario commands and JSON dump sections with a static Registration object, so parts
// are added without touching a central list. (The model is an object library: nothing is dropped
// by the linker.)
#include "SimHost.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace sim {

// A scenario line that cannot be carried out as written (bad arguments, unknown names).
// The runner reports it with the line number and exits with status 2.
struct ScenarioError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Arguments of a scenario command: the words after the command name, quotes removed.
using CommandArgs = std::vector<std::string>;
// Runs one command; writes any output to `out`; throws ScenarioError for bad arguments.
using CommandHandler = std::function<void(Host& host, const CommandArgs& args, std::ostream& out)>;
// Adds this part's fields to the JSON state.
using DumpSection = std::function<void(Host& host, nlohmann::json& state)>;
// Installs this part's natives and frame steps into a new host.
using ModelPart = std::function<void(Host& host)>;

// A command name is one word ("frames") or two ("print log"). A scenario line is matched on its
// first two words before its first word alone, so the sub-forms of a command are separate
// registrations: `print` has no handler of its own, each part registers "print menu",
// "print vehicle" and so on, and the handler receives the words after the name.
// A command also registers its help line, its usage and what it does ("frames N — run N frames"),
// shown by `help`.
struct Registration {
    explicit Registration(ModelPart part);
    Registration(std::string command, std::string help, CommandHandler handler);
    explicit Registration(DumpSection section);
};

struct Command {
    std::string name;
    std::string help;
    CommandHandler handler;
};

// Parts registered so far (the host installs them when it is created).
[[nodiscard]] std::vector<ModelPart>& ModelParts();
[[nodiscard]] std::vector<Command>& Commands();
[[nodiscard]] std::vector<DumpSection>& DumpSections();
// The handler of a command name, or null.
[[nodiscard]] const CommandHandler* FindCommand(const std::string& name);

// The command a scenario line's words name (two-word names first) and how many words the name
// takes; null handler when no command matches.
struct ResolvedCommand {
    const CommandHandler* handler = nullptr;
    std::size_t nameWords = 0;
};
[[nodiscard]] ResolvedCommand ResolveCommand(const std::vector<std::string>& words);
// Why a line's words name no command: "unknown command 'x'", or for the first word of two-word
// names given alone or with a wrong second word ("print", "print colours"), the forms it has.
[[nodiscard]] std::string UnknownCommandMessage(const std::vector<std::string>& words);

// What is wrong with a command table, one text a fault, empty when nothing is: a name registered
// twice, or a two-word name whose first word is a command taking arguments (a "vehicle honk" would
// swallow the line `vehicle honk MODEL`). The simulator refuses to start on any.
[[nodiscard]] std::vector<std::string> CommandTableProblems(const std::vector<Command>& commands);

// Helpers for command arguments: "key=value" options and numbers, throwing ScenarioError.
[[nodiscard]] double ParseNumber(const std::string& word);
[[nodiscard]] int ParseInt(const std::string& word);
// A whole number from `low` to `high`; anything else (a number too large for any type as well)
// throws "WHAT must be from LOW to HIGH: 'WORD'".
[[nodiscard]] long long ParseIntInRange(const std::string& word, long long low, long long high, const std::string& what);
// "250ms" or "2s" in milliseconds.
[[nodiscard]] double ParseDuration(const std::string& word);
// "on" or "off".
[[nodiscard]] bool ParseOnOff(const std::string& word);

}  // namespace sim
