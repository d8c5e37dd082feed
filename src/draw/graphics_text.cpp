/*
 * Prepares the Graphics Controller for BIOS character output and writes strings through it cell by
 * cell; writeGraphicsText does not do the reset itself.
 */
#include "draw/graphics_text.h"

#include "platform/bios/video_bios.h"

namespace ixoral {

void resetGraphicsControllerForText(Screen& screen) {
    platform::Ega& ega = screen.ega;
    ega.set(platform::gc::BitMask{0xFF});
    ega.set(platform::gc::Mode{});
    ega.set(platform::gc::DataRotate{});
    ega.set(platform::gc::EnableSetReset{0x00});
}

void writeGraphicsText(Screen& screen, int row1, int column1, int16_t textColor,
                       std::string_view text) {
    platform::VideoBios& bios = screen.bios;
    const auto color = static_cast<uint8_t>(textColor);
    // The BIOS counts cells from 0, so column 1 becomes 0.
    int column = column1 - 1;
    for (const char c : text) {
        bios.setCursor(row1 - 1, column);
        bios.writeChar(static_cast<uint8_t>(c), color, 1);
        ++column;
    }
}

}  // namespace ixoral
