#pragma once
// The game's text commands: a begin native starts one, the add-text native appends its pieces,
// and an end native (draw, measure, post a notification, movie argument) consumes the text.
#include <string>

namespace sim {

// The text of the command being built.
[[nodiscard]] std::string& TextCommandText();

}  // namespace sim
