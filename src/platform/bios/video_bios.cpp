#include "platform/bios/video_bios.h"

#include <algorithm>

namespace ixoral::platform {

namespace {
constexpr uint8_t kBlank = 0x20;
constexpr uint8_t kDefaultAttribute = 0x07;
}  // namespace

void VideoBios::setMode(uint8_t al) {
    const uint8_t mode = al & 0x7F;
    const bool keepMemory = (al & 0x80) != 0;
    if (mode == static_cast<uint8_t>(VideoMode::Graphics)) {
        mode_ = VideoMode::Graphics;
        ega_.resetRegisters(kStandardPalette, !keepMemory);
        return;
    }
    // Every other mode number is taken as the colour text mode. Text mode keeps its cells and
    // character generator in the low part of the planes; the rows the program uses for its
    // shadow page lie above that and are left alone.
    mode_ = VideoMode::Text;
    ega_.resetRegisters(kStandardPalette, false);
    for (size_t i = 0; i < text_.cells.size(); i += 2) {
        text_.cells[i] = kBlank;
        text_.cells[i + 1] = kDefaultAttribute;
    }
    text_.cursorRow = 0;
    text_.cursorColumn = 0;
}

void VideoBios::blankWindow(uint8_t attribute, int top, int left, int bottom, int right) {
    top = std::clamp(top, 0, TextScreen::kRows - 1);
    bottom = std::clamp(bottom, 0, TextScreen::kRows - 1);
    left = std::clamp(left, 0, TextScreen::kColumns - 1);
    right = std::clamp(right, 0, TextScreen::kColumns - 1);
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            const int at = (row * TextScreen::kColumns + column) * 2;
            text_.cells[at] = kBlank;
            text_.cells[at + 1] = attribute;
        }
    }
}

void VideoBios::setCursor(int row, int column) {
    text_.cursorRow = row;
    text_.cursorColumn = column;
}

void VideoBios::scrollUp() {
    constexpr int kRowBytes = TextScreen::kColumns * 2;
    std::copy(text_.cells.begin() + kRowBytes, text_.cells.end(), text_.cells.begin());
    for (int i = TextScreen::kBytes - kRowBytes; i < TextScreen::kBytes; i += 2) {
        text_.cells[i] = kBlank;
        text_.cells[i + 1] = kDefaultAttribute;
    }
}

void VideoBios::advanceCursor() {
    if (++text_.cursorColumn >= TextScreen::kColumns) {
        text_.cursorColumn = 0;
        if (++text_.cursorRow >= TextScreen::kRows) {
            text_.cursorRow = TextScreen::kRows - 1;
            scrollUp();
        }
    }
}

void VideoBios::writeString(int row, int column, uint8_t attribute, std::string_view text) {
    if (row < 0 || row >= TextScreen::kRows || column < 0 || column >= TextScreen::kColumns) {
        return;  // the BIOS writes nothing outside the screen
    }
    text_.cursorRow = row;
    text_.cursorColumn = column;
    for (const char c : text) {
        const int at = (text_.cursorRow * TextScreen::kColumns + text_.cursorColumn) * 2;
        text_.cells[at] = static_cast<uint8_t>(c);
        text_.cells[at + 1] = attribute;
        advanceCursor();
    }
}

void VideoBios::writeChar(uint8_t character, uint8_t attribute, int count) {
    const int row = text_.cursorRow;
    const int column = text_.cursorColumn;
    if (row < 0 || row >= TextScreen::kRows || column < 0 || column >= TextScreen::kColumns) {
        return;
    }
    count = std::min(
        count, TextScreen::kRows * TextScreen::kColumns - (row * TextScreen::kColumns + column));
    if (mode_ == VideoMode::Text) {
        for (int i = 0; i < count; ++i) {
            const int at = (row * TextScreen::kColumns + column + i) * 2;
            text_.cells[at] = character;
            text_.cells[at + 1] = attribute;
        }
        return;
    }
    // Graphics mode: for each pixel row of the cell, clear the byte in all planes, then set the
    // glyph's pixels in the planes of the colour. The Graphics Controller is expected to be in
    // the state the BIOS wants (Bit Mask FFh, write mode 0, replace, Enable Set/Reset 00h).
    const Font::Glyph& glyph = font_.glyph(character);
    const uint8_t color = attribute & 0x0F;
    for (int i = 0; i < count; ++i) {
        const int cell = row * TextScreen::kColumns + column + i;
        const int cellRow = cell / TextScreen::kColumns;
        const int cellColumn = cell % TextScreen::kColumns;
        for (int line = 0; line < Font::kHeight; ++line) {
            const auto offset = static_cast<uint16_t>(
                (cellRow * Font::kHeight + line) * Ega::kBytesPerRow + cellColumn);
            ega_.set(seq::MapMask{0x0F});
            ega_.read(offset);
            ega_.write(offset, 0x00);
            ega_.set(seq::MapMask{color});
            ega_.write(offset, glyph[line]);
        }
    }
    ega_.set(seq::MapMask{0x0F});
}

void VideoBios::teletype(uint8_t character) {
    switch (character) {
        case 0x07:
            return;
        case 0x08:
            if (text_.cursorColumn > 0) {
                --text_.cursorColumn;
            }
            return;
        case 0x0D:
            text_.cursorColumn = 0;
            return;
        case 0x0A:
            if (++text_.cursorRow >= TextScreen::kRows) {
                text_.cursorRow = TextScreen::kRows - 1;
                scrollUp();
            }
            return;
        default:
            break;
    }
    if (!text_.cursorVisible()) {
        return;
    }
    if (mode_ == VideoMode::Text) {
        const int at = (text_.cursorRow * TextScreen::kColumns + text_.cursorColumn) * 2;
        text_.cells[at] = character;
    } else {
        writeChar(character, 0x0F, 1);
    }
    advanceCursor();
}

}  // namespace ixoral::platform
