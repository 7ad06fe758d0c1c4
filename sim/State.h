#pragma once
// The simulator's state as JSON (docs/simulator.md): the host's own fields, then every registered
// dump section, which adds its fields or replaces the empty defaults.
#include "SimHost.h"

#include <nlohmann/json.hpp>

#include <filesystem>

namespace sim {

[[nodiscard]] nlohmann::json State(Host& host);
// Writes State(host) to a file; throws std::runtime_error when it cannot be written.
void WriteState(Host& host, const std::filesystem::path& file);

}  // namespace sim
