// The framed text screen: writing, clearing and highlighting text, the remembered cursor, the
// menu title and help row, and the standard texts of every menu.
#pragma once

#include <cstdint>
#include <string_view>

#include "shell/app.h"

namespace ixoral {

inline constexpr std::string_view standardHelp =
    "Move highlight with cursor keys, then Enter to select highlighted item";
inline constexpr std::string_view mainMenuItem = " Main Menu ";
inline constexpr std::string_view shellItem = " Temporarily exit to DOS ";
inline constexpr std::string_view exitItem = " Exit Ixoral program ";
inline constexpr std::string_view pressEnterPrompt = "Press Enter to continue...";

// Attributes.
inline constexpr uint8_t kTextAttribute = 0x07;
inline constexpr uint8_t kClearedAttribute = 0x0F;

void writeTextAt(App& app, int16_t row, int16_t column, std::string_view text);
void clearTextScreen(App& app);
void clearMenuArea(App& app);
void clearHelpRow(App& app);
void toggleHighlight(App& app, int16_t row, int16_t column, int16_t count);
void saveCursorPos(App& app);
void restoreCursorPos(App& app);
void drawTextFrame(App& app);
void showMenuTitle(App& app);
void showHelpLine(App& app);
// An extended key (0 followed by its scan code) as readKey returns it: kExtendedKey + scan code.
inline constexpr int kExtendedKey = 0x100;

// Reads one key without echo, blocking: its byte, or kExtendedKey + scan code for an extended
// key, so that a scan code is never mistaken for a character. Ctrl-C throws a BreakEvent.
int readKey(App& app);
// Reads keys until Esc; the host is told that Esc is awaited.
void waitForEscape(App& app);
// Shows `text` (as a rule pressEnterPrompt) on the help row and reads keys until Enter.
void waitForEnter(App& app, std::string_view text = pressEnterPrompt);
void beep(App& app);
// Reads keys without echo (readKey) until one of y, Y, n, N arrives; true for y or Y.
bool readYesNo(App& app);
// Places the cursor at (row, column) through cursorRow / cursorColumn; row 25 hides it.
void placeCursor(App& app, int16_t row, int16_t column);

}  // namespace ixoral
