// A row plotted at once leaves the adapter exactly as its pixels plotted one by one leave it:
// display memory, every register, the index registers and the latches.
#include "draw/ega_row_plot.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "draw/ega_screen.h"
#include "engine/color_ahead.h"
#include "frontend/headless/headless_machine.h"
#include "program/app.h"

namespace ixoral {
namespace {

namespace gc = platform::gc;
namespace seq = platform::seq;
using platform::Ega;

struct Machine {
    headless::HeadlessMachine hm;
    App app{hm.machine()};
    Ega& ega() { return hm.machine().ega(); }
};

// Any byte in any register, through the ports as the processor writes them.
void setGraphicsRegister(Ega& ega, uint8_t index, uint8_t value) {
    ega.outb(platform::port::kGraphicsIndex, index);
    ega.outb(platform::port::kGraphicsData, value);
}

// A random adapter: random memory and latches; the registers usually in the drawing state
// (any read mode, data rotation, Set/Reset, Bit Mask, compare registers and index registers),
// sometimes with a write mode, function, Enable Set/Reset or Map Mask that draws otherwise.
void randomise(Ega& ega, std::mt19937& rng) {
    std::uniform_int_distribution<int> byte(0, 255);
    const auto draw = [&] { return static_cast<uint8_t>(byte(rng)); };
    for (size_t offset = 0; offset < Ega::kPlaneBytes; ++offset) {
        ega.setPlaneBytes(static_cast<uint16_t>(offset), static_cast<uint32_t>(rng()));
    }
    const bool drawingState = byte(rng) < 192;
    const auto sometimes = [&](uint8_t usual) {
        return drawingState || byte(rng) < 128 ? usual : draw();
    };
    setGraphicsRegister(ega, gc::kSetReset, draw());
    setGraphicsRegister(ega, gc::kEnableSetReset,
                        sometimes(static_cast<uint8_t>(0x0F | (draw() & 0xF0))));
    setGraphicsRegister(ega, gc::kColorCompare, draw());
    setGraphicsRegister(ega, gc::kDataRotate, sometimes(static_cast<uint8_t>(draw() & 0xE7)));
    setGraphicsRegister(ega, gc::kReadMapSelect, draw());
    setGraphicsRegister(ega, gc::kMode, sometimes(static_cast<uint8_t>(draw() & 0xFC)));
    setGraphicsRegister(ega, gc::kMisc, draw());
    setGraphicsRegister(ega, gc::kColorDontCare, draw());
    setGraphicsRegister(ega, gc::kBitMask, draw());
    ega.outb(platform::port::kSequencerIndex, seq::kMapMask);
    ega.outb(platform::port::kSequencerData,
             sometimes(static_cast<uint8_t>(0x0F | (draw() & 0xF0))));
    ega.read(static_cast<uint16_t>(draw() * 256 + draw()));  // the latches
    ega.outb(platform::port::kGraphicsIndex, draw());
    ega.outb(platform::port::kSequencerIndex, draw());
}

// Colours as a row hands them over: mostly indices of the routines, also pixels without a colour
// (the colour in force stays) and any index setDrawColor may be given.
PixelColor randomColor(std::mt19937& rng) {
    std::uniform_int_distribution<int> kind(0, 9);
    switch (kind(rng)) {
        case 0:
        case 1:
            return PixelColor::none();
        case 2:
            return PixelColor::index(
                static_cast<int16_t>(std::uniform_int_distribution<int>(-32766, 32767)(rng)));
        default:
            return PixelColor::index(
                static_cast<int16_t>(std::uniform_int_distribution<int>(-12, 15)(rng)));
    }
}

void expectSameAdapter(Ega& a, Ega& b) {
    for (size_t offset = 0; offset < Ega::kPlaneBytes; ++offset) {
        const auto o = static_cast<uint16_t>(offset);
        ASSERT_EQ(a.planeBytes(o), b.planeBytes(o)) << "offset " << offset;
    }
    for (int p = 0; p < Ega::kPlanes; ++p) {
        EXPECT_EQ(a.latch(p), b.latch(p)) << "latch " << p;
    }
    for (int r = 0; r < gc::kCount; ++r) {
        EXPECT_EQ(a.graphicsRegister(r), b.graphicsRegister(r)) << "graphics register " << r;
    }
    for (int r = 0; r < seq::kCount; ++r) {
        EXPECT_EQ(a.sequencerRegister(r), b.sequencerRegister(r)) << "sequencer register " << r;
    }
    EXPECT_EQ(a.graphicsIndex(), b.graphicsIndex());
    EXPECT_EQ(a.sequencerIndex(), b.sequencerIndex());
}

TEST(PlotPixelRow, LeavesWhatThePixelsOneByOneLeave) {
    std::mt19937 rng(20240611);
    const int16_t rows[] = {0, 1, 173, 174, 175, 200, 348, 349, 350, 460, 818, -1};
    for (int trial = 0; trial < 160; ++trial) {
        const int16_t y = trial < 24 ? rows[trial % 12] : static_cast<int16_t>(rng() % 350);
        const bool mirror = (trial & 1) != 0;
        SCOPED_TRACE("trial " + std::to_string(trial) + " row " + std::to_string(y) +
                     (mirror ? " mirrored" : ""));
        Machine onePixel;
        Machine wholeRow;
        const auto seed = rng();
        for (Machine* m : {&onePixel, &wholeRow}) {
            std::mt19937 state(seed);
            randomise(m->ega(), state);
        }
        std::array<PixelColor, 640> ahead;
        for (PixelColor& c : ahead) {
            c = randomColor(rng);
        }
        // One by one, as the renderers plot a row pixel by pixel.
        for (int16_t x = 0; x < 640; ++x) {
            if (const PixelColor c = ahead[static_cast<size_t>(x)]; c.isIndex()) {
                setDrawColor(onePixel.app.screen, c.indexOr(0));
            }
            plotPixel(onePixel.app.screen, x, y);
            if (mirror) {
                plotPixel(onePixel.app.screen, static_cast<int16_t>(639 - x),
                          static_cast<int16_t>(349 - y));
            }
        }
        // At once, with the colour in force carried over the pixels without a colour.
        RowColors drawn;
        int16_t inForce = drawColorInForce(wholeRow.app.screen);
        for (size_t x = 0; x < drawn.size(); ++x) {
            inForce = drawnColor(wholeRow.app.renderContext, ahead[x], inForce);
            drawn[x] = inForce;
        }
        plotPixelRow(wholeRow.app.screen, y, drawn, mirror);
        expectSameAdapter(onePixel.ega(), wholeRow.ega());
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
    }
}

}  // namespace
}  // namespace ixoral
