// The one menu record that every menu fills before it calls runMenu.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace ixoral {

struct MenuPage {
    static constexpr int kMaxItems = 13;           // rows 9 to 21
    std::string menuTitle;                         // up to 39 characters
    std::array<std::string, kMaxItems> menuItems;  // up to 79 characters each
    int16_t menuItemCount = 0;
    int16_t menuColumn = 0;
    std::string helpLine;  // up to 79 characters
};

// The remembered cursor position of saveCursorPos / restoreCursorPos.
struct TextCursor {
    int16_t cursorRow = 0;
    int16_t cursorColumn = 0;
};

}  // namespace ixoral
