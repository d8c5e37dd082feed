// The 80 x 25 colour text screen: 4000 bytes of character and attribute cells (segment B800h)
// and the hardware cursor.
#pragma once

#include <array>
#include <cstdint>

namespace ixoral::platform {

struct TextScreen {
    static constexpr int kRows = 25;
    static constexpr int kColumns = 80;
    static constexpr int kBytes = kRows * kColumns * 2;

    // Cell (row, column) is at byte (row * 80 + column) * 2, its attribute at the byte after it.
    std::array<uint8_t, kBytes> cells{};
    // The hardware cursor; a row of 25 or more hides it.
    int cursorRow = 0;
    int cursorColumn = 0;

    uint8_t character(int row, int column) const { return cells[(row * kColumns + column) * 2]; }
    uint8_t attribute(int row, int column) const {
        return cells[(row * kColumns + column) * 2 + 1];
    }
    bool cursorVisible() const {
        return cursorRow >= 0 && cursorRow < kRows && cursorColumn >= 0 && cursorColumn < kColumns;
    }
};

}  // namespace ixoral::platform
