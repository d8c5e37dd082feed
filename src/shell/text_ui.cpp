// The framed text screen, written through the video BIOS of the machine.
#include "shell/text_ui.h"

#include <string>

#include "platform/activity.h"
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
void blank(App& app, int top, int left, int bottom, int right) {
    app.machine.bios().blankWindow(kClearedAttribute, top, left, bottom, right);
}

// A full-width line: one corner, 78 fill characters, the other corner.
std::string edgeLine(char left, char fill, char right) {
    std::string line(1, left);
    line.append(platform::TextScreen::kColumns - 2, fill);
    line.push_back(right);
    return line;
}

void writeSides(App& app, int16_t firstRow, int16_t lastRow) {
    const std::string_view side(&kDoubleVertical, 1);
    for (int16_t row = firstRow; row <= lastRow; ++row) {
        writeTextAt(app, row, 0, side);
        writeTextAt(app, row, kLastColumn, side);
    }
}

void writeCentred(App& app, int16_t row, std::string_view text) {
    writeTextAt(app, row, static_cast<int16_t>(40 - static_cast<int>(text.size()) / 2), text);
}

}  // namespace

void writeTextAt(App& app, int16_t row, int16_t column, std::string_view text) {
    app.machine.bios().writeString(row, column, kTextAttribute, text);
}

void clearTextScreen(App& app) {
    blank(app, 0, 0, kLastRow, kLastColumn);
}

void clearMenuArea(App& app) {
    blank(app, 5, 1, 21, 78);
}

void clearHelpRow(App& app) {
    blank(app, 23, 1, 23, 78);
}

void toggleHighlight(App& app, int16_t row, int16_t column, int16_t count) {
    auto& cells = app.machine.text().cells;
    const int first = row * platform::TextScreen::kColumns + column;
    for (int cell = first; cell < first + count; ++cell) {
        if (cell < 0 || cell * 2 + 1 >= platform::TextScreen::kBytes) {
            continue;  // nothing outside the text buffer is touched
        }
        uint8_t& attribute = cells[cell * 2 + 1];
        attribute = static_cast<uint8_t>(attribute >> 4 | (attribute & 0x0F) << 4);
    }
}

void saveCursorPos(App& app) {
    app.cursor.cursorRow = static_cast<int16_t>(app.machine.bios().cursorRow());
    app.cursor.cursorColumn = static_cast<int16_t>(app.machine.bios().cursorColumn());
}

void restoreCursorPos(App& app) {
    app.machine.bios().setCursor(app.cursor.cursorRow, app.cursor.cursorColumn);
}

void placeCursor(App& app, int16_t row, int16_t column) {
    app.cursor.cursorRow = row;
    app.cursor.cursorColumn = column;
    restoreCursorPos(app);
}

void drawTextFrame(App& app) {
    clearTextScreen(app);
    writeTextAt(app, 0, 0, edgeLine(kTopLeft, kDoubleHorizontal, kTopRight));
    writeSides(app, 1, 3);
    writeTextAt(app, 4, 0, edgeLine(kTeeLeft, kDoubleHorizontal, kTeeRight));
    writeSides(app, 5, 21);
    writeTextAt(app, 22, 0, edgeLine(kSeparatorLeft, kSingleHorizontal, kSeparatorRight));
    writeSides(app, 23, 23);
    // The bottom edge stops one cell short: writing the last cell through the BIOS would move
    // the cursor past the end of the screen and scroll it. The corner goes straight into the
    // buffer instead.
    std::string bottom = edgeLine(kBottomLeft, kDoubleHorizontal, kDoubleHorizontal);
    bottom.pop_back();
    writeTextAt(app, kLastRow, 0, bottom);
    auto& cells = app.machine.text().cells;
    cells[platform::TextScreen::kBytes - 2] = kBottomRight;
    cells[platform::TextScreen::kBytes - 1] = kTextAttribute;
    writeCentred(app, 1, kBannerTitle);
    writeCentred(app, 2, app.lifecycle.bannerLine2);
    writeCentred(app, 3, app.lifecycle.bannerLine3);
}

void showMenuTitle(App& app) {
    const std::string& title = app.menu.menuTitle;
    const auto column = static_cast<int16_t>(40 - static_cast<int>(title.size()) / 2);
    writeTextAt(app, 6, column, title);
    writeTextAt(app, 7, column, std::string(title.size(), kDoubleHorizontal));
}

void showHelpLine(App& app) {
    writeCentred(app, 23, app.menu.helpLine);
}

int readKey(App& app) {
    platform::Keyboard& keyboard = app.machine.keyboard();
    const uint8_t byte = keyboard.readByte();
    if (byte != 0) {
        return byte;
    }
    return kExtendedKey + keyboard.readByte();
}

void waitForEscape(App& app) {
    const platform::ActivityScope waiting(app.machine.activity(), platform::EscapeWait{});
    while (readKey(app) != platform::kEscape) {
    }
}

void waitForEnter(App& app, std::string_view text) {
    app.menu.helpLine = text;
    showHelpLine(app);
    while (readKey(app) != platform::kEnter) {
    }
}

void beep(App& app) {
    app.machine.beep();
}

bool readYesNo(App& app) {
    for (;;) {
        // An extended key is one key here too: its scan code never answers the question.
        switch (readKey(app)) {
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
