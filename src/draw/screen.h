// The graphics screen as the drawing primitives see it: the adapter, the video BIOS that switches
// modes and writes characters, and the drawing state kept in ordinary memory beside the adapter's
// registers.
#pragma once

#include <array>
#include <cstdint>

#include "platform/ega/ega.h"

namespace ixoral {

namespace platform {
class VideoBios;
}

// The block that the last backupScreenRect copied: upper-left pixel, width in bytes, height in
// rows.
struct BackupRect {
    int16_t x = 0;
    int16_t y = 0;
    int16_t widthBytes = 0;
    int16_t height = 0;
};

struct DisplayState {
    BackupRect backupRect;
    // One display row per plane (index = plane number).
    std::array<std::array<uint8_t, 80>, 4> planeRowBuf{};
    // The source of fillRect's block writes.
    std::array<uint8_t, 80> fillBuffer{};
};

struct Screen {
    platform::Ega& ega;
    platform::VideoBios& bios;
    DisplayState display{};
};

}  // namespace ixoral
