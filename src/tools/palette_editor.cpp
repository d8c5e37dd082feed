/*
 * Edits palette registers 1 to 14 in a table drawn over the picture. Each change goes at once to
 * the display register, to app.state.palette and to the table, so the picture shows it
 * immediately. The selected register is marked by an XOR rectangle, which is toggled off before
 * the selection moves and on again afterwards. Enter removes the table by restoring the picture,
 * and the new colours remain.
 */
#include "tools/palette_editor.h"

#include <cstdio>
#include <string>

#include "platform/activity.h"
#include "platform/ega/ega.h"
#include "render/ega_screen.h"
#include "render/graphics_text.h"
#include "shell/text_ui.h"
#include "tools/pointer_keys.h"

namespace ixoral {

namespace {

constexpr int16_t kFirstRegister = 1;
constexpr int16_t kLastRegister = 14;
constexpr uint8_t kFullBlock = 0xDB;

int16_t tableColumn(int16_t index) {
    // Register 1 starts at text column 10 and register 14 at 49, which ends just before the labels
    // at column 52.
    return static_cast<int16_t>(3 * index + 7);
}

std::string twoDigits(int value) {
    char text[16];
    // Two digits and a blank fill the three-character column, so a shorter number fully overwrites
    // a longer one.
    std::snprintf(text, sizeof text, "%2d ", value);
    return text;
}

void drawTable(App& app) {
    const std::string block(1, static_cast<char>(kFullBlock));
    for (int row = 1; row <= 3; ++row) {
        // Colour 0 blanks the cell left of register 1 in all three rows.
        writeGraphicsText(app.screen, row, 9, 0, block);
    }
    writeGraphicsText(app.screen, 25, 4, 15,
                      " Cursor keys select register, + and - keys change value, Enter when done ");
    writeGraphicsText(app.screen, 1, 52, 15, "<-- COLOR VALUES    ");
    writeGraphicsText(app.screen, 2, 52, 15, std::string(20, ' '));
    writeGraphicsText(app.screen, 3, 52, 15, "<-- COLOR REGISTERS ");
    const std::string swatch = {static_cast<char>(kFullBlock), static_cast<char>(kFullBlock), ' '};
    for (int16_t i = kFirstRegister; i <= kLastRegister; ++i) {
        showRegisterValue(app, i);
        // Drawn in colour i itself, so the swatch changes along with the register.
        writeGraphicsText(app.screen, 2, tableColumn(i), i, swatch);
        writeGraphicsText(app.screen, 3, tableColumn(i), 15, twoDigits(i));
    }
}

}  // namespace

void showRegisterValue(App& app, int16_t index) {
    writeGraphicsText(app.screen, 1, tableColumn(index), 15, twoDigits(app.state.palette[index]));
}

void toggleRegisterMark(App& app, int16_t index) {
    setDrawColor(app.screen, 15);
    beginXorMarks(app);
    // The left edge is the pixel position of the register's column: register 1 gives 72, which is
    // (10 - 1) * 8. Sixteen pixels cover its two digits.
    fillRect(app.screen, static_cast<int16_t>(24 * index + 48), 29,
             static_cast<int16_t>(24 * index + 63), 39);
    endXorMarks(app);
}

void paletteEditor(App& app) {
    platform::Keyboard& keyboard = app.machine.keyboard();
    resetGraphicsControllerForText(app.screen);
    drawTable(app);

    int16_t selected = kFirstRegister;
    int16_t value = app.state.palette[selected];
    toggleRegisterMark(app, selected);

    // The three rows of the table, each register's column three characters wide.
    platform::PaletteWait table{{static_cast<int16_t>(tableColumn(0) * 8 - 8), 24, 0, 3 * 14 - 1,
                                 kFirstRegister, kLastRegister, kFirstRegister}};
    const platform::ActivityScope editing(app.machine.activity(), table);
    for (uint8_t key = 0; key != platform::kEnter;) {
        // Refreshed before each blocking read, so the published table names the current register.
        table.fields.selected = selected;
        app.machine.activity() = table;
        key = keyboard.readByte();
        if (key == '+' || key == '=' || key == '-') {
            // The values run round: after 63 comes 0 and before 0 comes 63. A value outside
            // 0..63 (from a screen file) counts as past the end it lies beyond: '+' above 63
            // and '-' below 0 come back into the range; the other key moves it by one.
            if (key == '-') {
                value = value <= 0 ? int16_t{63} : static_cast<int16_t>(value - 1);
            } else {
                value = value >= 63 ? int16_t{0} : static_cast<int16_t>(value + 1);
            }
            // The palette is stored before showRegisterValue runs, because that reads the number
            // from it.
            setPaletteRegister(app.screen, selected, value);
            app.state.palette[selected] = value;
            showRegisterValue(app, selected);
        } else if (key == 0) {
            // The second byte of an extended key is taken even if it is no arrow; left in place,
            // it would be read as a key of its own.
            const uint8_t scanCode = keyboard.readByte();
            if (scanCode == platform::scan::kLeft || scanCode == platform::scan::kRight) {
                toggleRegisterMark(app, selected);
                if (scanCode == platform::scan::kLeft) {
                    // The selection wraps: left from register 1 goes to 14, and right from 14 goes
                    // to 1.
                    selected = selected == kFirstRegister ? kLastRegister
                                                          : static_cast<int16_t>(selected - 1);
                } else {
                    selected = selected == kLastRegister ? kFirstRegister
                                                         : static_cast<int16_t>(selected + 1);
                }
                toggleRegisterMark(app, selected);
                // Without this reload the next + or - would continue from the previous register's
                // value.
                value = app.state.palette[selected];
            }
        }
    }

    // Only pixels are restored here; the edited palette is not undone.
    restoreScreenRect(app.screen);
    waitForEscape(app);
}

}  // namespace ixoral
