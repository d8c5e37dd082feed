/*
 * Loads the font and compares the frame characters it hands out with the expected double-line
 * shapes, dot by dot. Whole glyphs are turned into text pictures first, so a mismatch shows the
 * shape itself; single rows are compared as bytes.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/bios/double_line_glyphs.h"
#include "platform/bios/font.h"

namespace ixoral::platform {
namespace {

// Bit 7 is the leftmost dot: the byte 36h, 00110110 in binary, becomes "..##.##.".
std::string picture(const Font::Glyph& glyph) {
    std::string rows;
    for (const uint8_t bits : glyph) {
        for (int column = 0; column < 8; ++column) {
            rows += (bits & (0x80 >> column)) ? '#' : '.';
        }
        rows += '\n';
    }
    return rows;
}

TEST(DoubleLineGlyphs, FrameCornersAndJoinsAreDoubleLines) {
    const Font font = Font::load();
    EXPECT_EQ(picture(font.glyph(0xC9)),
              "........\n........\n........\n........\n........\n........\n"
              "..######\n..##....\n..##.###\n..##.##.\n..##.##.\n..##.##.\n..##.##.\n..##.##.\n");
    EXPECT_EQ(picture(font.glyph(0xBC)),
              "..##.##.\n..##.##.\n..##.##.\n..##.##.\n..##.##.\n..##.##.\n"
              "####.##.\n.....##.\n#######.\n........\n........\n........\n........\n........\n");
    // This join meets a single line on its right, so only row 7 reaches the right edge, the row
    // where glyph C4h has its line.
    EXPECT_EQ(picture(font.glyph(0xC7)),
              "..##.##.\n..##.##.\n..##.##.\n..##.##.\n..##.##.\n..##.##.\n..##.##.\n"
              "..##.###\n..##.##.\n..##.##.\n..##.##.\n..##.##.\n..##.##.\n..##.##.\n");
    // Single lines still come from the font; the double horizontal line sits on both sides of it.
    EXPECT_EQ(font.glyph(0xC4)[7], 0xFF);
    EXPECT_EQ(font.glyph(0xCD)[6], 0xFF);
    EXPECT_EQ(font.glyph(0xCD)[7], 0x00);
    EXPECT_EQ(font.glyph(0xCD)[8], 0xFF);
    EXPECT_EQ(font.glyph(0xBA)[0], 0x36);
    EXPECT_FALSE(doubleLineGlyph(0xC4).has_value());
    EXPECT_FALSE(doubleLineGlyph('A').has_value());
}

}  // namespace
}  // namespace ixoral::platform
