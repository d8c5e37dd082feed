// The framed text screen, written through the video BIOS of the machine.
#include "ui/text_ui.h"

#include <string>

#include "platform/host/activity.h"
#include "platform/keyboard/keyboard.h"

namespace ixoral {

namespace {

// Code page 437 frame characters.
constexpr char kTopLeft = '\xC9';
constexpr char kTopRight = '\xBB';
constexpr char kDoubleHorizontal = '\xCD';
constexpr char kDoubleVertical = '\xBA';
constexpr char kTeeLeft = '\xCC';
constexpr char kTeeRight = '\xB9';
constexpr char kSeparatorLeft = '\xC7';
constexpr char kSeparatorRight = '\xB6';
constexpr char kSingleHorizontal = '\xC4';
constexpr char kBottomLeft = '\xC8';
constexpr uint8_t kBottomRight = 0xBC;

// The first banner row; rows 2 and 3 are composed at start-up.
constexpr std::string_view kBannerTitle = "IXORAL";

constexpr int kLastRow = platform::TextScreen::kRows - 1;
constexpr int kLastColumn = platform::TextScreen::kColumns - 1;

// Blanks a window with the attribute of cleared cells (BIOS scroll-up with AL = 0).
void blank(Session& session, int top, int left, int bottom, int right) {
    session.machine.bios().blankWindow(kClearedAttribute, top, left, bottom, right);
}

// A full-width line: one corner, 78 fill characters, the other corner.
std::string edgeLine(char left, char fill, char right) {
    std::string line(1, left);
    line.append(platform::TextScreen::kColumns - 2, fill);
    line.push_back(right);
    return line;
}

void writeSides(Session& session, int16_t firstRow, int16_t lastRow) {
    const std::string_view side(&kDoubleVertical, 1);
    for (int16_t row = firstRow; row <= lastRow; ++row) {
        writeTextAt(session, row, 0, side);
        writeTextAt(session, row, kLastColumn, side);
    }
}

void writeCentred(Session& session, int16_t row, std::string_view text) {
    writeTextAt(session, row, static_cast<int16_t>(40 - static_cast<int>(text.size()) / 2), text);
}

}  // namespace

void writeTextAt(Session& session, int16_t row, int16_t column, std::string_view text) {
    session.machine.bios().writeString(row, column, kTextAttribute, text);
}

void clearTextScreen(Session& session) {
    blank(session, 0, 0, kLastRow, kLastColumn);
}

void clearMenuArea(Session& session) {
    blank(session, 5, 1, 21, 78);
}

void clearHelpRow(Session& session) {
    blank(session, 23, 1, 23, 78);
}

void toggleHighlight(Session& session, int16_t row, int16_t column, int16_t count) {
    auto& cells = session.machine.text().cells;
    const int first = row * platform::TextScreen::kColumns + column;
    for (int cell = first; cell < first + count; ++cell) {
        if (cell < 0 || cell * 2 + 1 >= platform::TextScreen::kBytes) {
            continue;  // nothing outside the text buffer is touched
        }
        uint8_t& attribute = cells[cell * 2 + 1];
        attribute = static_cast<uint8_t>(attribute >> 4 | (attribute & 0x0F) << 4);
    }
}

void saveCursorPos(Session& session) {
    session.cursor.cursorRow = static_cast<int16_t>(session.machine.bios().cursorRow());
    session.cursor.cursorColumn = static_cast<int16_t>(session.machine.bios().cursorColumn());
}

void restoreCursorPos(Session& session) {
    session.machine.bios().setCursor(session.cursor.cursorRow, session.cursor.cursorColumn);
}

void placeCursor(Session& session, int16_t row, int16_t column) {
    session.cursor.cursorRow = row;
    session.cursor.cursorColumn = column;
    restoreCursorPos(session);
}

void drawTextFrame(Session& session) {
    clearTextScreen(session);
    writeTextAt(session, 0, 0, edgeLine(kTopLeft, kDoubleHorizontal, kTopRight));
    writeSides(session, 1, 3);
    writeTextAt(session, 4, 0, edgeLine(kTeeLeft, kDoubleHorizontal, kTeeRight));
    writeSides(session, 5, 21);
    writeTextAt(session, 22, 0, edgeLine(kSeparatorLeft, kSingleHorizontal, kSeparatorRight));
    writeSides(session, 23, 23);
    // The bottom edge stops one cell short: writing the last cell through the BIOS would move
    // the cursor past the end of the screen and scroll it. The corner goes straight into the
    // buffer instead.
    std::string bottom = edgeLine(kBottomLeft, kDoubleHorizontal, kDoubleHorizontal);
    bottom.pop_back();
    writeTextAt(session, kLastRow, 0, bottom);
    auto& cells = session.machine.text().cells;
    cells[platform::TextScreen::kBytes - 2] = kBottomRight;
    cells[platform::TextScreen::kBytes - 1] = kTextAttribute;
    writeCentred(session, 1, kBannerTitle);
    writeCentred(session, 2, session.lifecycle.bannerLine2);
    writeCentred(session, 3, session.lifecycle.bannerLine3);
}

void showMenuTitle(Session& session) {
    const std::string& title = session.menu.menuTitle;
    const auto column = static_cast<int16_t>(40 - static_cast<int>(title.size()) / 2);
    writeTextAt(session, 6, column, title);
    writeTextAt(session, 7, column, std::string(title.size(), kDoubleHorizontal));
}

void showHelpLine(Session& session) {
    writeCentred(session, 23, session.menu.helpLine);
}

int readKey(Session& session) {
    platform::Keyboard& keyboard = session.machine.keyboard();
    const uint8_t byte = keyboard.readByte();
    if (byte != 0) {
        return byte;
    }
    return kExtendedKey + keyboard.readByte();
}

void waitForEscape(Session& session) {
    const platform::ActivityScope waiting(session.machine.activity(), platform::EscapeWait{});
    while (readKey(session) != platform::kEscape) {
    }
}

void waitForEnter(Session& session, std::string_view text) {
    session.menu.helpLine = text;
    showHelpLine(session);
    while (readKey(session) != platform::kEnter) {
    }
}

void beep(Session& session) {
    session.machine.beep();
}

bool readYesNo(Session& session) {
    for (;;) {
        // An extended key is one key here too: its scan code never answers the question.
        switch (readKey(session)) {
            case 'y':
            case 'Y':
                return true;
            case 'n':
            case 'N':
                return false;
            default:
                break;
        }
    }
}

}  // namespace ixoral
