#include "frontend/explore/recorded_picture.h"

#include <memory>

#include "draw/ega_screen.h"
#include "screen_file/screen_file_codec.h"

namespace ixoral::explore {

namespace {

using screen_file::kPlaneRowBytes;
using screen_file::kRows;
using screen_file::PlanarPicture;

// Four planes of a byte at once, plane p in bits 8p..8p+7, in and out of a planar picture's row.
uint32_t planesAt(const PlanarPicture& picture, int row, int column) {
    uint32_t planes = 0;
    for (int plane = 0; plane < platform::Ega::kPlanes; ++plane) {
        planes |= uint32_t{picture.rowBytes(plane, row)[column]} << (8 * plane);
    }
    return planes;
}

void putPlanes(PlanarPicture& picture, int row, int column, uint32_t planes) {
    for (int plane = 0; plane < platform::Ega::kPlanes; ++plane) {
        picture.rowBytes(plane, row)[column] = static_cast<uint8_t>(planes >> (8 * plane));
    }
}

uint16_t offsetOf(int row, int column) {
    return static_cast<uint16_t>(row * kPlaneRowBytes + column);
}

}  // namespace

HistoryEntry recordPicture(App& app) {
    const platform::Ega& ega = app.machine.ega();
    auto picture = std::make_unique<PlanarPicture>();
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kPlaneRowBytes; ++column) {
            putPlanes(*picture, row, column,
                      ega.planeBytes(offsetOf(kShadowPageRow + row, column)));
        }
    }
    return {screen_file::encodeScreenFile(app.state, *picture), app.settings};
}

bool showRecordedPicture(App& app, const HistoryEntry& entry) {
    FractalState state = app.state;
    auto picture = std::make_unique<PlanarPicture>();
    if (screen_file::decodeScreenFile(entry.screenFile, state, *picture) !=
        screen_file::HeaderStatus::Complete) {
        return false;
    }
    app.state = state;
    platform::Ega& ega = app.machine.ega();
    // A palette register is loaded as setPaletteRegister loads it, the flip-flop put in its
    // address state first; the wait for a retrace is left out, as the picture changes with it.
    for (int16_t i = 0; i < 16; ++i) {
        const auto value = static_cast<uint8_t>(state.palette[i]);
        if (ega.paletteRegister(i) != (value & 0x3F)) {
            ega.readInputStatus1();
            ega.loadPaletteRegister(static_cast<uint8_t>(i), value);
        }
    }
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kPlaneRowBytes; ++column) {
            const uint32_t planes = planesAt(*picture, row, column);
            ega.setPlaneBytes(offsetOf(row, column), planes);
            ega.setPlaneBytes(offsetOf(kShadowPageRow + row, column), planes);
        }
    }
    RunSettings settings = entry.settings;
    settings.checkExisting = app.settings.checkExisting;
    settings.cpuIs386 = app.settings.cpuIs386;
    app.settings = settings;
    return true;
}

}  // namespace ixoral::explore
