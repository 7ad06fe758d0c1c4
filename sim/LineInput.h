#pragma once
// The interactive prompt's line input: on a terminal, with line editing and a history of the
// session's lines (libedit, when the simulator is built with it); otherwise, and always in the
// Wine stand-in, the prompt printed and a plain line read.
#include <iosfwd>
#include <string>

namespace sim {

// Shows `prompt` and reads one line of `in` into `line`; false at the end of the input.
[[nodiscard]] bool ReadCommandLine(std::istream& in, std::ostream& out, const char* prompt, std::string& line);

}  // namespace sim
