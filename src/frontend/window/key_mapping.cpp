/*
 * Splits the window's input into commands for the window itself and keys for the emulated
 * keyboard. A key press goes through feedKeyDown, which tests for the window's commands first,
 * then for a break, control letters, control bytes and extended keys, and stops at the first
 * match. Printable characters are left out there and come through feedText, so that each is
 * entered once. isProgramKey answers separately, without touching the keyboard, whether a press
 * counts as one for the program.
 */
#include "frontend/window/key_mapping.h"

#include <optional>

#include "platform/bios/cp437.h"
#include "platform/keyboard/keyboard.h"

namespace ixoral::window {

namespace {

namespace scan = platform::scan;

// The extended keys, with the keypad's navigation keys for when Num Lock is off.
std::optional<uint8_t> extendedScanCode(SDL_Keycode key, uint16_t modifiers) {
    // The dedicated navigation keys come before the Num Lock test, so they work in either state of
    // it.
    switch (key) {
        case SDLK_UP:
            return scan::kUp;
        case SDLK_DOWN:
            return scan::kDown;
        case SDLK_LEFT:
            return scan::kLeft;
        case SDLK_RIGHT:
            return scan::kRight;
        case SDLK_HOME:
            return scan::kHome;
        case SDLK_END:
            return scan::kEnd;
        case SDLK_PAGEUP:
            return scan::kPageUp;
        case SDLK_PAGEDOWN:
            return scan::kPageDown;
        case SDLK_INSERT:
            return scan::kInsert;
        case SDLK_DELETE:
            return scan::kDelete;
        default:
            break;
    }
    // Counts on both SDL's key codes and the scan codes running without a gap from F1: F2 gives
    // kF1 + 1, F10 gives kF1 + 9.
    if (key >= SDLK_F2 && key <= SDLK_F10) {
        return static_cast<uint8_t>(scan::kF1 + (key - SDLK_F1));
    }
    // With Num Lock on, a scan code from here would enter the key a second time beside its digit.
    if ((modifiers & KMOD_NUM) != 0) {
        return std::nullopt;  // the keypad types digits
    }
    switch (key) {
        case SDLK_KP_8:
            return scan::kUp;
        case SDLK_KP_2:
            return scan::kDown;
        case SDLK_KP_4:
            return scan::kLeft;
        case SDLK_KP_6:
            return scan::kRight;
        case SDLK_KP_7:
            return scan::kHome;
        case SDLK_KP_1:
            return scan::kEnd;
        case SDLK_KP_9:
            return scan::kPageUp;
        case SDLK_KP_3:
            return scan::kPageDown;
        case SDLK_KP_0:
            return scan::kInsert;
        case SDLK_KP_PERIOD:
            return scan::kDelete;
        default:
            return std::nullopt;
    }
}

// The bytes of the keys that type no text.
std::optional<uint8_t> controlByte(SDL_Keycode key) {
    switch (key) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return platform::kEnter;
        case SDLK_ESCAPE:
            return platform::kEscape;
        case SDLK_BACKSPACE:
            return platform::kBackspace;
        case SDLK_TAB:
            return platform::kTab;
        default:
            return std::nullopt;
    }
}

// Decodes one UTF-8 character at `at` and advances `at`; nullopt for a malformed sequence.
std::optional<char32_t> nextCharacter(std::string_view text, size_t& at) {
    // Needs `at` inside the text. At least this byte is consumed even on failure, which is what
    // lets the loop in feedText end.
    const auto lead = static_cast<uint8_t>(text[at++]);
    if (lead < 0x80) {
        return lead;
    }
    int extra = 0;
    char32_t c = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        c = lead & 0x07;
    } else {
        return std::nullopt;
    }
    // Each following byte adds six bits: C3h A9h starts as 3 and becomes (3 << 6) | 29h = E9h, an
    // e with acute accent.
    for (int i = 0; i < extra; ++i) {
        // The byte that breaks a sequence is not consumed, so decoding resumes on it: after C3h
        // 41h the A is still typed.
        if (at >= text.size() || (static_cast<uint8_t>(text[at]) & 0xC0) != 0x80) {
            return std::nullopt;
        }
        c = (c << 6) | (static_cast<uint8_t>(text[at++]) & 0x3F);
    }
    return c;
}

}  // namespace

uint8_t shiftFlags(uint16_t modifiers) {
    uint8_t flags = platform::shift::kNone;
    if ((modifiers & KMOD_RSHIFT) != 0) {
        flags |= platform::shift::kRight;
    }
    if ((modifiers & KMOD_LSHIFT) != 0) {
        flags |= platform::shift::kLeft;
    }
    return flags;
}

