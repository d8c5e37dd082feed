// The drawing primitives on the emulated adapter: which pixels take which colour, what the block
// copies and row operations move, and the register state each primitive leaves behind.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "draw/ega_screen.h"
#include "frontend/headless/headless_machine.h"
#include "program/app.h"

namespace ixoral {
namespace {

namespace gc = platform::gc;

// Each test gets a fresh emulated adapter already in graphics mode, calls the primitives on
// app.screen, and checks the result from the adapter's side: pixels through hm, registers and
// plane bytes through ega(). Colour, function and bit mask stay in the adapter's registers between
// calls, so the order of calls within a test matters.
class EgaScreen : public ::testing::Test {
  protected:
    // The last argument, 1, puts the default palette into app.state.palette; 0 loads the palette
    // already held there.
    EgaScreen() { enterGraphicsMode(app.screen, app.state.palette, 1); }

    platform::Ega& ega() { return hm.machine().ega(); }

    // A picture in which neighbouring pixels differ: every plane byte of rows y0..y1 gets a
    // value derived from its position.
    void paintPattern(int y0, int y1) {
        for (int p = 0; p < 4; ++p) {
            for (int y = y0; y <= y1; ++y) {
                for (int b = 0; b < 80; ++b) {
                    // A row is 80 bytes, 640 pixels at eight to a byte. The multiplication binds
                    // tighter than the shift and the cast keeps the low eight bits: plane 0, row
                    // 0, byte 1 gives 13 * 37 = 481, shifted to 120.
                    ega().setPlaneByte(p, static_cast<uint16_t>(y * 80 + b),
                                       static_cast<uint8_t>((y * 7 + b * 13 + p * 89) * 37 >> 2));
                }
            }
        }
    }

    // Row by row from y0, so pixel (x, y) is at (y - y0) * 640 + x; callers that index with y *
    // 640 + x must have started at row 0.
    std::vector<int> pixels(int y0, int y1) {
        std::vector<int> out;
        for (int y = y0; y <= y1; ++y) {
            for (int x = 0; x < 640; ++x) {
                out.push_back(hm.pixel(x, y));
            }
        }
        return out;
    }

    // A word written to the index port puts its low byte in the index and its high byte in the
    // data register: 18h goes to register 3, Data Rotate, and selects XOR without rotation.
    void useXor() { ega().outw(platform::port::kGraphicsIndex, 0x1803); }

