// The instructional buttons as the host shows them: the key's name for a player on keyboard and
// mouse, the pad's glyph after a controller was used, never the raw button text of a known control.
#include "model/Input.h"
#include "model/Movies.h"
#include "model/OnscreenKeyboard.h"

#include <gtest/gtest.h>

namespace {

TEST(ButtonNamesTest, FollowTheDeviceTheButtonTextNamesKnownControlsOnly) {
    const int saved = sim::Keyboard().usingKeyboardAndMouse;
    sim::ResetInput();
    EXPECT_EQ(sim::ButtonName("b_176"), "Enter");
    EXPECT_EQ(sim::ButtonName("b_177"), "Backspace");

    sim::TapControl(201);  // a controller button: the player now uses the pad
    EXPECT_EQ(sim::Keyboard().usingKeyboardAndMouse, 0);
    EXPECT_EQ(sim::ButtonName("b_176"), "A");
    EXPECT_EQ(sim::ButtonName("b_177"), "B");

    sim::TapKey(sim::KeyCodeByName("RETURN"));  // and back to the keyboard
    EXPECT_EQ(sim::ButtonName("b_177"), "Backspace");
    EXPECT_EQ(sim::ButtonName("b_999"), "b_999") << "a control the host model does not name";
    EXPECT_EQ(sim::ButtonName("t_E"), "t_E");

    sim::ResetInput();
    sim::Keyboard().usingKeyboardAndMouse = saved;
}

}  // namespace