WindowCommand feedKeyDown(SDL_Keycode key, uint16_t modifiers, platform::Keyboard& keyboard) {
    const uint8_t shift = shiftFlags(modifiers);
    const bool alt = (modifiers & KMOD_ALT) != 0;
    const bool ctrl = (modifiers & KMOD_CTRL) != 0;
    if (key == SDLK_F12) {
        return shift != 0 ? WindowCommand::Poster : WindowCommand::Screenshot;
    }
    if (key == SDLK_F1) {
        return WindowCommand::KeyHelp;
    }
    if (key == SDLK_F11) {
        return shift != 0 ? WindowCommand::RecordFlight : WindowCommand::JuliaPreview;
    }
    if (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER)) {
        return WindowCommand::ToggleFullScreen;
    }
    // Ctrl with Alt is let past because AltGr can be reported as that pair. Alt with a key not
    // listed here falls through and is treated like the key without Alt.
    if (alt && !ctrl) {
        switch (key) {
            case SDLK_LEFT:
                return WindowCommand::HistoryBack;
            case SDLK_RIGHT:
                return WindowCommand::HistoryForward;
            case SDLK_UP:
                return WindowCommand::LimitUp;
            case SDLK_DOWN:
                return WindowCommand::LimitDown;
            case SDLK_l:
                return WindowCommand::AutomaticLimit;
            case SDLK_c:
                return WindowCommand::CopyView;
            case SDLK_v:
                return WindowCommand::PasteView;
            default:
                break;
        }
    }
    // Pause counts with or without Ctrl.
    if (key == SDLK_PAUSE) {
        keyboard.pushBreak();  // Ctrl-Break
        return WindowCommand::None;
    }
    // Letters a to z map to 1 to 26, so Ctrl+C gives 3. Alt is excluded so that characters typed
    // with AltGr are left to feedText.
    if (ctrl && !alt && key >= SDLK_a && key <= SDLK_z) {
        keyboard.pushByte(static_cast<uint8_t>(key - SDLK_a + 1), shift);
        return WindowCommand::None;
    }
    // A key in neither table, such as a plain letter, pushes nothing here.
    if (const std::optional<uint8_t> byte = controlByte(key)) {
        keyboard.pushByte(*byte, shift);
    } else if (const std::optional<uint8_t> scanCode = extendedScanCode(key, modifiers)) {
        keyboard.pushExtended(*scanCode, shift);
    }
    return WindowCommand::None;
}

bool isProgramKey(SDL_Keycode key, uint16_t modifiers) {
    const bool alt = (modifiers & KMOD_ALT) != 0;
    const bool ctrl = (modifiers & KMOD_CTRL) != 0;
    // These tests repeat conditions of feedKeyDown and must change with them. Ctrl+C is left out
    // as a break, while other control letters count.
    if (key == SDLK_F1 || key == SDLK_F11 || key == SDLK_F12 || key == SDLK_PAUSE ||
        (ctrl && !alt && key == SDLK_c) || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) {
        return false;
    }
    // Holding Shift for a capital sends a key press of its own, which must not count as a key.
    switch (key) {
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
        case SDLK_LCTRL:
        case SDLK_RCTRL:
        case SDLK_LALT:
        case SDLK_RALT:
        case SDLK_LGUI:
        case SDLK_RGUI:
        case SDLK_MODE:
        case SDLK_CAPSLOCK:
        case SDLK_NUMLOCKCLEAR:
        case SDLK_SCROLLLOCK:
            return false;
        default:
            return true;
    }
}

void feedText(std::string_view utf8, uint16_t modifiers, platform::Keyboard& keyboard) {
    // One Shift state, that of the moment of the call, goes with every character of the text.
    const uint8_t shift = shiftFlags(modifiers);
    size_t at = 0;
    while (at < utf8.size()) {
        const std::optional<char32_t> character = nextCharacter(utf8, at);
        // A malformed sequence is skipped alone; the rest of the text is still typed.
        if (!character || *character < 0x20 || *character == 0x7F) {
            continue;  // control characters come from the key presses
        }
        // Codes below 20h and 7Fh would read as control keys (a typed smiley as Ctrl-A).
        const std::optional<uint8_t> code = platform::unicodeToCp437(*character);
        if (code && *code >= 0x20 && *code != 0x7F) {
            keyboard.pushByte(*code, shift);
        }
    }
}

}  // namespace ixoral::window
