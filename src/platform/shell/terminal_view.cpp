/*
 * Turns a program's output into text-screen cells by way of libvterm, and keystrokes into the
 * bytes a terminal sends. feed() only advances the emulator's state; draw() later reads that whole
 * state afresh, so no damage tracking is needed. Key bytes reach input_ either directly or through
 * libvterm's output callback, and since both append to the same string the typing order is kept.
 * Replies of the emulator to queries in the output take the same callback, so feed() can add
 * pending input too. Cursor visibility and bells arrive through callbacks into screenState_.
 */
#include "platform/shell/terminal_view.h"

#include <vterm.h>

#include <array>
#include <utility>

#include "platform/bios/cp437.h"
#include "platform/keyboard/keyboard.h"

namespace ixoral::platform {

namespace {

// Together these give attribute 0x07, grey on black, for cells whose program set no colour.
constexpr uint8_t kDefaultForeground = 7;
constexpr uint8_t kDefaultBackground = 0;

// The 16 text colours as the adapter shows them in text mode.
constexpr std::array<std::array<int, 3>, 16> kTextColors = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

// ANSI colour numbers (black, red, green, yellow, blue, magenta, cyan, white) as text colours,
// whose bits are blue, green, red.
constexpr std::array<uint8_t, 8> kAnsiToText = {0, 4, 2, 6, 1, 5, 3, 7};

// Smallest squared distance in RGB. The strict comparison leaves a tie with the lower index.
// Example: (128, 128, 128) is 3 * 42 * 42 = 5292 from colour 7 and 3 * 43 * 43 = 5547 from colour
// 8, so 7 wins.
uint8_t nearestTextColor(int red, int green, int blue) {
    uint8_t best = 0;
    int bestDistance = 1 << 30;
    for (size_t i = 0; i < kTextColors.size(); ++i) {
        const int dr = red - kTextColors[i][0];
        const int dg = green - kTextColors[i][1];
        const int db = blue - kTextColors[i][2];
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<uint8_t>(i);
        }
    }
    return best;
}

// A text colour 0..15, or -1 for the terminal's default colour.
int textColor(const VTermScreen* screen, VTermColor color, bool foreground) {
    // Tested first, because a default colour also carries a concrete value that would otherwise be
    // matched like any other.
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&color) : VTERM_COLOR_IS_DEFAULT_BG(&color)) {
        return -1;
    }
    // The low three bits are reordered and bit 3, the bright bit, is kept: index 9 gives
    // kAnsiToText[1] | 8 = 12. Higher indexes and RGB colours take the distance search below.
    if (VTERM_COLOR_IS_INDEXED(&color) && color.indexed.idx < 16) {
        const uint8_t index = color.indexed.idx;
        return kAnsiToText[index & 7] | (index & 8);
    }
    // Converts in place; color is this function's own copy, so the cell stays as it was.
    vterm_screen_convert_color_to_rgb(screen, &color);
    return nearestTextColor(color.rgb.red, color.rgb.green, color.rgb.blue);
}

uint8_t cellAttribute(const VTermScreen* screen, const VTermScreenCell& cell) {
    const int fg = textColor(screen, cell.fg, true);
    const int bg = textColor(screen, cell.bg, false);
    uint8_t foreground = fg < 0 ? kDefaultForeground : static_cast<uint8_t>(fg);
    uint8_t background = bg < 0 ? kDefaultBackground : static_cast<uint8_t>(bg);
    // Bold has to come before the swap, as it brightens the text colour and not the background.
    // Bold reversed grey on black goes 7 to 15, swaps to 0 on 15 and ends as 0x70; the other order
    // would give 0x78.
    if (cell.attrs.bold && foreground < 8) {
        foreground += 8;
    }
    if (cell.attrs.reverse) {
        std::swap(foreground, background);
    }
    // Bit 7 of an attribute makes the cell blink: a bright background shows as its dark
    // counterpart instead.
    return static_cast<uint8_t>((background & 7) << 4 | foreground);
}

uint8_t cellCharacter(const VTermScreenCell& cell) {
    // Only the first code point is shown; combining marks after it are dropped, since a text cell
    // holds one character.
    const uint32_t code = cell.chars[0];
    if (code == 0 || code == UINT32_MAX) {
        return ' ';  // empty, or the second half of a wide character
    }
    return unicodeToCp437(static_cast<char32_t>(code)).value_or('?');
}

void appendOutput(const char* bytes, size_t length, void* user) {
    static_cast<std::string*>(user)->append(bytes, length);
}

// user is the screenState_ registered in the constructor. Other properties are accepted without
// being stored.
int setTermProp(VTermProp prop, VTermValue* value, void* user) {
    if (prop == VTERM_PROP_CURSORVISIBLE) {
        static_cast<TerminalView::ScreenState*>(user)->cursorVisible = value->boolean != 0;
    }
    return 1;
}

