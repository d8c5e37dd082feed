// Palette registers and the switches between the graphics mode and the text mode.
#include <algorithm>

#include "render/ega_register_writes.h"
#include "render/ega_screen.h"

namespace ixoral {

namespace {
constexpr uint8_t kRetraceBit = 0x08;
constexpr uint8_t kPaletteAddressSource = 0x20;
constexpr uint8_t kGraphicsKeepMemory = 0x90;
constexpr uint8_t kColorText = 0x03;
constexpr uint16_t kVisiblePageBytes = 28000;
}  // namespace

void setPaletteRegister(App& app, int16_t index, int16_t value) {
    platform::Ega& ega = app.machine.ega();
    // Load the register just after a retrace has ended, so the blanking while the palette is
    // addressed does not show. Reading the status also puts the flip-flop in the index state.
    while ((ega.inb(platform::port::kInputStatus1) & kRetraceBit) == 0) {
    }
    while ((ega.inb(platform::port::kInputStatus1) & kRetraceBit) != 0) {
    }
    ega.outb(platform::port::kAttributeController, static_cast<uint8_t>(index));
    ega.outb(platform::port::kAttributeController, static_cast<uint8_t>(value));
    ega.outb(platform::port::kAttributeController, kPaletteAddressSource);
}

void enterGraphicsMode(App& app, int16_t resetPalette) {
    if (resetPalette != 0) {
        std::copy(defaultPalette.begin(), defaultPalette.end(), app.state.palette.begin());
    }
    app.machine.bios().setMode(kGraphicsKeepMemory);
    platform::Ega& ega = app.machine.ega();
    ega.outw(platform::port::kGraphicsIndex, 0xFF08);
    ega.outw(platform::port::kGraphicsIndex, 0x0001);

    // Clear the visible page one plane at a time; the shadow page above it is kept.
    ega.outb(platform::port::kSequencerIndex, platform::seq::kMapMask);
    for (const uint8_t planeMask : {0x01, 0x02, 0x04, 0x08}) {
        ega.outb(platform::port::kSequencerData, planeMask);
        for (uint16_t offset = 0; offset < kVisiblePageBytes; ++offset) {
            ega.write(offset, 0);
        }
    }

    ega.outw(platform::port::kGraphicsIndex, 0x0005);
    ega.outw(platform::port::kGraphicsIndex, 0x0003);
    ega.outw(platform::port::kGraphicsIndex, 0x0F01);
    ega.outw(platform::port::kSequencerIndex, 0x0F02);
    for (int16_t i = 0; i < 16; ++i) {
        setPaletteRegister(app, i, app.state.palette[i]);
    }
}

void enterTextMode(App& app) {
    platform::Ega& ega = app.machine.ega();
    setGraphicsRegister(ega, platform::gc::kBitMask, 0xFF);
    setGraphicsRegister(ega, platform::gc::kMode, 0x00);
    setGraphicsRegister(ega, platform::gc::kDataRotate, 0x00);
    setGraphicsRegister(ega, platform::gc::kEnableSetReset, 0x00);
    setSequencerRegister(ega, platform::seq::kMapMask, 0x0F);
    app.machine.bios().setMode(kColorText);
}

}  // namespace ixoral
