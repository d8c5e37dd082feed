// The mirror operations and the white border on whole pictures.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "draw/ega_screen.h"
#include "frontend/headless/headless_machine.h"
#include "program/app.h"
#include "tools/mirror_images.h"

namespace ixoral {
namespace {

using Picture = std::vector<int>;  // colour index of (x, y) at y * 640 + x

// Each test starts in graphics mode, draws on the visible page, runs an operation and compares
// whole pictures read back pixel by pixel.
class MirrorImages : public ::testing::Test {
  protected:
    MirrorImages() { enterGraphicsMode(app.screen, app.state.palette, 1); }

    // Reads 350 rows from firstRow on, but always indexes the result from 0, so the visible page
    // and the shadow page at kShadowPageRow compare directly.
    Picture picture(int firstRow = 0) const {
        Picture out;
        for (int y = firstRow; y < firstRow + 350; ++y) {
            for (int x = 0; x < 640; ++x) {
                out.push_back(hm.pixel(x, y));
            }
        }
        return out;
    }

    // 28000 bytes are 350 rows of 80 bytes, 8 pixels to a byte, in each of the four planes. The
    // unsigned product wraps, which is well defined, and the pattern is the same on every call.
    void paintPattern() {
        platform::Ega& ega = hm.machine().ega();
        for (int p = 0; p < 4; ++p) {
            for (int i = 0; i < 28000; ++i) {
                ega.setPlaneByte(p, static_cast<uint16_t>(i),
                                 static_cast<uint8_t>((i * 2654435761u + p * 40503u) >> 13));
            }
        }
    }

    void plot(int16_t x, int16_t y, int16_t color) {
        setDrawColor(app.screen, color);
        plotPixel(app.screen, x, y);
    }

    // Must stay declared before app, which is constructed from its machine.
    headless::HeadlessMachine hm;
    App app{hm.machine()};
};

struct MirrorCase {
    const char* name;
    void (*operation)(ToolContext&);
    bool mirrorX;  // source column of the destination half
    // Tells which half is kept as the source, and matters only with mirrorX; fromBottom does the
    // same for mirrorY.
    bool fromRight;
    bool mirrorY;
    bool fromBottom;
};

TEST_F(MirrorImages, EveryOperationGivesItsMirrorImageAndBacksItUp) {
    const MirrorCase cases[] = {
        {"top in bottom", mirrorTopInBottom, false, false, true, false},
        {"bottom in top", mirrorBottomInTop, false, false, true, true},
        {"left on right", mirrorLeftOnRight, true, false, false, false},
        {"right on left", mirrorRightOnLeft, true, true, false, false},
        {"upper left", mirrorUpperLeftQuadrant, true, false, true, false},
        {"lower left", mirrorLowerLeftQuadrant, true, false, true, true},
        {"upper right", mirrorUpperRightQuadrant, true, true, true, false},
        {"lower right", mirrorLowerRightQuadrant, true, true, true, true},
    };
    for (const MirrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Painted anew for each case, because the operation before has overwritten part of the
        // picture.
        paintPattern();
        const Picture before = picture();
        c.operation(app);
        const Picture after = picture();
        for (int y = 0; y < 350; ++y) {
            for (int x = 0; x < 640; ++x) {
                int sx = x;
                int sy = y;
                // True just for pixels in the half that is overwritten; the others must keep their
                // own colour. For "lower left", pixel (600, 10) lies in the wrong half both ways,
                // so it must come from (39, 339).
                if (c.mirrorX && (x >= 320) != c.fromRight) {
                    sx = 639 - x;
                }
                if (c.mirrorY && (y >= 175) != c.fromBottom) {
                    sy = 349 - y;
                }
                ASSERT_EQ(after[y * 640 + x], before[sy * 640 + sx]) << x << "," << y;
            }
        }
        // The shadow page must hold the mirrored picture, not the one from before the operation.
        EXPECT_EQ(picture(kShadowPageRow), after);
    }
}

// A column missed or copied from the wrong side, at the middle or at an edge, would keep the other
// colour and break the uniform picture.
TEST_F(MirrorImages, HalvesInTwoColorsBecomeOneColor) {
    using Operation = void (*)(ToolContext&);
    for (const auto& [operation, color] :
         {std::pair<Operation, int>{mirrorLeftOnRight, 3}, {mirrorRightOnLeft, 5}}) {
        setDrawColor(app.screen, 3);
        fillRect(app.screen, 0, 0, 319, 349);
        setDrawColor(app.screen, 5);
        fillRect(app.screen, 320, 0, 639, 349);
        operation(app);
        EXPECT_EQ(picture(), Picture(640 * 350, color));
    }
}

// A pixel at (x, y) has its images at 639 - x and 349 - y, so (10, 20) also appears at 629 and
// 329. The whole picture is compared, so a stray pixel fails too.
TEST_F(MirrorImages, SinglePixelsLandOnTheirMirrorPositions) {
    plot(10, 20, 9);
    mirrorUpperLeftQuadrant(app);
    Picture expected(640 * 350, 0);
    for (const auto& [x, y] : {std::pair{10, 20}, {629, 20}, {10, 329}, {629, 329}}) {
        expected[y * 640 + x] = 9;
    }
    EXPECT_EQ(picture(), expected);

    enterGraphicsMode(app.screen, app.state.palette, 0);
    // These two lie right at the axes: column 319 mirrors to 320 and row 174 to 175, with no
    // middle line between them.
    plot(319, 0, 4);
    plot(100, 174, 7);
    mirrorLeftOnRight(app);
    EXPECT_EQ(hm.pixel(320, 0), 4);
    EXPECT_EQ(hm.pixel(321, 0), 0);
    mirrorTopInBottom(app);
    EXPECT_EQ(hm.pixel(100, 175), 7);
    // This pixel needs both steps in order: 100 goes to 539 in row 174 first, and then that row is
    // mirrored to 175.
    EXPECT_EQ(hm.pixel(539, 175), 7);
    EXPECT_EQ(hm.pixel(100, 176), 0);
}

// The border is drawn on the shadow page only, so the backup has to fill that page first and the
// restore brings the framed picture into view. Drawing it a second time must change nothing.
TEST_F(MirrorImages, WhiteBorderFramesTheShadowPageOnce) {
    paintPattern();
    backupScreenRect(app.screen, 0, 0, 639, 349);
    const Picture before = picture();
    drawWhiteBorder(app);
    EXPECT_EQ(picture(), before);  // the visible page waits for the restore
    const Picture once = picture(kShadowPageRow);
    drawWhiteBorder(app);
    EXPECT_EQ(picture(kShadowPageRow), once);
    restoreScreenRect(app.screen);
    const Picture framed = picture();
    for (int y = 0; y < 350; ++y) {
        for (int x = 0; x < 640; ++x) {
            const bool edge = x == 0 || x == 639 || y == 0 || y == 349;
            ASSERT_EQ(framed[y * 640 + x], edge ? 15 : before[y * 640 + x]) << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace ixoral
