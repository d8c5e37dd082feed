/*
 * Holds the text of the key list as a constant table of lines and hands out a read-only view of
 * it.
 */
#include "frontend/window/key_help.h"

#include <array>

namespace ixoral::window {

namespace {

// The table is laid out by hand for a fixed-width font: the key or screen name fills the first 15
// columns, its explanation starts in the sixteenth, and continuation lines are indented by 15
// spaces to meet it. A line may hold 80 characters; the backslash of an escaped quote takes room
// in the source but not on the screen. Nothing here checks width or alignment, so count both after
// an edit. The number of lines is deduced from the list, so one can be added or removed without
// changing a size.
constexpr auto kLines = std::to_array<std::string_view>({
    "KEYS                                                (any key closes this list)",
    "",
    "Menus          Up, Down: move the highlight    Enter: choose that item",
    "Questions      y or n: answer    Enter: end a typed value (Backspace erases,",
    "               Esc starts the value again)    Enter: go on after a message",
    "Picture        Esc: stop computing (Complete graphics screen goes on later);",
    "               when the picture is done, Esc: continue to the DISPLAY menu",
    "Zoom box       Cursor keys: move the box (with Shift: 10 pixels at a time)",
    "               + or =: larger box    -: smaller box    Esc: zoom into the box",
    "Cross-hair     Cursor keys: move it (with Shift: 10 pixels at a time)",
    "               Esc: take the point under it",
    "Boundaries     Left, Right (or K, M): select a boundary",
    "               Up, Down: change it by 1 (with Shift: by 10)    Enter: done",
    "Palette        Left, Right: select a register    + or =, -: change its value",
    "               Enter: done, then Esc: back to the DISPLAY menu",
    "Animation      Enter: start    + or =: faster    -: slower    Esc: stop",
    "Waits          Esc: continue (a finished, loaded, mirrored or redisplayed",
    "               picture, the white border, the end of the palette editor and",
    "               of an animation)",
    "To DOS         Enter: go to the shell (type exit to come back)    Esc: cancel",
    "Everywhere     Ctrl-C or Ctrl-Break: stop and go back to the MAIN MENU",
    "",
    "MOUSE (the same as the keys it stands for)",
    "",
    "Menus          point at an item: highlight it    left click: choose it",
    "Zoom box       the box follows the pointer    wheel: larger or smaller about",
    "               its centre    left click: zoom into the box",
    "Cross-hair     it follows the pointer    left click: take the point",
    "Boundaries     click: select the boundary under the pointer   wheel: change it",
    "Palette        click: select the register under the pointer   wheel: change it",
    "Everywhere     right click: Esc, wherever Esc continues or accepts",
    "",
    "ON A FINISHED PICTURE (a new view at once, as the zoom box would give it)",
    "",
    "Wheel          up: zoom in by 2 about the pointer    down: zoom out by 2;",
    "               a quick burst of notches is one picture of the history",
    "Left drag      a box from where it started: zoom into it when let go",
    "Left held      hold still: zoom into the pointer, twice as deep each second,",
    "               steered by the pointer, until let go (with Shift: out);",
    "               any key stops it",
    "Middle drag    move the picture with the pointer",
    "Alt+Left/Right the picture before or after (also mouse buttons 8 and 9);",
    "               in the DISPLAY menu they redisplay that picture",
    "Alt+Up/Down    twice or half the iteration limit: the picture computed again",
    "Alt+L          the automatic limit of deep views on or off (on at the start)",
    "Alt+C          copy the view as text: --centre RE IM --side S --iters N",
    "Alt+V          go to the view of such a text on the clipboard",
    "",
    "WINDOW",
    "",
    "F1             this list",
    "F11            the Julia set (or dragon) of the point under the pointer in a",
    "               corner, on a Mandelbrot or Dragonland picture; shown at the",
    "               cross-hair unless F11 hides it",
    "Shift+F11      record the views shown as a flight, ixoral-flight-NNNN.flight,",
    "               until Shift+F11 again (ixoral-render --movie makes it a movie)",
    "F12            save what the window shows as ixoral-NNNN.png (working folder)",
    "Shift+F12      a poster of the picture (IXORAL_POSTER_SIZE, default 3840x2880)",
    "Alt+Enter      full screen and back",
    "",
    "The title tells what the program is doing: the row a picture has come to,",
    "\"Esc: continue\" with the view (centre, side, magnification), the arithmetic",
    "(Integer, Floating point or deep with its digits), the limit and its place",
    "in the history while a picture waits, the name of a saved screenshot or",
    "why it failed. In full screen, and where no title is drawn, the same text",
    "shows for a few seconds at the foot of the window.",
});

}  // namespace

// The text only describes the keys and binds none of them: the window's own combinations are
// decided in feedKeyDown, so a key changed there needs its line changed here too. The same holds
// for the numbers quoted in the text, such as the step of 10 pixels or the default poster size,
// which are written out and not taken from constants.
std::span<const std::string_view> keyHelpLines() {
    // The span refers to the static table, and its views to string literals, so a caller may keep
    // either for the life of the program and has nothing to free. Its length comes from the array.
    return kLines;
}

}  // namespace ixoral::window
