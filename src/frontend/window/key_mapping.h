// How the window's key presses and typed text reach the machine's keyboard: typed characters as
// CP437 bytes (so the keyboard layout is respected), Enter, Esc, Backspace and Tab as their
// bytes, the cursor keys and F2 to F10 as extended keys, Pause as Ctrl-Break (a break that
// overtakes the keys queued), Ctrl+letter combinations as their control bytes (Ctrl-C as 03h,
// a break where DOS reads it); each with the Shift state of its press.
#pragma once

#include <SDL_keyboard.h>

#include <cstdint>
#include <string_view>

namespace ixoral::platform {
class Keyboard;
}

namespace ixoral::window {

// Key presses that the window keeps for itself.
enum class WindowCommand : uint8_t {
    None,
    ToggleFullScreen,  // Alt+Enter
    Screenshot,        // F12
    Poster,            // Shift+F12
    KeyHelp,           // F1: the list of the keys
    HistoryBack,       // Alt+Left: the picture before (else Left)
    HistoryForward,    // Alt+Right: the picture after (else Right)
    LimitUp,           // Alt+Up: a finished picture with twice the limit (else Up)
    LimitDown,         // Alt+Down: with half the limit (else Down)
    AutomaticLimit,    // Alt+L: the automatic limit of deep views on or off
    CopyView,          // Alt+C: the view of the picture to the clipboard
    PasteView,         // Alt+V: the view the clipboard gives
    JuliaPreview,      // F11: the Julia set of the point under the pointer shown or hidden
    RecordFlight,      // Shift+F11: starts and stops recording a flight
};

// The BIOS Shift flags for SDL's modifier state: bit 0 right Shift, bit 1 left Shift.
uint8_t shiftFlags(uint16_t modifiers);

// Feeds one key press (SDL_KEYDOWN) to the keyboard, or returns the window's command it stands
// for. Keys that produce text are left to feedText.
WindowCommand feedKeyDown(SDL_Keycode key, uint16_t modifiers, platform::Keyboard& keyboard);

// Whether a key press would reach the program: not one of the window's commands, not a break,
// not a modifier or lock key on its own.
bool isProgramKey(SDL_Keycode key, uint16_t modifiers);

// Feeds typed text (SDL_TEXTINPUT, UTF-8) as CP437 bytes. Characters without a CP437 code, those
// whose code lies among the control bytes (below 20h, 7Fh) and malformed sequences are dropped.
void feedText(std::string_view utf8, uint16_t modifiers, platform::Keyboard& keyboard);

}  // namespace ixoral::window
