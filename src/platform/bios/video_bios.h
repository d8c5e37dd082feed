// The video BIOS services (INT 10h) that the program uses, on the emulated adapter and text screen.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/bios/font.h"
#include "platform/bios/text_screen.h"
#include "platform/ega/ega.h"

namespace ixoral::platform {

enum class VideoMode : uint8_t { Text = 0x03, Graphics = 0x10 };

// The palette that a mode set loads: the adapter's standard 16 colours.
inline constexpr std::array<uint8_t, 16> kStandardPalette = {0,  1,  2,  3,  4,  5,  20, 7,
                                                             56, 57, 58, 59, 60, 61, 62, 63};

class VideoBios {
  public:
    VideoBios(Ega& ega, TextScreen& text, const Font& font) : ega_(ega), text_(text), font_(font) {}

    // Function 00h. AL = 03h: 80 x 25 colour text; the text screen is cleared (blanks, 07h),
    // the cursor goes home, the registers and the standard palette are loaded; the planes are
    // left as they are. AL = 10h: 640 x 350 graphics, display memory cleared unless bit 7 is set
    // (AL = 90h).
    void setMode(uint8_t al);
    VideoMode mode() const { return mode_; }

    // Function 06h with AL = 0: blank the window rows top..bottom, columns left..right with
    // the attribute.
    void blankWindow(uint8_t attribute, int top, int left, int bottom, int right);
    // Function 13h with AL = 1: write the characters from (row, column) with one attribute and
    // move the cursor to the end. The text wraps to the next row after column 79; advancing past
    // the last cell of the screen scrolls the whole screen up by one row.
    void writeString(int row, int column, uint8_t attribute, std::string_view text);
    // Functions 03h and 02h.
    int cursorRow() const { return text_.cursorRow; }
    int cursorColumn() const { return text_.cursorColumn; }
    void setCursor(int row, int column);
    // Function 09h at the cursor, which does not move. Text mode: `count` cells with the
    // character and attribute. Graphics mode: `count` 8 x 14 cells whose character pixels take
    // colour index `attribute` & 0Fh and whose other pixels take colour index 0, on the visible
    // page, written through the Graphics Controller state the caller has set.
    void writeChar(uint8_t character, uint8_t attribute, int count = 1);
    // Function 0Eh: teletype output at the cursor (the echo of line input): printable characters
    // advance the cursor, 08h moves it back, 0Dh to column 0, 0Ah down a row, scrolling at the
    // bottom.
    void teletype(uint8_t character);

    const Font& font() const { return font_; }

  private:
    void scrollUp();
    void advanceCursor();

    Ega& ega_;
    TextScreen& text_;
    const Font& font_;
    VideoMode mode_ = VideoMode::Text;
};

}  // namespace ixoral::platform
