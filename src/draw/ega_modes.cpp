// Palette registers and the switches between the graphics mode and the text mode.
#include <algorithm>

#include "draw/ega_screen.h"
#include "draw/graphics_text.h"
#include "platform/bios/video_bios.h"

namespace ixoral {

namespace {
constexpr uint8_t kGraphicsKeepMemory = 0x90;
constexpr uint8_t kColorText = 0x03;
constexpr uint16_t kVisiblePageBytes = 28000;
}  // namespace

void setPaletteRegister(Screen& screen, int16_t index, int16_t value) {
    platform::Ega& ega = screen.ega;
    // Load the register just after a retrace has ended, so the blanking while the palette is
    // addressed does not show. Reading the status also puts the flip-flop in the index state.
    while (!ega.readInputStatus1().verticalRetrace) {
        ega.awaitRetraceEdge();
    }
    while (ega.readInputStatus1().verticalRetrace) {
        ega.awaitRetraceEdge();
    }
    ega.loadPaletteRegister(static_cast<uint8_t>(index), static_cast<uint8_t>(value));
}

void enterGraphicsMode(Screen& screen, std::array<int16_t, 16>& palette, int16_t resetPalette) {
    if (resetPalette != 0) {
        std::copy(defaultPalette.begin(), defaultPalette.end(), palette.begin());
    }
    screen.bios.setMode(kGraphicsKeepMemory);
    platform::Ega& ega = screen.ega;
    ega.set(platform::gc::BitMask{0xFF});
    ega.set(platform::gc::EnableSetReset{0x00});

    // Clear the visible page in all four planes; the shadow page above it is kept.
    ega.set(platform::seq::MapMask{0x0F});
    ega.writeRun(0, kVisiblePageBytes, 0);

    ega.set(platform::gc::Mode{});
    ega.set(platform::gc::DataRotate{});
    ega.set(platform::gc::EnableSetReset{0x0F});
    ega.set(platform::seq::MapMask{0x0F});
    for (int16_t i = 0; i < 16; ++i) {
        setPaletteRegister(screen, i, palette[i]);
    }
}

void enterTextMode(Screen& screen) {
    resetGraphicsControllerForText(screen);
    screen.ega.set(platform::seq::MapMask{0x0F});
    screen.bios.setMode(kColorText);
}

}  // namespace ixoral
