/*
 * Resets the graphics controller for text output and writes strings through the video BIOS,
 * turning 1-based rows and columns into 0-based ones.
 */
#include "render/graphics_text.h"

namespace ixoral {

void resetGraphicsControllerForText(App& app) {
    platform::Ega& ega = app.machine.ega();
    // The low byte is the register index and the high byte its value: 0xFF08 writes 0xFF to
    // register 8.
    for (const uint16_t word : {0xFF08, 0x0005, 0x0003, 0x0001}) {
        ega.outw(platform::port::kGraphicsIndex, word);
    }
}

void writeGraphicsText(App& app, int row1, int column1, int16_t textColor, std::string_view text) {
    platform::VideoBios& bios = app.machine.bios();
    const auto color = static_cast<uint8_t>(textColor);
    int column = column1 - 1;
    for (const char c : text) {
        bios.setCursor(row1 - 1, column);
        bios.writeChar(static_cast<uint8_t>(c), color, 1);
        ++column;
    }
}

}  // namespace ixoral
