/*
 * Builds a headless machine holding one prepared picture, renders it, and compares what the run
 * leaves on the screen and in the program's state. The constructor enters graphics mode and sets
 * the picture up. A scripted Esc has to be arranged before render(), because it acts through the
 * machine's key-test hook. Afterwards the pixel readers copy the visible and the shadow page into
 * 640 x 350 byte arrays, which are checked against a stored reference or against a second setup.
 */
#include "render_case.h"

#include <bit>
#include <cstdint>

#include "reference_picture.h"
#include "same_state.h"

#include "draw/ega_screen.h"
#include "iterate/coloring.h"
#include "model/routine_selection.h"
#include "platform/keyboard/keyboard.h"
#include "program/finished_picture.h"

namespace ixoral::testing {

// Members are initialised in declaration order, so hm exists when App is built on its machine, and
// app is destroyed before it.
RenderSetup::RenderSetup(const RenderCase& c, unsigned threads)
    : fractalKind(c.fractalType),
      hm(std::make_unique<headless::HeadlessMachine>()),
      app(std::make_unique<App>(hm->machine())) {
    app->workers.setThreadCount(threads);
    app->state.palette = defaultPalette;
    enterGraphicsMode(app->screen, app->state.palette, 1);
    preparePicture(*app, c);
}

RenderResult RenderSetup::render() {
    const RenderResult result = renderCase(*app, fractalKind);
    // An interrupted picture skips the wait and is returned at once.
    if (result == RenderResult::Finished) {
        waitOnPicture(*app, EscapeRead::Bytes, PictureArrival::Arrived);
    }
    return result;
}

void RenderSetup::escapeAfterRow(int row) {
    hm->onKeyTest = [row](headless::HeadlessMachine& machine) {
        // The count is already 1 at the test after row 0, so row 9 is met at count 10. Testing for
        // equality types a single Esc instead of one at each later test.
        if (machine.keyTests() == static_cast<uint64_t>(row) + 1) {
            machine.machine().keyboard().pushByte(platform::kEscape);
        }
    };
}

std::vector<uint8_t> RenderSetup::visiblePixels() const {
    std::vector<uint8_t> px(640 * 350);
    for (int y = 0; y < 350; ++y) {
        for (int x = 0; x < 640; ++x) {
            // Rows lie one after another: pixel (3, 2) goes to index 2 * 640 + 3 = 1283.
            px[static_cast<size_t>(y) * 640 + x] = static_cast<uint8_t>(hm->pixel(x, y));
        }
    }
    return px;
}

std::vector<uint8_t> RenderSetup::shadowPixels() const {
    std::vector<uint8_t> px(640 * 350);
    for (int y = 0; y < 350; ++y) {
        for (int x = 0; x < 640; ++x) {
            px[static_cast<size_t>(y) * 640 + x] =
                static_cast<uint8_t>(hm->pixel(x, y + kShadowPageRow));
        }
    }
    return px;
}

namespace {

// Comparing bit patterns tells 0.0 from -0.0 and lets a NaN match an identical NaN; == would do
// the opposite in both cases.
uint64_t bits(double v) {
    return std::bit_cast<uint64_t>(v);
}

// The first pixel where two pictures differ, as text for a failure message.
std::string firstDifference(const std::vector<uint8_t>& got, const ReferencePicture& ref) {
    int count = 0;
    std::string first;
    for (int y = 0; y < 350; ++y) {
        for (int x = 0; x < 640; ++x) {
            const int g = got[static_cast<size_t>(y) * 640 + x];
            if (g != ref.pixel(x, y)) {
                // The count goes on after the first difference, but the text is set once, for the
                // topmost row and its leftmost differing pixel.
                if (count++ == 0) {
                    first = "first at (" + std::to_string(x) + ", " + std::to_string(y) +
                            "): " + std::to_string(g) + " instead of " +
                            std::to_string(ref.pixel(x, y));
                }
            }
        }
    }
    return count == 0 ? std::string() : std::to_string(count) + " pixels differ, " + first;
}

}  // namespace

void expectMatchesReference(const RenderSetup& setup, const std::string& referenceName) {
    const std::optional<ReferencePicture> ref = loadReferencePicture(referenceName);
    // This returns from this function only, before ref is dereferenced; the calling test runs on.
    ASSERT_TRUE(ref.has_value()) << referenceName;
    SCOPED_TRACE(referenceName);
    // The file stores the code of the routine in force, not the state's colorMethod.
    FractalState got = setup.app->state;
    got.colorMethod = colorMethodCode(setup.app->settings.colorFn);
    expectSameState(got, ref->state);
    EXPECT_EQ(firstDifference(setup.visiblePixels(), *ref), "") << "visible page";
    EXPECT_EQ(firstDifference(setup.shadowPixels(), *ref), "") << "shadow page";
}

void expectSameRenderValues(const RenderValues& v, const RenderValues& w) {
    EXPECT_EQ(v.iterCount, w.iterCount);
    EXPECT_EQ(bits(v.zReal), bits(w.zReal));
    EXPECT_EQ(bits(v.zImag), bits(w.zImag));
    EXPECT_EQ(bits(v.modulusSq), bits(w.modulusSq));
    EXPECT_EQ(bits(v.pixelReal), bits(w.pixelReal));
    EXPECT_EQ(bits(v.rowImag), bits(w.rowImag));
    EXPECT_EQ(v.modulusSqFixed, w.modulusSqFixed);
    EXPECT_EQ(v.zImagFixed, w.zImagFixed);
    EXPECT_EQ(v.paramRealFixed, w.paramRealFixed);
    EXPECT_EQ(v.paramImagFixed, w.paramImagFixed);
    EXPECT_EQ(v.zRealFixed, w.zRealFixed);
    EXPECT_EQ(v.iterationTotal, w.iterationTotal);
}

void expectSameOutcome(const RenderSetup& a, const RenderSetup& b) {
    expectSameState(a.app->state, b.app->state);
    expectSameRenderValues(a.app->render, b.app->render);
    // Comparing inside EXPECT_TRUE keeps the pixel values out of the failure message.
    EXPECT_TRUE(a.visiblePixels() == b.visiblePixels()) << "visible page";
    EXPECT_TRUE(a.shadowPixels() == b.shadowPixels()) << "shadow page";
    // Index 0 of the EGA graphics controller is its Set/Reset register. A difference left there
    // would not show in the pixels.
    EXPECT_EQ(a.hm->machine().ega().graphicsRegister(0), b.hm->machine().ega().graphicsRegister(0))
        << "drawing colour";
}

}  // namespace ixoral::testing