    // Must be declared before app, which is constructed from its machine.
    headless::HeadlessMachine hm;
    App app{hm.machine()};
};

TEST_F(EgaScreen, FillRectEdgeMasksTouchOnlyTheRectangle) {
    struct Case {
        int16_t x1, x2;
        uint8_t lastMask;
    };
    // The mask expected is that of the last byte column, with bit 7 the leftmost pixel. Pixels 5
    // to 6 share one byte, so both edges apply: 07h & FEh = 06h. In 6 to 9 the last byte holds
    // pixels 8 and 9, hence C0h.
    for (const Case c :
         {Case{5, 6, 0x06}, Case{6, 9, 0xC0}, Case{3, 27, 0xF0}, Case{8, 15, 0xFF}}) {
        SCOPED_TRACE(c.x1);
        // The background is repainted for each case and reaches one row above and below the
        // rectangle, so a spill in any direction shows as a wrong colour.
        setDrawColor(app.screen, 3);
        fillRect(app.screen, 0, 0, 639, 4);
        setDrawColor(app.screen, 12);
        fillRect(app.screen, c.x1, 1, c.x2, 3);
        EXPECT_EQ(ega().graphicsRegister(gc::kBitMask), c.lastMask);
        for (int y = 0; y <= 4; ++y) {
            for (int x = 0; x < 40; ++x) {
                const bool inside = y >= 1 && y <= 3 && x >= c.x1 && x <= c.x2;
                ASSERT_EQ(hm.pixel(x, y), inside ? 12 : 3) << x << "," << y;
            }
        }
    }
}

TEST_F(EgaScreen, FullScreenFillSetsTheVisiblePageOnly) {
    // Rows 350 and 351 follow directly after the visible page, from offset 350 * 80 = 28000, where
    // a fill that ran too long would land.
    paintPattern(350, 351);
    const std::vector<int> below = pixels(350, 351);
    setDrawColor(app.screen, 9);
    fillRect(app.screen, 0, 0, 639, 349);
    for (int y = 0; y < 350; ++y) {
        for (int x = 0; x < 640; ++x) {
            ASSERT_EQ(hm.pixel(x, y), 9) << x << "," << y;
        }
    }
    EXPECT_EQ(pixels(350, 351), below);
    EXPECT_EQ(ega().graphicsRegister(gc::kBitMask), 0xFF);
    for (const uint8_t byte : app.screen.display.fillBuffer) {
        EXPECT_EQ(byte, 0xFF);
    }
}

TEST_F(EgaScreen, XorLinesDrawnTwiceLeaveThePicture) {
    paintPattern(0, 349);
    const std::vector<int> before = pixels(0, 349);
    useXor();
    setDrawColor(app.screen, 15);
    // XOR with the same colour cancels itself on the second pass. The crossing at (101, 17) is
    // toggled by two lines in each pass, four times in all, and so also returns to its first
    // value.
    for (int pass = 0; pass < 2; ++pass) {
        drawHLine(app.screen, 3, 630, 17);
        drawVLine(app.screen, 2, 340, 101);
        drawHLine(app.screen, 0, 639, 349);
    }
    EXPECT_EQ(pixels(0, 349), before);
}

TEST_F(EgaScreen, HorizontalXorRunTogglesEachPixelOnce) {
    useXor();
    setDrawColor(app.screen, 5);
    // The run covers part of byte 0, all of byte 1 and part of byte 2. On a blank screen one
    // toggle gives 5, while a pixel hit twice where the parts meet would be 0 again.
    drawHLine(app.screen, 3, 20, 7);
    for (int x = 0; x < 32; ++x) {
        EXPECT_EQ(hm.pixel(x, 7), x >= 3 && x <= 20 ? 5 : 0) << x;
    }
    // What stays behind is the mask of the single last pixel, 20 % 8 = 4, unlike fillRect, which
    // leaves the mask of its whole right edge.
    EXPECT_EQ(ega().graphicsRegister(gc::kBitMask), pixelBitMask[20 % 8]);
}

TEST_F(EgaScreen, ReversedLinesDrawNothing) {
    setDrawColor(app.screen, 7);
    // An end one less than the start is an empty range, not a request to swap the two.
    drawHLine(app.screen, 20, 19, 5);
    drawVLine(app.screen, 30, 29, 5);
    fillRect(app.screen, 0, 12, 639, 11);
    EXPECT_EQ(pixels(0, 349), std::vector<int>(640 * 350, 0));
}

TEST_F(EgaScreen, BackupAndRestoreMoveWholeEdgeBytes) {
    paintPattern(0, 20);
    const std::vector<int> picture = pixels(0, 20);
    // Pixels 13 to 20 lie in bytes 1 and 2, so whole bytes, pixels 8 to 23, are saved. The
    // rectangle keeps x as given, 13, and the copy starts at the left edge of row 460.
    backupScreenRect(app.screen, 13, 10, 20, 12);
    EXPECT_EQ(app.screen.display.backupRect.x, 13);
    EXPECT_EQ(app.screen.display.backupRect.y, 10);
    EXPECT_EQ(app.screen.display.backupRect.widthBytes, 2);
    EXPECT_EQ(app.screen.display.backupRect.height, 3);
    for (int p = 0; p < 4; ++p) {
        for (int row = 0; row < 3; ++row) {
            for (int b = 0; b < 2; ++b) {
                EXPECT_EQ(ega().planeByte(p, static_cast<uint16_t>((460 + row) * 80 + b)),
                          ega().planeByte(p, static_cast<uint16_t>((10 + row) * 80 + 1 + b)));
            }
            // Nothing beyond the block's width lands in the shadow page.
            EXPECT_EQ(ega().planeByte(p, static_cast<uint16_t>((460 + row) * 80 + 2)), 0);
        }
    }
    setDrawColor(app.screen, 0);
    fillRect(app.screen, 0, 0, 639, 20);
    restoreScreenRect(app.screen);
    for (int y = 0; y <= 20; ++y) {
        for (int x = 0; x < 640; ++x) {
            const bool restored = y >= 10 && y <= 12 && x >= 8 && x <= 23;
            ASSERT_EQ(hm.pixel(x, y), restored ? picture[y * 640 + x] : 0) << x << "," << y;
        }
    }
}

TEST_F(EgaScreen, PlaneRowRoundTripLeavesTheRow) {
    paintPattern(0, 349);
    const std::vector<int> before = pixels(0, 349);
    readPlaneRow(app.screen, 200);
    // The buffer is indexed by plane first, then by byte.
    EXPECT_EQ(app.screen.display.planeRowBuf[2][5], ega().planeByte(2, 200 * 80 + 5));
    writePlaneRow(app.screen, 200);
    EXPECT_EQ(pixels(0, 349), before);

    // The rows move whole between two places.
    readPlaneRow(app.screen, 3);
    writePlaneRow(app.screen, 300);
    for (int x = 0; x < 640; ++x) {
        ASSERT_EQ(hm.pixel(x, 300), before[3 * 640 + x]) << x;
    }
}

TEST_F(EgaScreen, ShadowPageSurvivesTextModeAndReturnsWithRestore) {
    paintPattern(0, 349);
    const std::vector<int> picture = pixels(0, 349);
    backupScreenRect(app.screen, 0, 0, 639, 349);
    enterTextMode(app.screen);
    EXPECT_EQ(hm.machine().bios().mode(), platform::VideoMode::Text);
    // The mode set clears the visible page but must keep rows 460 to 809, where the full-screen
    // backup lies.
    enterGraphicsMode(app.screen, app.state.palette, 0);
    EXPECT_EQ(hm.machine().bios().mode(), platform::VideoMode::Graphics);
    EXPECT_EQ(pixels(0, 349), std::vector<int>(640 * 350, 0));
    EXPECT_EQ(pixels(460, 809), picture);
    restoreScreenRect(app.screen);
    EXPECT_EQ(pixels(0, 349), picture);
}

TEST_F(EgaScreen, GraphicsModeLoadsOrResetsThePalette) {
    app.state.palette = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 63, 62, 61, 60, -1, 0x1234};
    enterGraphicsMode(app.screen, app.state.palette, 0);
    // Only the low six bits reach a register: -1 becomes 63 and 1234h becomes 34h, while the state
    // keeps the full value.
    const std::array<uint8_t, 16> kept = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 63, 62, 61, 60, 63, 0x34};
    EXPECT_EQ(ega().palette(), kept);
    EXPECT_EQ(app.state.palette[15], 0x1234);
    EXPECT_TRUE(ega().displayEnabled());

