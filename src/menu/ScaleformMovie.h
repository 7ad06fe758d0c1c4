#pragma once
// A host movie (the instructional buttons) and the arguments of its method calls.
#include <string>
#include <variant>
#include <vector>

namespace Varnel {

// One argument of a movie method call. Kinds by index: 0 text (through a text command), 1 int,
// 2 float, 3 double (passed as float), 4 bool, 5 plain text.
using ScaleformArg = std::variant<std::string, int, float, double, bool, std::string>;

[[nodiscard]] inline ScaleformArg TextArg(std::string text) {
    return ScaleformArg(std::in_place_index<0>, std::move(text));
}
[[nodiscard]] inline ScaleformArg PlainTextArg(std::string text) {
    return ScaleformArg(std::in_place_index<5>, std::move(text));
}

class ScaleformMovie {
public:
    explicit ScaleformMovie(std::string name) : name_(std::move(name)) {}
    ScaleformMovie(const ScaleformMovie&) = delete;
    ScaleformMovie& operator=(const ScaleformMovie&) = delete;
    // Releases the movie when it is loaded.
    ~ScaleformMovie();

    [[nodiscard]] const std::string& Name() const { return name_; }
    // Host handle; 0 = not requested.
    [[nodiscard]] int Handle() const { return handle_; }
    // Asks the host for the movie when the handle is 0; does not wait for it to load.
    void Request();
    // Tells the host the movie is no longer needed; the handle becomes 0.
    void Release();
    // Calls a method of the movie with its arguments.
    void CallFunction(const std::string& method, const std::vector<ScaleformArg>& args = {}) const;
    // Draws the movie over the whole screen, untinted.
    void DrawFullscreen() const;

private:
    std::string name_;
    int handle_ = 0;
};

}  // namespace Varnel
