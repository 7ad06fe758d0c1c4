#include "NativeSignatures.h"

#include <algorithm>
#include <iterator>

namespace sim {

namespace {

using enum NativeResult;

// Ordered by hash for the lookup.
constexpr NativeSignature kSignatures[] = {
    {0x00dc833f2568dbf6ULL, "itttttti",      None},   // open the on-screen keyboard
    {0x0145f696aaaad2e4ULL, "t",             Int},    // texture dictionary loaded
    {0x0499d7b09fc9b407ULL, "iii",           Text},   // a control's button text
    {0x07c837f9a01c34c9ULL, "ff",            None},   // text scale
    {0x0cf2b696bbf945aeULL, "",              Int},    // on-screen keyboard status
    {0x0df606929c105be1ULL, "iiiiii",        None},   // draw a movie full screen
    {0x11fe353cf9733e6fULL, "t",             Int},    // request a movie
    {0x15c40837039ffaf7ULL, "",              Float},  // last frame's time
    {0x1d132d614dd86811ULL, "p",             None},   // release a movie
    {0x202709f4c58a0424ULL, "t",             None},   // begin a notification
    {0x22ac59a870e6a669ULL, "iii",           Int},    // seat free
    {0x25fbb336df1804cbULL, "t",             None},   // begin a text display
    {0x2bdd44cc428a7eaeULL, "",              Int},    // interface language
    {0x2ed7843f8f801023ULL, "ii",            Int},    // post a notification
    {0x305c8dcd79da8b0fULL, "ii",            Int},    // control just released
    {0x362e2d3fe93a9959ULL, "",              None},   // end a movie text
    {0x3a618a217e5154f0ULL, "ffffiiiii",     None},   // rectangle
    {0x4e096588b13ffecaULL, "i",             None},   // text justification
    {0x51669f7d1fb53d9fULL, "i",             None},   // cinematic button
    {0x54ce8ac98e120cabULL, "t",             None},   // begin a text width
    {0x557e43c447e700a8ULL, "i",             Int},    // cheat text entered
    {0x5f4b6931816e599bULL, "i",             None},   // disable every control of a group
    {0x5f9532f3b5cc2551ULL, "ii",            Int},    // entity dead
    {0x63145d9c883a1a70ULL, "ff",            None},   // text wrap
    {0x66e0276cc5f6b9daULL, "i",             None},   // text font
    {0x67c540aa08e4a6f5ULL, "itti",          None},   // frontend sound
    {0x6806c51ad12b83b8ULL, "i",             None},   // hide a HUD component
    {0x6c188be134e074aaULL, "t",             None},   // add a text part
    {0x7239b21a38f536baULL, "i",             Int},    // entity exists
    {0x7b5280eba9840c72ULL, "t",             Text},   // a label's text
    {0x7ce1ccb9b293020eULL, "i",             Text},   // plate
    {0x80338406f3475e55ULL, "t",             None},   // begin a movie text
    {0x8362b09b91893647ULL, "",              Text},   // on-screen keyboard result
    {0x85f061da64ed2f67ULL, "i",             Float},  // end a text width
    {0x873c9f3104101dd3ULL, "pp",            None},   // screen resolution
    {0x91aef906bca88877ULL, "ii",            Int},    // control just pressed
    {0x9a9112a0fe9a4713ULL, "ii",            Int},    // vehicle a character is in
    {0x9f47b058362c84b5ULL, "i",             Int},    // model
    {0xa3ee4a07279bb9dbULL, "iii",           Int},    // character in a vehicle
    {0xae31e7df9b5b132eULL, "i",             Int},    // engine running
    {0xb215aac32d25d019ULL, "i",             Text},   // display-name label
    {0xb8a850f20a067eb6ULL, "ii",            None},   // draw alignment
    {0xba7148484bd90365ULL, "t",             None},   // movie text argument
    {0xbaf107b6bb2c97f0ULL, "",              Float},  // safe-zone size
    {0xbb40dd2270b65366ULL, "iii",           Int},    // who sits in a seat
    {0xbe4390cb40b3e627ULL, "i",             None},   // remove a notification
    {0xbe6b23ffa53fb442ULL, "iiii",          None},   // text colour
    {0xc3d0841a0cc546a6ULL, "i",             None},   // movie int argument
    {0xc58424ba936eb458ULL, "i",             None},   // movie bool argument
    {0xc6796a8ffa375e53ULL, "",              None},   // end a movie method
    {0xcd015e5bb0d96a57ULL, "ffi",           None},   // end a text display
    {0xd24d37cc275948ccULL, "t",             Int},    // hash of a text
    {0xd46923fc481ca285ULL, "",              None},   // hide the help text
    {0xd69736aae04db51aULL, "f",             None},   // movie float argument
    {0xd80958fc74e988a6ULL, "",              Int},    // the player's character
    {0xdf47fc56c71569cfULL, "i",             None},   // pause menu active
    {0xdfa2ef8e04127dd5ULL, "ti",            None},   // request a texture dictionary
    {0xe2587f8cbbd87b1dULL, "ii",            Int},    // control held
    {0xe3a3db414a373dabULL, "",              None},   // reset the draw alignment
    {0xe7ffae5ebf23d890ULL, "ttfffffiiiiii", None},  // sprite
    {0xf1307ef624a80d87ULL, "i",             Float},  // aspect ratio
    {0xf5a2c681787e579dULL, "ffff",          None},   // draw alignment parameters
    {0xf6e48914c7a8694eULL, "it",            Int},    // begin a movie method
    {0xfe99b66d079cf6bcULL, "iii",           None},   // disable one control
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