    enterGraphicsMode(app.screen, app.state.palette, 1);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(app.state.palette[i], defaultPalette[i]);
        EXPECT_EQ(ega().paletteRegister(i), defaultPalette[i]);
    }
}

TEST_F(EgaScreen, PaletteRegisterLoadLeavesTheDisplayEnabled) {
    setPaletteRegister(app.screen, 6, 41);
    EXPECT_EQ(hm.paletteRegister(6), 41);
    // Loading an EGA palette register takes the palette away from the display until it is switched
    // back, so a load that omitted that step would leave the screen blank.
    EXPECT_TRUE(ega().displayEnabled());
}

TEST_F(EgaScreen, EveryPrimitiveLeavesTheDrawingState) {
    struct Case {
        const char* name;
        std::function<void(Screen&)> call;
        int bitMask;  // -1: FFh as after the mode set
    };
    // The order matters for restoreScreenRect, which uses the rectangle left by the
    // backupScreenRect case before it. The drawing primitives leave the mask of their last column,
    // such as 60 % 8 = 4 for fillRect.
    const std::vector<Case> cases = {
        {"plotPixel", [](Screen& a) { plotPixel(a, 13, 4); }, pixelBitMask[5]},
        {"fillRect", [](Screen& a) { fillRect(a, 3, 0, 60, 9); }, rightEdgeMask[60 % 8]},
        {"drawHLine", [](Screen& a) { drawHLine(a, 1, 44, 3); }, pixelBitMask[44 % 8]},
        {"drawVLine", [](Screen& a) { drawVLine(a, 1, 44, 3); }, pixelBitMask[3]},
        {"backupScreenRect", [](Screen& a) { backupScreenRect(a, 0, 0, 639, 349); }, 0xFF},
        {"restoreScreenRect", [](Screen& a) { restoreScreenRect(a); }, 0xFF},
        {"writePlaneRow", [](Screen& a) { writePlaneRow(a, 8); }, 0xFF},
        {"setPaletteRegister", [](Screen& a) { setPaletteRegister(a, 1, 7); }, 0xFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new mode set for each case keeps one primitive's leftover registers from hiding what
        // the next one leaves.
        enterGraphicsMode(app.screen, app.state.palette, 1);
        setDrawColor(app.screen, 11);
        c.call(app.screen);
        EXPECT_EQ(ega().graphicsRegister(gc::kMode), 0x00);
        EXPECT_EQ(ega().graphicsRegister(gc::kDataRotate), 0x00);
        EXPECT_EQ(ega().graphicsRegister(gc::kEnableSetReset), 0x0F);
        EXPECT_EQ(ega().graphicsRegister(gc::kSetReset), 11);
        EXPECT_EQ(ega().sequencerRegister(platform::seq::kMapMask), 0x0F);
        EXPECT_EQ(ega().graphicsRegister(gc::kBitMask), c.bitMask);
    }
    readPlaneRow(app.screen, 8);
    // The planes are read one at a time through Read Map Select, which stays at the last one.
    EXPECT_EQ(ega().graphicsRegister(gc::kReadMapSelect), 3);
}

TEST_F(EgaScreen, PlotPixelSetsOnePixelInTheDrawingColor) {
    setDrawColor(app.screen, 6);
    // The last pixel of the visible page, then the first of the shadow page's last row. Each
    // neighbour checked shares the plotted pixel's byte, so it proves that the bit mask protected
    // it.
    plotPixel(app.screen, 639, 349);
    plotPixel(app.screen, 0, 809);
    EXPECT_EQ(hm.pixel(639, 349), 6);
    EXPECT_EQ(hm.pixel(638, 349), 0);
    EXPECT_EQ(hm.pixel(0, 809), 6);
    EXPECT_EQ(hm.pixel(1, 809), 0);
}

TEST_F(EgaScreen, TextModeSetsTheRegistersBackBeforeTheModeSet) {
    // Write mode 1, XOR and a Map Mask of plane 2 alone: each would spoil later drawing if it
    // stayed in force.
    ega().outw(platform::port::kGraphicsIndex, 0x0105);
    ega().outw(platform::port::kGraphicsIndex, 0x1803);
    ega().outw(platform::port::kSequencerIndex, 0x0402);
    enterTextMode(app.screen);
    EXPECT_EQ(ega().graphicsRegister(gc::kMode), 0x00);
    EXPECT_EQ(ega().graphicsRegister(gc::kDataRotate), 0x00);
    EXPECT_EQ(ega().graphicsRegister(gc::kBitMask), 0xFF);
    EXPECT_EQ(ega().sequencerRegister(platform::seq::kMapMask), 0x0F);
    EXPECT_EQ(hm.machine().bios().mode(), platform::VideoMode::Text);
}

TEST_F(EgaScreen, ExtremeCoordinatesStayInsideThePlanes) {
    // Nothing is clipped; the 16-bit offsets wrap inside the planes instead of leaving them.
    setDrawColor(app.screen, 4);
    // Row 32767 starts at 32767 * 80, which wraps to offset 65456 in 16 bits.
    plotPixel(app.screen, -32768, 32767);
    fillRect(app.screen, -32768, -5, -32000, -3);
    // Ends at 32767 also test the loops: an int16_t counter can never pass that value, so a plain
    // count up to and including it would not finish.
    fillRect(app.screen, 32000, 32760, 32767, 32767);
    drawHLine(app.screen, 32700, 32767, -32768);
    drawVLine(app.screen, 32700, 32767, -32768);
    backupScreenRect(app.screen, -32768, 32000, 32767, 32767);
    restoreScreenRect(app.screen);
    readPlaneRow(app.screen, 32767);
    writePlaneRow(app.screen, -32768);
    EXPECT_EQ(ega().graphicsRegister(gc::kMode), 0x00);
}

}  // namespace
}  // namespace ixoral
