/*
 * Edits palette registers 1 to 14 in a table drawn over the picture. The key loop either changes
 * the selected register or moves an XOR mark to another one. Each change goes to the register, the
 * shared palette and the number on screen together, so Enter has nothing left to store: it takes
 * the table away, and the picture then stays until Esc.
 */
#include "tools/palette_editor.h"

#include <cstdio>
#include <string>

#include "draw/ega_screen.h"
#include "draw/graphics_text.h"
#include "platform/ega/ega.h"
#include "platform/host/activity.h"
#include "tools/pointer_keys.h"
#include "ui/text_ui.h"

namespace ixoral {

namespace {

constexpr int16_t kFirstRegister = 1;
constexpr int16_t kLastRegister = 14;
constexpr uint8_t kFullBlock = 0xDB;

int16_t tableColumn(int16_t index) {
    // Text columns count from 1: register 1 starts at column 10 and register 14 at 49, so its
    // three characters end at 51, just before the labels at 52.
    return static_cast<int16_t>(3 * index + 7);
}

std::string twoDigits(int value) {
    // Values from 0 to 99 give exactly three characters, such as " 5 ", which fill one table
    // column. Sixteen bytes hold even the longest int.
    char text[16];
    std::snprintf(text, sizeof text, "%2d ", value);
    return text;
}

void drawTable(ToolContext& ctx) {
    const std::string block(1, static_cast<char>(kFullBlock));
    for (int row = 1; row <= 3; ++row) {
        writeGraphicsText(ctx.screen, row, 9, 0, block);
    }
    writeGraphicsText(ctx.screen, 25, 4, 15,
                      " Cursor keys select register, + and - keys change value, Enter when done ");
    writeGraphicsText(ctx.screen, 1, 52, 15, "<-- COLOR VALUES    ");
    writeGraphicsText(ctx.screen, 2, 52, 15, std::string(20, ' '));
    writeGraphicsText(ctx.screen, 3, 52, 15, "<-- COLOR REGISTERS ");
    const std::string swatch = {static_cast<char>(kFullBlock), static_cast<char>(kFullBlock), ' '};
    for (int16_t i = kFirstRegister; i <= kLastRegister; ++i) {
        showRegisterValue(ctx, i);
        // The swatch is drawn in colour i itself, so it follows later changes of register i
        // without being redrawn.
        writeGraphicsText(ctx.screen, 2, tableColumn(i), i, swatch);
        writeGraphicsText(ctx.screen, 3, tableColumn(i), 15, twoDigits(i));
    }
}

}  // namespace

void showRegisterValue(ToolContext& ctx, int16_t index) {
    writeGraphicsText(ctx.screen, 1, tableColumn(index), 15, twoDigits(ctx.state.palette[index]));
}

void toggleRegisterMark(ToolContext& ctx, int16_t index) {
    setDrawColor(ctx.screen, 15);
    beginXorMarks(ctx);
    // Register 1 starts at text column 10, which is pixel 72; the mark spans 72 to 87, the two
    // digits without the blank after them.
    fillRect(ctx.screen, static_cast<int16_t>(24 * index + 48), 29,
             static_cast<int16_t>(24 * index + 63), 39);
    endXorMarks(ctx);
}

void paletteEditor(ToolContext& ctx) {
    platform::Keyboard& keyboard = ctx.machine.keyboard();
    resetGraphicsControllerForText(ctx.screen);
    drawTable(ctx);

    int16_t selected = kFirstRegister;
    int16_t value = ctx.state.palette[selected];
    toggleRegisterMark(ctx, selected);

    // The three rows of the table, each register's column three characters wide.
    platform::PaletteWait table{{static_cast<int16_t>(tableColumn(0) * 8 - 8), 24, 0, 3 * 14 - 1,
                                 kFirstRegister, kLastRegister, kFirstRegister}};
    const platform::ActivityScope editing(ctx.machine.activity(), table);
    for (uint8_t key = 0; key != platform::kEnter;) {
        table.fields.selected = selected;
        ctx.machine.activity() = table;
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
            setPaletteRegister(ctx.screen, selected, value);
            // showRegisterValue reads the palette, so the entry must be stored before that call.
            ctx.state.palette[selected] = value;
            showRegisterValue(ctx, selected);
        } else if (key == 0) {
            // The scan code is taken even when it is not an arrow; left waiting, it would be read
            // as an ordinary key on the next pass.
            const uint8_t scanCode = keyboard.readByte();
            if (scanCode == platform::scan::kLeft || scanCode == platform::scan::kRight) {
                // The second XOR at the old register erases the mark, so it must come before
                // selected changes.
                toggleRegisterMark(ctx, selected);
                if (scanCode == platform::scan::kLeft) {
                    selected = selected == kFirstRegister ? kLastRegister
                                                          : static_cast<int16_t>(selected - 1);
                } else {
                    selected = selected == kLastRegister ? kFirstRegister
                                                         : static_cast<int16_t>(selected + 1);
                }
                toggleRegisterMark(ctx, selected);
                // Without this reload the next + or - would give the new register a value based on
                // the previous one.
                value = ctx.state.palette[selected];
            }
        }
    }

    restoreScreenRect(ctx.screen);
    waitForEscape(ctx);
}

}  // namespace ixoral
