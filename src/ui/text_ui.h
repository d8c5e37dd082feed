// The framed text screen: writing, clearing and highlighting text, the remembered cursor, the
// menu title and help row, and the standard texts of every menu.
#pragma once

#include <cstdint>
#include <string_view>

#include "ui/session.h"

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

void writeTextAt(Session& session, int16_t row, int16_t column, std::string_view text);
void clearTextScreen(Session& session);
void clearMenuArea(Session& session);
void clearHelpRow(Session& session);
void toggleHighlight(Session& session, int16_t row, int16_t column, int16_t count);
void saveCursorPos(Session& session);
void restoreCursorPos(Session& session);
void drawTextFrame(Session& session);
void showMenuTitle(Session& session);
void showHelpLine(Session& session);
// An extended key (0 followed by its scan code) as readKey returns it: kExtendedKey + scan code.
inline constexpr int kExtendedKey = 0x100;

// Reads one key without echo, blocking: its byte, or kExtendedKey + scan code for an extended
// key, so that a scan code is never mistaken for a character. Ctrl-C throws a BreakEvent.
int readKey(Session& session);
// Reads keys until Esc; the host is told that Esc is awaited.
void waitForEscape(Session& session);
// Shows `text` (as a rule pressEnterPrompt) on the help row and reads keys until Enter.
void waitForEnter(Session& session, std::string_view text = pressEnterPrompt);
void beep(Session& session);
// Reads keys without echo (readKey) until one of y, Y, n, N arrives; true for y or Y.
bool readYesNo(Session& session);
// Places the cursor at (row, column) through cursorRow / cursorColumn; row 25 hides it.
void placeCursor(Session& session, int16_t row, int16_t column);

}  // namespace ixoral
