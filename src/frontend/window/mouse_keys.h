// The mouse as a second way to press the keys of the screen that is up: each mouse action becomes
// the key presses the program already reads there, so whatever it leads to is what those keys
// lead to. What is up comes from the activity the program posts.
#pragma once

#include <cstdint>

#include "platform/host/activity.h"

namespace ixoral::platform {
class Keyboard;
}

namespace ixoral::window {

// One thing the mouse did, at a pixel of the 640 x 350 screen.
struct MouseAction {
    enum class Kind : uint8_t { Point, LeftClick, RightClick, Wheel };
    Kind kind = Kind::Point;
    int x = 0;
    int y = 0;
    int wheel = 0;  // notches of a Wheel action, positive away from the user
};

// Feeds the keys that `action` stands for where the program is at `activity`:
//   menu         pointing at an item moves the highlight there (Up/Down), a left click also
//                chooses it (Enter), the wheel moves the highlight;
//   zoom box     the box's centre goes to the pointer (cursor keys, with Shift for ten pixels),
//                the wheel makes it a fifth larger or smaller a notch about its centre (+ or -
//                and the cursor keys), a click accepts it (Esc);
//   cross-hair   its centre goes to the pointer, a click accepts it (Esc);
//   boundaries   a left click selects the field under the pointer (Left/Right), the wheel
//                changes its value (Up/Down);
//   palette      the same with the registers, the wheel as + and -;
//   Esc waits    a right click is Esc.
// Returns whether any key was fed. The keys are worked out from the activity as it is, so an
// action is fed only when the keys before it have been taken; they are typed (held until the
// keyboard's buffer has room), never dropped.
bool feedMouse(const MouseAction& action, const platform::Activity& activity,
               platform::Keyboard& keyboard);

}  // namespace ixoral::window
