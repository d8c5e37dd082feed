// Text on the graphics screen and, through the same call, in text mode.
#include <gtest/gtest.h>

#include "draw/ega_screen.h"
#include "draw/graphics_text.h"
#include "frontend/headless/headless_machine.h"
#include "program/app.h"

namespace ixoral {
namespace {

TEST(GraphicsText, CellsShowTheGlyphInTheTextColorOnColorZero) {
    headless::HeadlessMachine hm;
    App app(hm.machine());
    enterGraphicsMode(app.screen, app.state.palette, 1);
    setDrawColor(app.screen, 6);
    fillRect(app.screen, 0, 0, 639, 349);
    setPaletteRegister(app.screen, 0, 17);
    backupScreenRect(app.screen, 0, 0, 639, 349);

    resetGraphicsControllerForText(app.screen);
    writeGraphicsText(app.screen, 2, 3, 15, "Ag");

    const platform::Font& font = hm.machine().font();
    for (int y = 0; y < 42; ++y) {
        for (int x = 0; x < 48; ++x) {
            const int cell = x / 8 - 2;  // 0 for 'A', 1 for 'g'
            int expected = 6;
            if (y >= 14 && y < 28 && (cell == 0 || cell == 1)) {
                const uint8_t bits = font.glyph(cell == 0 ? 'A' : 'g')[y - 14];
                expected = (bits >> (7 - x % 8)) & 1 ? 15 : 0;
            }
            ASSERT_EQ(hm.pixel(x, y), expected) << x << "," << y;
        }
    }
    // The background of the cells is colour index 0, whatever register 0 holds.
    EXPECT_EQ(hm.paletteRegister(0), 17);
    // Only the visible page is written.
    for (int y = 460; y < 810; ++y) {
        for (int x = 0; x < 640; x += 7) {
            ASSERT_EQ(hm.pixel(x, y), 6) << x << "," << y;
        }
    }
}

TEST(GraphicsText, TextModeCellsTakeTheColorAsAttribute) {
    headless::HeadlessMachine hm;
    App app(hm.machine());
    enterTextMode(app.screen);
    writeGraphicsText(app.screen, 10, 7, 4, "\xDB\xDB ");
    EXPECT_EQ(hm.textAt(9, 6, 3), "\xDB\xDB ");
    for (int column = 6; column < 9; ++column) {
        EXPECT_EQ(hm.attributeAt(9, column), 4);
    }
    EXPECT_EQ(hm.attributeAt(9, 9), 0x07);
}

}  // namespace
}  // namespace ixoral
