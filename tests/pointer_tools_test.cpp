// The zoom box and the cross-hair driven by scripted keys over a picture.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "draw/ega_screen.h"
#include "frontend/headless/headless_machine.h"
#include "model/fractal_kind.h"
#include "program/app.h"
#include "tools/cross_hair.h"
#include "tools/zoom_box.h"

namespace ixoral {
namespace {

namespace scan = platform::scan;
using platform::shift::kLeft;
using platform::shift::kRight;
using Pixels = std::set<std::pair<int, int>>;
using Script = std::function<void()>;

// The characters of graphics text row `row1` from `column1` on, read back from the pixels: a
// cell whose pixels are not all 15 or 0, or that shows no glyph of the font, reads as '?'.
std::string graphicsTextAt(const headless::HeadlessMachine& hm, int row1, int column1, int length) {
    const platform::Font& font = hm.machine().font();
    std::string text;
    // Row and column numbers count from 1 and a cell is 8 by 14 pixels, so column 8 starts at x 56
    // and row 25 at y 336.
    for (int cell = column1 - 1; cell < column1 - 1 + length; ++cell) {
        platform::Font::Glyph shown{};
        bool clean = true;
        for (int line = 0; line < platform::Font::kHeight; ++line) {
            uint8_t bits = 0;
            for (int bit = 0; bit < 8; ++bit) {
                const int color = hm.pixel(cell * 8 + bit, (row1 - 1) * 14 + line);
                clean = clean && (color == 0 || color == 15);
                // Bit 0 is the leftmost pixel and lands in 0x80, the bit order the glyph bytes
                // have to have for the comparison below.
                bits = static_cast<uint8_t>(bits | (color == 15 ? 0x80 >> bit : 0));
            }
            shown[line] = bits;
        }
        char found = '?';
        // The lowest matching code wins. One pixel of another colour clears `clean`, which skips
        // the search and leaves '?'.
        for (int c = 32; clean && c < 127; ++c) {
            if (font.glyph(static_cast<uint8_t>(c)) == shown) {
                found = static_cast<char>(c);
                break;
            }
        }
        text.push_back(found);
    }
    return text;
}

// The outline lies one pixel outside the box: for (293, 160, 54, 30) it is rows 159 and 190 over
// columns 292..347, and columns 292 and 347 over rows 160..189. The first loop already holds the
// four corners.
Pixels boxOutline(int x, int y, int width, int height) {
    Pixels outline;
    for (int column = x - 1; column <= x + width; ++column) {
        outline.insert({column, y - 1});
        outline.insert({column, y + height});
    }
    for (int row = y; row < y + height; ++row) {
        outline.insert({x - 1, row});
        outline.insert({x + width, row});
    }
    return outline;
}

// Fixture with a patterned picture on the visible page and its copy on the shadow page. Tests
// queue keys first, then run a tool, which reads them until Esc, and compare the visible page with
// the copy.
class PointerTools : public ::testing::Test {
  protected:
    PointerTools() {
        enterGraphicsMode(app.screen, app.state.palette, 1);
        platform::Ega& ega = hm.machine().ega();
        for (int p = 0; p < 4; ++p) {
            // 28000 bytes are 350 rows of 80 bytes. The unsigned product wraps by definition, so
            // the pattern is the same on each run, and the term with `p` makes the planes differ.
            for (int i = 0; i < 28000; ++i) {
                ega.setPlaneByte(p, static_cast<uint16_t>(i),
                                 static_cast<uint8_t>((i * 2246822519u + p * 3266489917u) >> 17));
            }
        }
        // The copy has to be made before showOverview(), which enters graphics mode again and
        // restores the picture from it.
        backupScreenRect(app.screen, 0, 0, 639, 349);
        showOverview();
    }

