#pragma once
// The simulator's state as JSON (docs/simulator.md): the host's own fields, then every registered
// dump section, which adds its fields or replaces the empty defaults.
#include "SimHost.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace sim {

[[nodiscard]] nlohmann::json State(Host& host);
// State(host) as indented JSON text with a final line break; a byte of a text that is not part of
// a UTF-8 character is written as \xNN.
[[nodiscard]] std::string StateText(Host& host);
// Writes State(host) to a file; throws std::runtime_error when it cannot be written.
void WriteState(Host& host, const std::filesystem::path& file);

}  // namespace sim
