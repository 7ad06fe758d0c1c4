/*
 * Holds one host movie by name and the handle the host gives for it, where 0 means none is held.
 * Request asks for a handle only while none is held. CallFunction wraps each call in a begin and
 * an end native, pushing one native per argument chosen by its variant index. Release, or the
 * destructor while a handle is held, hands the movie back.
 */
#include "menu/ScaleformMovie.h"

#include "host/Native.h"
#include "menu/MenuNatives.h"

namespace Varnel {

ScaleformMovie::~ScaleformMovie() {
    if (handle_ != 0)
        Release();
}

void ScaleformMovie::Request() {
    if (handle_ == 0)
        handle_ = Native::Int(Natives::kRequestMovie, name_.c_str());
}

void ScaleformMovie::Release() {
    Native::Invoke(Natives::kReleaseMovie, &handle_);
    // Zeroing lets a later Request ask again and stops the destructor from releasing the same
    // handle a second time.
    handle_ = 0;
}

void ScaleformMovie::CallFunction(const std::string& method, const std::vector<ScaleformArg>& args) const {
    Native::Invoke(Natives::kBeginMovieMethod, handle_, method.c_str());
    for (const ScaleformArg& arg : args) {
        // The switch goes by index, not by type: kinds 0 and 5 both hold std::string, and only the
        // index tells a text-command string from a plain one.
        switch (arg.index()) {
        case 0:
            Native::Invoke(Natives::kBeginMovieText, "STRING");
            Native::Invoke(Natives::kAddTextString, std::get<0>(arg).c_str());
            Native::Invoke(Natives::kEndMovieText);
            break;
        case 1:
            Native::Invoke(Natives::kMovieArgInt, std::get<1>(arg));
            break;
        case 2:
            Native::Invoke(Natives::kMovieArgFloat, std::get<2>(arg));
            break;
        case 3:
            // A double goes through the float native, so it is narrowed first and keeps only float
            // precision.
            Native::Invoke(Natives::kMovieArgFloat, static_cast<float>(std::get<3>(arg)));
            break;
        case 4:
            Native::Invoke(Natives::kMovieArgBool, std::get<4>(arg));
            break;
        case 5:
            Native::Invoke(Natives::kMovieArgPlainText, std::get<5>(arg).c_str());
            break;
        default:
            break;
        }
    }
    // Closes the call opened before the loop; it runs even when there are no arguments.
    Native::Invoke(Natives::kEndMovieMethod);
}

void ScaleformMovie::DrawFullscreen() const {
    Native::Invoke(Natives::kDrawMovieFullscreen, handle_, 255, 255, 255, 255, 0);
}

}  // namespace Varnel
