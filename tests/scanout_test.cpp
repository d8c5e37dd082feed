// The scan-out: EGA colour values to RGB, text cells through the font and the palette registers,
// the cursor, and the planes of the graphics page.
#include <gtest/gtest.h>

#include "frontend/headless/headless_machine.h"
#include "platform/machine/scanout.h"

namespace ixoral::platform {
namespace {

// Each channel has two bits: the primary one (2/3) and the secondary one (1/3) of the colour.
Rgb referenceColor(int value) {
    auto level = [value](int primaryBit, int secondaryBit) {
        const int steps = 2 * ((value >> primaryBit) & 1) + ((value >> secondaryBit) & 1);
        return static_cast<uint8_t>(steps * 255 / 3);
    };
    return {level(2, 5), level(1, 4), level(0, 3)};
}

TEST(Scanout, EveryEgaColorValue) {
    for (int value = 0; value < 64; ++value) {
        SCOPED_TRACE(value);
        EXPECT_EQ(egaColor(static_cast<uint8_t>(value)), referenceColor(value));
        EXPECT_EQ(egaColor(static_cast<uint8_t>(value | 0xC0)), referenceColor(value));
    }
    EXPECT_EQ(egaColor(20), (Rgb{0xAA, 0x55, 0x00}));  // brown, colour 6 of the standard palette
}

void loadPaletteRegister(Ega& ega, int index, int value) {
    ega.inb(port::kInputStatus1);
    ega.outb(port::kAttributeController, static_cast<uint8_t>(index));
    ega.outb(port::kAttributeController, static_cast<uint8_t>(value));
    ega.outb(port::kAttributeController, 0x20);
}

class TextScanout : public ::testing::Test {
  protected:
    TextScanout() { bios().setMode(0x03); }

    VideoBios& bios() { return hm.machine().bios(); }
    RgbImage frame(bool cursorOn) const { return scanOut(hm.machine(), cursorOn); }

    // Checks that the cell shows the glyph (or, where `underline`, its last two rows lit).
    void expectCell(const RgbImage& image, int row, int column, uint8_t character, Rgb foreground,
                    Rgb background, bool underline = false) const {
        const Font::Glyph& glyph = hm.machine().font().glyph(character);
        for (int line = 0; line < Font::kHeight; ++line) {
            for (int bit = 0; bit < Font::kWidth; ++bit) {
                const bool on =
                    (underline && line >= Font::kHeight - 2) || ((glyph[line] << bit) & 0x80) != 0;
                ASSERT_EQ(image.at(column * 8 + bit, row * 14 + line), on ? foreground : background)
                    << "line " << line << " bit " << bit;
            }
        }
    }

    headless::HeadlessMachine hm;
};

TEST_F(TextScanout, CellsShowTheirGlyphsThroughThePaletteRegisters) {
    bios().writeString(3, 5, 0x1E, "A");
    // The last cell, stored directly (a string written there would scroll the screen).
    hm.machine().text().cells[3998] = 0xBC;
    hm.machine().text().cells[3999] = 0x70;
    bios().setCursor(25, 0);
    const RgbImage image = frame(true);
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 350);
    expectCell(image, 3, 5, 'A', {0xFF, 0xFF, 0x55}, {0x00, 0x00, 0xAA});
    expectCell(image, 24, 79, 0xBC, {0, 0, 0}, {0xAA, 0xAA, 0xAA});
    expectCell(image, 0, 0, ' ', {0xAA, 0xAA, 0xAA}, {0, 0, 0});

    // The colours follow the registers, not the attribute values.
    loadPaletteRegister(hm.machine().ega(), 14, 4);
    loadPaletteRegister(hm.machine().ega(), 1, 56);
    expectCell(frame(true), 3, 5, 'A', {0xAA, 0x00, 0x00}, {0x55, 0x55, 0x55});
}

TEST_F(TextScanout, AttributeBit7BrightensTheBackground) {
    bios().writeString(10, 40, 0xC1, "x");
    expectCell(frame(false), 10, 40, 'x', {0x00, 0x00, 0xAA}, {0xFF, 0x55, 0x55});
}

TEST_F(TextScanout, CursorIsAnUnderlineInTheForegroundWhileOn) {
    bios().writeString(7, 12, 0x4A, "Q");
    bios().setCursor(7, 12);
    const Rgb green{0x55, 0xFF, 0x55};
    const Rgb red{0xAA, 0x00, 0x00};
    expectCell(frame(true), 7, 12, 'Q', green, red, true);
    expectCell(frame(false), 7, 12, 'Q', green, red, false);

    // Row 25 hides the cursor: nothing is drawn anywhere.
    const RgbImage off = frame(false);
    for (const auto& [row, column] : {std::pair{25, 0}, std::pair{30, 12}, std::pair{7, 80}}) {
        bios().setCursor(row, column);
        EXPECT_EQ(frame(true).pixels, off.pixels) << row << "," << column;
    }
}

TEST(GraphicsScanout, VisiblePageThroughThePaletteRegisters) {
    headless::HeadlessMachine hm;
    Machine& machine = hm.machine();
    machine.bios().setMode(0x10);
    Ega& ega = machine.ega();
    // Every plane byte of the visible page and the rows below it differs from its neighbours.
    for (int p = 0; p < Ega::kPlanes; ++p) {
        for (int offset = 0; offset < 65536; ++offset) {
            ega.setPlaneByte(p, static_cast<uint16_t>(offset),
                             static_cast<uint8_t>((offset * 131 + p * 71) ^ (offset >> 5)));
        }
    }
    for (int i = 0; i < 16; ++i) {
        loadPaletteRegister(ega, i, (i * 37 + 5) & 63);
    }
    machine.text().cells.fill(0x41);  // the text cells are not shown in graphics mode

    const RgbImage image = scanOut(machine, true);
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 350);
    for (int y = 0; y < 350; ++y) {
        for (int x = 0; x < 640; ++x) {
            ASSERT_EQ(image.at(x, y), egaColor(ega.paletteRegister(ega.pixel(x, y))))
                << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace ixoral::platform
