#pragma once
// Hashes of the host natives the menu calls, named after what they do for the menu.
#include <cstdint>

namespace Varnel::Natives {

// Text measuring and drawing.
inline constexpr std::uint64_t kBeginTextWidth = 0x54ce8ac98e120cabULL;        // ("STRING")
inline constexpr std::uint64_t kAddTextString = 0x6c188be134e074aaULL;         // (text)
inline constexpr std::uint64_t kEndTextWidth = 0x85f061da64ed2f67ULL;          // (1) -> float width
inline constexpr std::uint64_t kSetTextFont = 0x66e0276cc5f6b9daULL;           // (font)
inline constexpr std::uint64_t kSetTextScale = 0x07c837f9a01c34c9ULL;          // (x scale, y scale)
inline constexpr std::uint64_t kSetTextWrap = 0x63145d9c883a1a70ULL;           // (start x, end x)
inline constexpr std::uint64_t kSetTextJustification = 0x4e096588b13ffecaULL;  // (0 centre, 1 left, 2 right)
inline constexpr std::uint64_t kSetTextColour = 0xbe6b23ffa53fb442ULL;         // (r, g, b, a)
inline constexpr std::uint64_t kBeginTextDisplay = 0x25fbb336df1804cbULL;      // ("STRING")
inline constexpr std::uint64_t kEndTextDisplay = 0xcd015e5bb0d96a57ULL;        // (x, y, 0)

// Rectangles, sprites and textures.
inline constexpr std::uint64_t kDrawRect = 0x3a618a217e5154f0ULL;
inline constexpr std::uint64_t kDrawSprite = 0xe7ffae5ebf23d890ULL;
inline constexpr std::uint64_t kTextureDictLoaded = 0x0145f696aaaad2e4ULL;   // (dict) -> bool
inline constexpr std::uint64_t kRequestTextureDict = 0xdfa2ef8e04127dd5ULL;  // (dict, 0)

// Screen.
inline constexpr std::uint64_t kScreenResolution = 0x873c9f3104101dd3ULL;  // (int* x, int* y)
inline constexpr std::uint64_t kAspectRatio = 0xf1307ef624a80d87ULL;       // (physical) -> float
inline constexpr std::uint64_t kSafeZoneSize = 0xbaf107b6bb2c97f0ULL;      // () -> float
inline constexpr std::uint64_t kSetDrawAlign = 0xb8a850f20a067eb6ULL;      // ('L', 'T')
inline constexpr std::uint64_t kSetDrawAlignParams = 0xf5a2c681787e579dULL;
inline constexpr std::uint64_t kResetDrawAlign = 0xe3a3db414a373dabULL;
inline constexpr std::uint64_t kFrameTime = 0x15c40837039ffaf7ULL;  // () -> seconds of the last frame

// Movies (the instructional buttons).
inline constexpr std::uint64_t kRequestMovie = 0x11fe353cf9733e6fULL;   // (name) -> handle
inline constexpr std::uint64_t kReleaseMovie = 0x1d132d614dd86811ULL;   // (int* handle)
inline constexpr std::uint64_t kDrawMovieFullscreen = 0x0df606929c105be1ULL;
inline constexpr std::uint64_t kBeginMovieMethod = 0xf6e48914c7a8694eULL;  // (handle, method)
inline constexpr std::uint64_t kEndMovieMethod = 0xc6796a8ffa375e53ULL;
inline constexpr std::uint64_t kBeginMovieText = 0x80338406f3475e55ULL;  // ("STRING")
inline constexpr std::uint64_t kEndMovieText = 0x362e2d3fe93a9959ULL;
inline constexpr std::uint64_t kMovieArgInt = 0xc3d0841a0cc546a6ULL;
inline constexpr std::uint64_t kMovieArgFloat = 0xd69736aae04db51aULL;
inline constexpr std::uint64_t kMovieArgBool = 0xc58424ba936eb458ULL;
inline constexpr std::uint64_t kMovieArgPlainText = 0xba7148484bd90365ULL;
inline constexpr std::uint64_t kControlButtonText = 0x0499d7b09fc9b407ULL;  // (group, control, 0) -> text
inline constexpr std::uint64_t kLabelText = 0x7b5280eba9840c72ULL;          // (label) -> text

// Input and the game's reaction to the open menu.
inline constexpr std::uint64_t kControlHeld = 0xe2587f8cbbd87b1dULL;          // (group, control)
inline constexpr std::uint64_t kControlJustPressed = 0x91aef906bca88877ULL;   // (group, control)
inline constexpr std::uint64_t kControlJustReleased = 0x305c8dcd79da8b0fULL;  // (group, control)
inline constexpr std::uint64_t kDisableControl = 0xfe99b66d079cf6bcULL;       // (group, control, 1)
inline constexpr std::uint64_t kStringHash = 0xd24d37cc275948ccULL;           // (text) -> hash
inline constexpr std::uint64_t kCheatJustEntered = 0x557e43c447e700a8ULL;     // (hash) -> bool
inline constexpr std::uint64_t kPlaySound = 0x67c540aa08e4a6f5ULL;            // (-1, name, set, 0)
inline constexpr std::uint64_t kCinematicButtonActive = 0x51669f7d1fb53d9fULL;  // (bool)
inline constexpr std::uint64_t kHideHelpTextThisFrame = 0xd46923fc481ca285ULL;
inline constexpr std::uint64_t kHideHudComponentThisFrame = 0x6806c51ad12b83b8ULL;  // (component)

}  // namespace Varnel::Natives