int ringBell(void* user) {
    ++static_cast<TerminalView::ScreenState*>(user)->bells;
    return 1;
}

// libvterm skips null entries. Without sb_pushline, lines scrolled off the top are not kept.
constexpr VTermScreenCallbacks kScreenCallbacks = {
    .damage = nullptr,
    .moverect = nullptr,
    .movecursor = nullptr,
    .settermprop = setTermProp,
    .bell = ringBell,
    .resize = nullptr,
    .sb_pushline = nullptr,
    .sb_popline = nullptr,
};

VTermKey keyForScanCode(uint8_t scanCode) {
    switch (scanCode) {
        case scan::kUp:
            return VTERM_KEY_UP;
        case scan::kDown:
            return VTERM_KEY_DOWN;
        case scan::kLeft:
            return VTERM_KEY_LEFT;
        case scan::kRight:
            return VTERM_KEY_RIGHT;
        case scan::kHome:
            return VTERM_KEY_HOME;
        case scan::kEnd:
            return VTERM_KEY_END;
        case scan::kPageUp:
            return VTERM_KEY_PAGEUP;
        case scan::kPageDown:
            return VTERM_KEY_PAGEDOWN;
        case scan::kInsert:
            return VTERM_KEY_INS;
        case scan::kDelete:
            return VTERM_KEY_DEL;
        default:
            break;
    }
    // Ten consecutive scan codes: kF1 gives function key 1 and kF1 + 9 gives function key 10.
    if (scanCode >= scan::kF1 && scanCode < scan::kF1 + 10) {
        return static_cast<VTermKey>(VTERM_KEY_FUNCTION(scanCode - scan::kF1 + 1));
    }
    return VTERM_KEY_NONE;
}

}  // namespace

TerminalView::TerminalView()
    : vterm_(vterm_new(TextScreen::kRows, TextScreen::kColumns)),
      screen_(vterm_obtain_screen(vterm_)) {
    vterm_set_utf8(vterm_, 1);
    // libvterm keeps the addresses of input_ and screenState_ from here on, so the object must
    // stay where it is; the deleted copy operations see to that.
    vterm_output_set_callback(vterm_, appendOutput, &input_);
    vterm_screen_set_callbacks(screen_, &kScreenCallbacks, &screenState_);
    vterm_screen_enable_altscreen(screen_, 1);
    // Comes after the callbacks are set, so that properties reported during the reset reach
    // screenState_.
    vterm_screen_reset(screen_, 1);
}

TerminalView::~TerminalView() {
    // Frees the screen as well, which belongs to the terminal.
    vterm_free(vterm_);
}

void TerminalView::feed(std::string_view bytes) {
    // The parser keeps its state between calls, so an escape sequence may be split over two reads.
    vterm_input_write(vterm_, bytes.data(), bytes.size());
}

void TerminalView::typeByte(uint8_t byte) {
    if (byte == kBackspace) {
        input_.push_back('\x7f');  // what the terminal's erase character is set to
    } else if (byte < 0x80) {
        // Below 0x80 the byte is its own UTF-8 encoding, control keys included. Higher ones need
        // translation: 0x82 is U+00E9 and goes out as C3 A9.
        input_.push_back(static_cast<char>(byte));
    } else {
        vterm_keyboard_unichar(vterm_, cp437ToUnicode(byte), VTERM_MOD_NONE);
    }
}

void TerminalView::typeExtended(uint8_t scanCode, uint8_t shiftState) {
    const VTermKey key = keyForScanCode(scanCode);
    if (key == VTERM_KEY_NONE) {
        return;
    }
    // Only Shift is passed on; other modifiers in shiftState have no effect.
    const auto modifier =
        (shiftState & (shift::kLeft | shift::kRight)) != 0 ? VTERM_MOD_SHIFT : VTERM_MOD_NONE;
    // The sequence depends on modes the program has set, such as application cursor keys.
    vterm_keyboard_key(vterm_, key, modifier);
}

void TerminalView::draw(TextScreen& text) const {
    for (int row = 0; row < TextScreen::kRows; ++row) {
        for (int column = 0; column < TextScreen::kColumns; ++column) {
            VTermScreenCell cell{};
            // Two bytes per cell, character then attribute: row 1, column 0 starts at 160.
            const int at = (row * TextScreen::kColumns + column) * 2;
            if (vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell) == 0) {
                text.cells[at] = ' ';
                text.cells[at + 1] = kDefaultForeground;
                continue;
            }
            text.cells[at] = cellCharacter(cell);
            text.cells[at + 1] = cellAttribute(screen_, cell);
        }
    }
    VTermPos cursor{};
    vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &cursor);
    // kRows is one past the last row, so a hidden cursor falls outside the screen.
    text.cursorRow = screenState_.cursorVisible ? cursor.row : TextScreen::kRows;
    text.cursorColumn = cursor.col;
}

}  // namespace ixoral::platform