    // The picture shown again, as the region of a Mandelbrot overview with the steps its
    // renderer derives.
    void showOverview() {
        // Tests with several cases call this before each one, because a run leaves its marks on
        // the screen and changes the region or the parameter.
        enterGraphicsMode(app.screen, app.state.palette, 0);
        restoreScreenRect(app.screen);
        FractalState& s = app.state;
        s.fractalType = kind::kMandelbrot;
        s.realStart = -2.25;
        s.imagStart = 1.25;
        s.imagSide = 2.5;
        s.imagStep = s.imagSide / 350;
        // Needs the imagStep just set. With 2.5 / 350 = 0.0071429 the real step comes to about
        // 0.0052083, the value behind the coordinates the tests expect.
        s.realStep = s.imagStep * pixelAspect;
    }

    int picture(int x, int y) const { return hm.pixel(x, y + kShadowPageRow); }

    // Every pixel of rows y0..y1, columns x0..x1 shows the picture, XOR 15 where it is marked.
    void expectMarks(const Pixels& marked, int x0 = 0, int y0 = 14, int x1 = 639, int y1 = 335) {
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const int expected = picture(x, y) ^ (marked.count({x, y}) != 0 ? 15 : 0);
                ASSERT_EQ(hm.pixel(x, y), expected) << x << "," << y;
            }
        }
    }

    void expectGraphicsText(int row1, int column1, std::string_view text) {
        EXPECT_EQ(graphicsTextAt(hm, row1, column1, static_cast<int>(text.size())), text);
    }

    // The whole script, Esc included, has to be queued before this call, since zoomBox() returns
    // on Esc.
    void runZoomBox() {
        initZoomBox(app);
        zoomBox(app);
    }

    void runCrossHair() {
        initCrossHair(app);
        crossHair(app);
    }

    void repeatKey(int times, uint8_t scanCode, uint8_t shiftState = platform::shift::kNone) {
        for (int i = 0; i < times; ++i) {
            hm.key(scanCode, shiftState);
        }
    }

    // `hm` has to stand before `app`: members are initialised in this order, and `app` is built on
    // the machine of `hm`.
    headless::HeadlessMachine hm;
    App app{hm.machine()};
};

TEST_F(PointerTools, StartBoxTakesTheRegionUnderItOnEsc) {
    // The run overwrites the region, so the expected values are worked out from this copy.
    const FractalState before = app.state;
    hm.escape();
    runZoomBox();
    const PointerState& p = app.pointer;
    EXPECT_EQ(p.boxX, 293);
    EXPECT_EQ(p.boxY, 160);
    EXPECT_EQ(p.boxHeight, 30);
    EXPECT_EQ(p.boxWidth, 54);
    // 0.0071429 * 1.3333333 / 0.0052083 is about 1.8286, and 30 * 1.8286 = 54.86 is cut to the
    // width 54.
    EXPECT_EQ(p.boxAspect, before.imagStep * 1.3333333 / before.realStep);
    expectMarks(boxOutline(293, 160, 54, 30));
    // The box corner becomes the new start: -2.25 + 293 * 0.0052083 = -0.723958 and 1.25 - 160 *
    // 0.0071429 = 0.107143. The new side is 30 / 350 of 2.5, about 0.2143. Both steps stay those
    // of the picture shown.
    EXPECT_EQ(app.state.realStart, before.realStart + 293 * before.realStep);
    EXPECT_EQ(app.state.imagStart, before.imagStart - 160 * before.imagStep);
    EXPECT_EQ(app.state.imagSide, 30 / 350.0 * before.imagSide);
    EXPECT_EQ(app.state.realStep, before.realStep);
    EXPECT_EQ(app.state.imagStep, before.imagStep);
    expectGraphicsText(1, 8,
                       " real: -0.723958 to -0.442708    imaginary: 0.107143 to -0.107143    ");
    expectGraphicsText(25, 5,
                       " Cursor keys/Shift move box, + and - change box size, Esc key when done ");
    // The shadow page keeps the unmarked picture.
    EXPECT_EQ(hm.pixel(292, 159 + kShadowPageRow), picture(292, 159));
}

TEST_F(PointerTools, StartBoxOnASelfSquaredDragonIs65Wide) {
    FractalState& s = app.state;
    s.fractalType = kind::kDragon;
    // This real step is 2.5 * 1.8 / 1024 = 0.0043945, so the aspect is about 2.1672 and 30 *
    // 2.1672 = 65.02 is cut to 65.
    s.realStep = s.imagSide * 1.8 / 1024;
    s.imagStep = s.imagSide / 350;
    hm.escape();
    runZoomBox();
    EXPECT_EQ(app.pointer.boxWidth, 65);
    expectMarks(boxOutline(293, 160, 65, 30));
}

