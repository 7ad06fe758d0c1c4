#include "NativeSignatures.h"

#include <algorithm>
#include <iterator>

namespace sim {

namespace {

using enum NativeResult;

// Ordered by hash for the lookup.
constexpr NativeSignature kSignatures[] = {
    {0x00dc833f2568dbf6ULL, 8, None},   // open the on-screen keyboard
    {0x0145f696aaaad2e4ULL, 1, Int},    // texture dictionary loaded
    {0x0499d7b09fc9b407ULL, 3, Text},   // a control's button text
    {0x07c837f9a01c34c9ULL, 2, None},   // text scale
    {0x0cf2b696bbf945aeULL, 0, Int},    // on-screen keyboard status
    {0x0df606929c105be1ULL, 6, None},   // draw a movie full screen
    {0x11fe353cf9733e6fULL, 1, Int},    // request a movie
    {0x15c40837039ffaf7ULL, 0, Float},  // last frame's time
    {0x1d132d614dd86811ULL, 1, None},   // release a movie
    {0x202709f4c58a0424ULL, 1, None},   // begin a notification
    {0x22ac59a870e6a669ULL, 3, Int},    // seat free
    {0x25fbb336df1804cbULL, 1, None},   // begin a text display
    {0x2bdd44cc428a7eaeULL, 0, Int},    // interface language
    {0x2ed7843f8f801023ULL, 2, Int},    // post a notification
    {0x305c8dcd79da8b0fULL, 2, Int},    // control just released
    {0x362e2d3fe93a9959ULL, 0, None},   // end a movie text
    {0x3a618a217e5154f0ULL, 9, None},   // rectangle
    {0x4e096588b13ffecaULL, 1, None},   // text justification
    {0x51669f7d1fb53d9fULL, 1, None},   // cinematic button
    {0x54ce8ac98e120cabULL, 1, None},   // begin a text width
    {0x557e43c447e700a8ULL, 1, Int},    // cheat text entered
    {0x5f4b6931816e599bULL, 1, None},   // disable every control of a group
    {0x5f9532f3b5cc2551ULL, 2, Int},    // entity dead
    {0x63145d9c883a1a70ULL, 2, None},   // text wrap
    {0x66e0276cc5f6b9daULL, 1, None},   // text font
    {0x67c540aa08e4a6f5ULL, 4, None},   // frontend sound
    {0x6806c51ad12b83b8ULL, 1, None},   // hide a HUD component
    {0x6c188be134e074aaULL, 1, None},   // add a text part
    {0x7239b21a38f536baULL, 1, Int},    // entity exists
    {0x7b5280eba9840c72ULL, 1, Text},   // a label's text
    {0x7ce1ccb9b293020eULL, 1, Text},   // plate
    {0x80338406f3475e55ULL, 1, None},   // begin a movie text
    {0x8362b09b91893647ULL, 0, Text},   // on-screen keyboard result
    {0x85f061da64ed2f67ULL, 1, Float},  // end a text width
    {0x873c9f3104101dd3ULL, 2, None},   // screen resolution
    {0x91aef906bca88877ULL, 2, Int},    // control just pressed
    {0x9a9112a0fe9a4713ULL, 2, Int},    // vehicle a character is in
    {0x9f47b058362c84b5ULL, 1, Int},    // model
    {0xa3ee4a07279bb9dbULL, 3, Int},    // character in a vehicle
    {0xae31e7df9b5b132eULL, 1, Int},    // engine running
    {0xb215aac32d25d019ULL, 1, Text},   // display-name label
    {0xb8a850f20a067eb6ULL, 2, None},   // draw alignment
    {0xba7148484bd90365ULL, 1, None},   // movie text argument
    {0xbaf107b6bb2c97f0ULL, 0, Float},  // safe-zone size
    {0xbb40dd2270b65366ULL, 3, Int},    // who sits in a seat
    {0xbe4390cb40b3e627ULL, 1, None},   // remove a notification
    {0xbe6b23ffa53fb442ULL, 4, None},   // text colour
    {0xc3d0841a0cc546a6ULL, 1, None},   // movie int argument
    {0xc58424ba936eb458ULL, 1, None},   // movie bool argument
    {0xc6796a8ffa375e53ULL, 0, None},   // end a movie method
    {0xcd015e5bb0d96a57ULL, 3, None},   // end a text display
    {0xd24d37cc275948ccULL, 1, Int},    // hash of a text
    {0xd46923fc481ca285ULL, 0, None},   // hide the help text
    {0xd69736aae04db51aULL, 1, None},   // movie float argument
    {0xd80958fc74e988a6ULL, 0, Int},    // the player's character
    {0xdf47fc56c71569cfULL, 1, None},   // pause menu active
    {0xdfa2ef8e04127dd5ULL, 2, None},   // request a texture dictionary
    {0xe2587f8cbbd87b1dULL, 2, Int},    // control held
    {0xe3a3db414a373dabULL, 0, None},   // reset the draw alignment
    {0xe7ffae5ebf23d890ULL, 13, None},  // sprite
    {0xf1307ef624a80d87ULL, 1, Float},  // aspect ratio
    {0xf5a2c681787e579dULL, 4, None},   // draw alignment parameters
    {0xf6e48914c7a8694eULL, 2, Int},    // begin a movie method
    {0xfe99b66d079cf6bcULL, 3, None},   // disable one control
};

static_assert(std::is_sorted(std::begin(kSignatures), std::end(kSignatures),
                             [](const NativeSignature& a, const NativeSignature& b) { return a.hash < b.hash; }));

}  // namespace

const NativeSignature* FindNativeSignature(std::uint64_t hash) {
    const auto it = std::lower_bound(std::begin(kSignatures), std::end(kSignatures), hash,
                                     [](const NativeSignature& s, std::uint64_t h) { return s.hash < h; });
    return it != std::end(kSignatures) && it->hash == hash ? it : nullptr;
}

}  // namespace sim
