#pragma once
// The host's movies (the instructional buttons): requests, releases, method calls with their
// arguments and full-screen draws, as the plug-in made them.
#include "Drawing.h"

#include <map>
#include <string>
#include <vector>

namespace sim {

struct MovieArg {
    std::string kind;  // "text", "int", "float", "bool" or "plain"
    std::string text;  // text and plain
    double number = 0;  // int, float, bool
};

struct MovieCall {
    int handle = 0;
    std::string method;
    std::vector<MovieArg> args;
    bool ended = false;    // the method call was closed
    bool liveMovie = false;  // the handle named a loaded movie that was not released
};

struct MovieDraw {
    int handle = 0;
    Rgba rgba{};
    bool liveMovie = false;
};

struct Movie {
    std::string name;
    std::uint64_t requestFrame = 0;
    bool released = false;
};

// Every movie requested so far, by handle.
[[nodiscard]] const std::map<int, Movie>& Movies();
// Method calls and draws of the most recent frame.
[[nodiscard]] const std::vector<MovieCall>& MovieCalls();
[[nodiscard]] const std::vector<MovieDraw>& MovieDraws();
// What the instructional buttons show for a button text of the control-button native ("b_176"):
// the key's name for a player on keyboard and mouse ("Enter"), the pad's glyph letter otherwise
// ("A"); the text itself for a control the host model does not name.
[[nodiscard]] std::string ButtonName(const std::string& buttonText);
// A text argument built by a text command (called by the text-command model).
void AddMovieTextArg(const std::string& text);

}  // namespace sim
