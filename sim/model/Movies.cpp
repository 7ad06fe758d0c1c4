// Movie natives of the host: request, release, method calls with their arguments, full-screen draw,
// and the texts the instructional buttons ask for.
#include "Movies.h"

#include "OnscreenKeyboard.h"

#include "Registry.h"

namespace sim {

namespace {

constexpr std::uint64_t kRequest = 0x11fe353cf9733e6fULL;
constexpr std::uint64_t kRelease = 0x1d132d614dd86811ULL;
constexpr std::uint64_t kDrawFullscreen = 0x0df606929c105be1ULL;
constexpr std::uint64_t kBeginMethod = 0xf6e48914c7a8694eULL;
constexpr std::uint64_t kEndMethod = 0xc6796a8ffa375e53ULL;
constexpr std::uint64_t kArgInt = 0xc3d0841a0cc546a6ULL;
constexpr std::uint64_t kArgFloat = 0xd69736aae04db51aULL;
constexpr std::uint64_t kArgBool = 0xc58424ba936eb458ULL;
constexpr std::uint64_t kArgPlain = 0xba7148484bd90365ULL;
constexpr std::uint64_t kButtonText = 0x0499d7b09fc9b407ULL;

// The front-end controls' buttons: on the keyboard, and the glyph on the pad.
struct ButtonNames {
    // The control number that the button-text native turns into "b_<control>"; ButtonName matches
    // a button text against it and picks `key` or `pad`.
    int control;
    const char* key;
    const char* pad;
};
// Controls 176 and 201 both read "Enter"/"A", and 177 and 202 both read "B" on the pad, with
// different key names.
constexpr ButtonNames kButtonNames[] = {
    {172, "Up", "D-pad up"}, {173, "Down", "D-pad down"}, {174, "Left", "D-pad left"},
    {175, "Right", "D-pad right"}, {176, "Enter", "A"},  {177, "Backspace", "B"},
    {201, "Enter", "A"},     {202, "Esc", "B"},
};

// Movies persist for the whole run, while `calls` and `draws` are emptied by the frame step.
// `inMethod` is true between a begin and an end native. Handles count up from 1 and are never
// reused.
struct MovieState {
    std::map<int, Movie> movies;
    int nextHandle = 1;
    std::vector<MovieCall> calls;
    std::vector<MovieDraw> draws;
    bool inMethod = false;
    std::string returnedText;  // kept alive for the plug-in to copy
};

MovieState& State() { return Host::Get().Model<MovieState>(); }

// A requested movie that has loaded and was not released.
bool Live(int handle) {
    // A movie requested in frame F is live from frame F + kLoadFrames on. An unknown handle is
    // never live.
    const auto& movies = State().movies;
    const auto it = movies.find(handle);
    return it != movies.end() && !it->second.released &&
           Host::Get().Frame() >= it->second.requestFrame + kLoadFrames;
}

// Arguments pushed outside a begin/end pair are dropped. Inside one, they join the newest call,
// even when its movie was not live.
void AddArg(MovieArg arg) {
    auto& state = State();
    if (state.inMethod && !state.calls.empty())
        state.calls.back().args.push_back(std::move(arg));
}

void Install(Host& host) {
    // Clearing here means MovieCalls and MovieDraws hold only what came since the last frame step.
    host.AddFrameStep([] {
        State().calls.clear();
        State().draws.clear();
    });
    host.RegisterNative(kRequest, [&host](NativeContext& call) {
        auto& state = State();
        const int handle = state.nextHandle++;
        // Each request gets a new handle, even for a name already requested.
        state.movies[handle] = {call.Text(0), host.Frame(), false};
        call.ReturnInt(handle);
    });
    host.RegisterNative(kRelease, [](NativeContext& call) {
        // A null pointer or an unknown handle is ignored. A released movie stays in the map, so
        // Movies() still lists it.
        if (int* handle = call.Pointer<int>(0)) {
            auto& movies = State().movies;
            if (const auto it = movies.find(*handle); it != movies.end())
                it->second.released = true;
        }
    });
    host.RegisterNative(kBeginMethod, [](NativeContext& call) {
        auto& state = State();
        const int handle = call.Int(0);
        // The call is recorded whether or not the movie is live, with `liveMovie` noting which.
        // The same liveness is returned to the plug-in.
        state.calls.push_back({handle, call.Text(1), {}, false, Live(handle)});
        state.inMethod = true;
        call.ReturnBool(Live(handle));
    });
    host.RegisterNative(kEndMethod, [](NativeContext&) {
        auto& state = State();
        // An end without a begin only clears `inMethod`. With two begins before one end, only the
        // newer call is closed.
        if (state.inMethod && !state.calls.empty())
            state.calls.back().ended = true;
        state.inMethod = false;
    });
    // Numbers are kept as double: int 3 becomes 3.0, and bool true becomes 1.0.
    host.RegisterNative(kArgInt, [](NativeContext& call) { AddArg({"int", {}, static_cast<double>(call.Int(0))}); });
    host.RegisterNative(kArgFloat,
                        [](NativeContext& call) { AddArg({"float", {}, static_cast<double>(call.Float(0))}); });
    host.RegisterNative(kArgBool, [](NativeContext& call) { AddArg({"bool", {}, call.Bool(0) ? 1.0 : 0.0}); });
    host.RegisterNative(kArgPlain, [](NativeContext& call) { AddArg({"plain", call.Text(0), 0}); });
    host.RegisterNative(kDrawFullscreen, [](NativeContext& call) {
        const int handle = call.Int(0);
        State().draws.push_back({handle, {call.Int(1), call.Int(2), call.Int(3), call.Int(4)}, Live(handle)});
    });
    host.RegisterNative(kButtonText, [](NativeContext& call) {
        // Only the second argument is used: 176 gives "b_176". The text lives in `returnedText`
        // until the next call overwrites it.
        State().returnedText = "b_" + std::to_string(call.Int(1));
        call.ReturnText(State().returnedText.c_str());
    });
}

const Registration part(Install);

}  // namespace

const std::map<int, Movie>& Movies() { return State().movies; }
const std::vector<MovieCall>& MovieCalls() { return State().calls; }
const std::vector<MovieDraw>& MovieDraws() { return State().draws; }

std::string ButtonName(const std::string& buttonText) {
    // A linear scan where the first matching entry wins: "b_176" gives "Enter" on keyboard and
    // mouse, else "A"; "b_999" matches nothing and comes back unchanged.
    for (const ButtonNames& names : kButtonNames) {
        if (buttonText == "b_" + std::to_string(names.control))
            return Keyboard().usingKeyboardAndMouse != 0 ? names.key : names.pad;
    }
    return buttonText;
}

void AddMovieTextArg(const std::string& text) { AddArg({"text", text, 0}); }

}  // namespace sim