TEST_F(PointerTools, BoxSizeAndMovesKeepTheLimits) {
    struct Case {
        const char* name;
        Script keys;
        int x, y, height;
    };
    // The scripts only queue keys, once showOverview() has run. The box starts at (293, 160) with
    // height 30, so 28 of the 29 '-' keys reach height 2 and the last one changes nothing.
    const Case cases[] = {
        {"'-' stops at height 2", [this] { hm.type(std::string(29, '-')); }, 293, 160, 2},
        {"'+' and '=' grow", [this] { hm.type("++="); }, 293, 160, 33},
        {"'+' on the bottom row",
         [this] {
             // Steps of 10 stop at y 319, where the lower outline is on the last row, 319 + 30 =
             // 349. Growing to 31 would push it off, so '+' is ignored.
             repeatKey(20, scan::kDown, kLeft);
             hm.type("+");
         },
         293, 319, 30},
        {"'+' at the right edge",
         [this] {
             // The box stops at x 585, as 585 + 54 = 639. Height 31 would make it 56 wide and
             // reach column 641, so the size stays.
             repeatKey(40, scan::kRight, kRight);
             hm.type("+");
         },
         585, 160, 30},
        {"Shift+Up from 5",
         [this] {
             // Fifteen steps of 10 lead from 160 to 10 and five single ones to 5. The last step of
             // 10 stops at 1, which leaves row 0 for the upper outline.
             repeatKey(15, scan::kUp, kLeft);
             repeatKey(5, scan::kUp);
             repeatKey(1, scan::kUp, kRight);
         },
         293, 1, 30},
        {"Left by 1 and 10",
         [this] {
             repeatKey(1, scan::kLeft);
             repeatKey(2, scan::kLeft, kLeft);
         },
         272, 160, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        showOverview();
        c.keys();
        hm.escape();
        runZoomBox();
        const PointerState& p = app.pointer;
        EXPECT_EQ(p.boxX, c.x);
        EXPECT_EQ(p.boxY, c.y);
        EXPECT_EQ(p.boxHeight, c.height);
        EXPECT_EQ(p.boxWidth, static_cast<int>(c.height * p.boxAspect));
        EXPECT_LE(p.boxX + p.boxWidth, 639);
        EXPECT_LE(p.boxY + p.boxHeight, 349);
        expectMarks(boxOutline(c.x, c.y, p.boxWidth, c.height));
    }
}

TEST_F(PointerTools, CrossHairClippedAtTheCornerKeepsItsCentre) {
    // Set to 1 so that the check for 0 below shows that the cross-hair clears it.
    app.state.customRegion = 1;
    const FractalState before = app.state;
    // From the start at (325, 175) these moves would end at (-5, -5). The cross stops at 1 on both
    // axes.
    repeatKey(18, scan::kUp, kLeft);
    repeatKey(33, scan::kLeft, kRight);
    hm.escape();
    runCrossHair();
    EXPECT_EQ(app.pointer.crossX, 1);
    EXPECT_EQ(app.pointer.crossY, 1);
    // The arms reach 13 columns and 10 rows from the centre, cut at the screen's edge: columns
    // 0..14 and rows 0..11. The centre pixel itself stays unmarked.
    Pixels arms;
    for (int x = 0; x <= 14; ++x) {
        arms.insert({x, 1});
    }
    for (int y = 0; y <= 11; ++y) {
        arms.insert({1, y});
    }
    arms.erase({1, 1});
    // The text starts in column 18, which is x 136, so in the top row only the pixels left of it
    // can be compared.
    expectMarks(arms, 0, 0, 135, 13);  // left of the coordinate text
    expectMarks(arms);
    EXPECT_EQ(app.state.paramReal, before.realStart + 1 * before.realStep);
    EXPECT_EQ(app.state.paramImag, before.imagStart - 1 * before.imagStep);
    EXPECT_EQ(app.state.customRegion, 0);
    EXPECT_EQ(app.state.realStart, before.realStart);
}

TEST_F(PointerTools, CrossHairMovesByOneOrTenWithinThePicture) {
    struct Case {
        Script keys;
        int x, y;
    };
    // The start is (325, 175). One right, and 10 down with either Shift key, twice, give (326,
    // 195). The second script runs past both edges and stops at (639, 349).
    const Case cases[] = {
        {[this] { hm.key(scan::kRight).key(scan::kDown, kLeft).key(scan::kDown, kRight); }, 326,
         195},
        {[this] {
             repeatKey(20, scan::kDown, kLeft);
             repeatKey(40, scan::kRight, kLeft);
         },
         639, 349},
    };
    for (const Case& c : cases) {
        showOverview();
        c.keys();
        hm.escape();
        runCrossHair();
        EXPECT_EQ(app.pointer.crossX, c.x);
        EXPECT_EQ(app.pointer.crossY, c.y);
        EXPECT_EQ(app.state.paramReal, app.state.realStart + c.x * app.state.realStep);
    }
    Pixels arms;
    for (int x = 626; x <= 639; ++x) {
        arms.insert({x, 349});
    }
    for (int y = 339; y < 349; ++y) {
        arms.insert({639, y});
    }
    // At this corner all arm pixels lie in rows 339..349, below the compared rows, so rows 14..335
    // have to show the plain picture.
    expectMarks(arms, 0, 14, 639, 335);
}

TEST_F(PointerTools, CrossHairShowsItsCoordinatesAndHelp) {
    hm.escape();
    runCrossHair();
    // The centre (325, 175) is -2.25 + 325 * 0.0052083 = -0.557292 and 1.25 - 175 * 0.0071429 = 0.
    expectGraphicsText(1, 18, "    real: -0.557292    imaginary: 0.000000    ");
    expectGraphicsText(25, 6,
                       " Cursor keys (with Shift for fast) move cross-hair, Esc key when done ");
    Pixels arms;
    for (int x = 312; x <= 338; ++x) {
        arms.insert({x, 175});
    }
    for (int y = 165; y <= 185; ++y) {
        arms.insert({325, y});
    }
    arms.erase({325, 175});
    expectMarks(arms);
}

TEST_F(PointerTools, OtherKeysChangeNothing) {
    // Copies the whole visible page, text rows included, so that a changed coordinate or help line
    // would show too.
    const auto screen = [this] {
        std::vector<int> out;
        for (int y = 0; y < 350; ++y) {
            for (int x = 0; x < 640; ++x) {
                out.push_back(hm.pixel(x, y));
            }
        }
        return out;
    };
    for (const bool zoom : {true, false}) {
        SCOPED_TRACE(zoom ? "zoom box" : "cross-hair");
        const auto run = [&] { zoom ? runZoomBox() : runCrossHair(); };
        showOverview();
        hm.escape();
        run();
        const std::vector<int> escOnly = screen();
        const FractalState escState = app.state;

        showOverview();
        // 0x1B is queued here as a scan code. It is the ASCII code of Esc, yet it must not end the
        // tool as escape() does.
        hm.type("ax\t\r").key(scan::kF1).key(scan::kHome, kLeft).key(0x1B).escape();
        run();
        // An empty script and keyboard show that the keys before Esc were read and none of them
        // ended the tool early.
        EXPECT_TRUE(hm.scriptDone() && hm.machine().keyboard().empty());  // only Esc ends it
        EXPECT_EQ(screen(), escOnly);
        EXPECT_EQ(app.state.realStart, escState.realStart);
        EXPECT_EQ(app.state.imagSide, escState.imagSide);
        EXPECT_EQ(app.state.paramReal, escState.paramReal);
        EXPECT_EQ(app.state.paramImag, escState.paramImag);
    }
}

TEST_F(PointerTools, MarksDrawnTwiceRestoreThePicture) {
    // (0, 0) is a place the keys do not reach, as they stop at 1. The marks are XORed in, so a
    // second drawing has to undo the first even where the arms are cut off.
    for (const auto& [x, y] : {std::pair{325, 175}, {639, 349}, {0, 0}}) {
        app.pointer.crossX = static_cast<int16_t>(x);
        app.pointer.crossY = static_cast<int16_t>(y);
        drawCrossHair(app);
        drawCrossHair(app);
    }
    // initZoomBox() counts as the first drawing of the box, so one drawZoomBox() takes it away
    // again.
    initZoomBox(app);
    drawZoomBox(app);
    expectMarks({});
}

TEST_F(PointerTools, DegenerateStepsOfALoadedPictureDoNotBreakTheBox) {
    // The box aspect divides by this step and becomes infinite, not a number, or a tiny negative
    // value. The tool still has to read its script to the end and return.
    for (const double realStep : {0.0, std::numeric_limits<double>::quiet_NaN(), -1e300}) {
        showOverview();
        app.state.realStep = realStep;
        hm.type("+-").key(scan::kRight, kLeft).key(scan::kDown).escape();
        runZoomBox();
        EXPECT_TRUE(hm.scriptDone());
    }
}

// Steps whose box would not fit (or whose aspect is negative or not a number) still give a box
// whose outline lies on the picture: the marks never reach the shadow page or leave the rows of
// the visible page, however the box is moved and sized.
TEST_F(PointerTools, BoxOfAnyAspectKeepsItsOutlineOnThePicture) {
    // Pairs of real and imaginary step. The aspects they give are infinite of either sign, about
    // -1.33, 1333 (a box of height 30 would be some 40000 wide), 0 and not a number.
    const std::vector<std::pair<double, double>> steps = {
        {0.0, 1.0},       {4.9e-324, 1.0},
        {-1e-300, 1e300}, {-1e300, 1e300},
        {1.0, -1.0},      {1e-3, 1.0},
        {1.0, 0.0},       {std::numeric_limits<double>::quiet_NaN(), 1.0},
    };
    platform::Ega& ega = hm.machine().ega();
    const auto shadow = [&ega] {
        std::vector<uint8_t> bytes;
        for (int p = 0; p < 4; ++p) {
            // A row is 80 bytes, so this reads each plane from the start of the shadow page to the
            // end of its 64 KB.
            for (int i = kShadowPageRow * 80; i < 65536; ++i) {
                bytes.push_back(ega.planeByte(p, static_cast<uint16_t>(i)));
            }
        }
        return bytes;
    };
    const std::vector<uint8_t> kept = shadow();
    const auto expectBoxOnThePicture = [&] {
        // The check is queued between the keys to see the box while zoomBox() is still running. It
        // refers to `shadow` and `kept`, which have to outlive the run.
        hm.stage([&](platform::Keyboard&) {
            const PointerState& p = app.pointer;
            EXPECT_GE(p.boxX, 1);
            EXPECT_LE(p.boxX + p.boxWidth, 639);
            // A negative aspect gives a negative width, which puts this edge left of boxX. It must
            // still not leave the screen.
            EXPECT_GE(p.boxX + p.boxWidth, 0);
            EXPECT_TRUE(shadow() == kept);
        });
    };
    for (const auto& [realStep, imagStep] : steps) {
        SCOPED_TRACE(realStep);
        showOverview();
        app.state.realStep = realStep;
        app.state.imagStep = imagStep;
        expectBoxOnThePicture();
        // The script pushes the box against the right, lower, upper and left edge in turn and
        // resizes it at three of them, where a wrong limit would show.
        repeatKey(40, scan::kRight, kRight);
        hm.type("+-");
        repeatKey(20, scan::kDown, kRight);
        hm.type("++");
        repeatKey(40, scan::kUp, kLeft);
        expectBoxOnThePicture();
        repeatKey(70, scan::kLeft, kLeft);
        hm.type("-");
        expectBoxOnThePicture();
        hm.escape();
        runZoomBox();
        EXPECT_TRUE(hm.scriptDone());
        EXPECT_TRUE(shadow() == kept);
        // The marks are on the visible page only: drawn once more, they leave the picture.
        drawZoomBox(app);
        expectMarks({}, 0, 14, 639, 335);
    }
}

}  // namespace
}  // namespace ixoral
