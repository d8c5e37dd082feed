// The INT 10h services on the text screen and the adapter.
#include <gtest/gtest.h>

#include <string>

#include "frontend/headless/headless_machine.h"

namespace ixoral::platform {
namespace {

using headless::HeadlessMachine;

// Calls the BIOS video services of a headless machine directly and compares the text cells,
// cursor, bit planes and palette they leave. Each test builds its own machine and sets mode 03h
// first, so that writes land on a blank text screen with the cursor at the top left. The
// expectations cover the edges of the services: the last cell, the wrap at column 79, window
// borders, and what a mode set keeps.
TEST(VideoBios, WriteStringScrollsOnlyWhenTheLastCellOfTheScreenIsWritten) {
    HeadlessMachine hm;
    VideoBios& bios = hm.machine().bios();
    bios.setMode(0x03);
    bios.writeString(23, 0, 0x07, "above");
    // 79 characters fill columns 0 to 78 and leave the cursor on the still unwritten last cell, so
    // nothing scrolls yet.
    bios.writeString(24, 0, 0x1F, std::string(79, 'x'));
    EXPECT_EQ(hm.textAt(23, 0, 5), "above");
    EXPECT_EQ(hm.textAt(24, 0, 80), std::string(79, 'x') + " ");
    EXPECT_EQ(bios.cursorRow(), 24);
    EXPECT_EQ(bios.cursorColumn(), 79);

    bios.writeString(24, 79, 0x1F, "y");
    EXPECT_EQ(hm.textAt(22, 0, 5), "above");
    EXPECT_EQ(hm.textAt(23, 0, 80), std::string(79, 'x') + "y");
    EXPECT_EQ(hm.attributeAt(23, 79), 0x1F);
    EXPECT_EQ(hm.textRow(24), std::string(80, ' '));
    // The row scrolled in is blank with attribute 07h, not with the 1Fh of the text that caused
    // the scroll.
    EXPECT_EQ(hm.attributeAt(24, 0), 0x07);
    EXPECT_EQ(bios.cursorRow(), 24);
    EXPECT_EQ(bios.cursorColumn(), 0);

    // A text reaching past column 79 elsewhere goes on at the start of the next row.
    bios.writeString(3, 78, 0x07, "abcd");
    EXPECT_EQ(hm.textAt(3, 78, 2), "ab");
    EXPECT_EQ(hm.textAt(4, 0, 2), "cd");
}

TEST(VideoBios, BlankWindowFillsOnlyTheWindow) {
    HeadlessMachine hm;
    VideoBios& bios = hm.machine().bios();
    bios.setMode(0x03);
    for (int row = 0; row < TextScreen::kRows; ++row) {
        // An 80th character in row 24 would scroll the whole pattern up a row. That cell therefore
        // stays unwritten, and the check below stops before column 79.
        bios.writeString(row, 0, 0x1E, std::string(row == 24 ? 79 : 80, '#'));
    }
    // After the attribute come the top row, left column, bottom row and right column, with both
    // ends included: rows 2 to 4, columns 10 to 69.
    bios.blankWindow(0x0F, 2, 10, 4, 69);
    for (int row = 0; row < TextScreen::kRows; ++row) {
        for (int column = 0; column < 79; ++column) {
            const bool inside = row >= 2 && row <= 4 && column >= 10 && column <= 69;
            ASSERT_EQ(hm.textAt(row, column, 1), inside ? " " : "#") << row << "," << column;
            ASSERT_EQ(hm.attributeAt(row, column), inside ? 0x0F : 0x1E) << row << "," << column;
        }
    }
}

TEST(VideoBios, WriteCharInTextModeRepeatsTheCellAndLeavesTheCursor) {
    HeadlessMachine hm;
    VideoBios& bios = hm.machine().bios();
    bios.setMode(0x03);
    bios.setCursor(6, 77);
    bios.writeChar(0xDB, 0x4E, 5);  // wraps onto the next row
    // Five cells from column 77 are three in this row and two in the next; column 76 stays blank.
    EXPECT_EQ(hm.textAt(6, 76, 4), " \xDB\xDB\xDB");
    EXPECT_EQ(hm.textAt(7, 0, 3), "\xDB\xDB ");
    EXPECT_EQ(hm.attributeAt(7, 1), 0x4E);
    EXPECT_EQ(bios.cursorRow(), 6);
    EXPECT_EQ(bios.cursorColumn(), 77);
    // At the last cell, nothing is written beyond the screen.
    bios.setCursor(24, 78);
    bios.writeChar('z', 0x07, 10);
    EXPECT_EQ(hm.textAt(24, 78, 2), "zz");
}

TEST(VideoBios, ModeSetsClearTheTextAndKeepOrClearThePlanes) {
    HeadlessMachine hm;
    VideoBios& bios = hm.machine().bios();
    bios.setMode(0x03);
    Ega& ega = hm.machine().ega();
    auto paint = [&] {
        for (int plane = 0; plane < 4; ++plane) {
            // The planes get 11h, 22h, 33h and 44h, so contents swapped between planes would be
            // noticed as well as cleared ones.
            ega.setPlaneByte(plane, 100, static_cast<uint8_t>(0x11 * (plane + 1)));
            ega.setPlaneByte(plane, 460 * 80 + 5, 0xFF);  // the shadow page
        }
    };
    auto planesKept = [&] {
        for (int plane = 0; plane < 4; ++plane) {
            if (ega.planeByte(plane, 100) != 0x11 * (plane + 1) ||
                ega.planeByte(plane, 460 * 80 + 5) != 0xFF) {
                return false;
            }
        }
        return true;
    };

    paint();
    bios.writeString(10, 10, 0x70, "menu");
    bios.setCursor(12, 30);
    // Setting the mode already in force still blanks the text and homes the cursor, while the
    // planes keep their bytes.
    bios.setMode(0x03);
    EXPECT_EQ(bios.mode(), VideoMode::Text);
    EXPECT_EQ(hm.textRow(10), std::string(80, ' '));
    EXPECT_EQ(hm.attributeAt(10, 10), 0x07);
    EXPECT_EQ(bios.cursorRow(), 0);
    EXPECT_EQ(bios.cursorColumn(), 0);
    EXPECT_TRUE(planesKept());

    // 90h is mode 10h with bit 7 set, which asks the BIOS to leave display memory alone; the plain
    // 10h further down clears it.
    bios.setMode(0x90);
    EXPECT_EQ(bios.mode(), VideoMode::Graphics);
    EXPECT_TRUE(planesKept());
    EXPECT_EQ(hm.paletteRegister(6), 20);

    bios.setMode(0x10);
    EXPECT_EQ(ega.planeByte(2, 100), 0);
    EXPECT_EQ(ega.planeByte(3, 460 * 80 + 5), 0);
}

}  // namespace
}  // namespace ixoral::platform
