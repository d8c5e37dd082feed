// Screen files: a 129-byte header with the FractalState fields, then the picture, run-length
// coded row by row and plane by plane.
#pragma once

#include <cstdint>
#include <string>

#include "draw/screen.h"
#include "model/fractal_state.h"
#include "model/run_settings.h"
#include "platform/files/file_system.h"

namespace ixoral {

// Writes `state` (with colorMethod set from the colouring routine in force) and the shadow page of
// `screen`. 0 written; 1 could not be created; 2 a write failed; 3 closing failed; 4
// checkExisting is set and the file exists.
int16_t saveScreenFile(Screen& screen, platform::FileSystem& files, FractalState& state,
                       const RunSettings& settings, const std::string& path);
// Reads the file into `state`, its palette and the routines it names into the settings, and its
// picture into the visible page, which is then backed up. 0 read; 1 could not be opened; 2 not a
// screen file or the header is cut short; 4 closing failed. Graphics mode must be on.
int16_t loadScreenFile(Screen& screen, platform::FileSystem& files, FractalState& state,
                       RunSettings& settings, const std::string& path);
// colorFn and, for integer computation, the iteration routine slot of the kind, from
// fractalType, colorMethod, useFloat and cpuIs386.
void selectRoutines(const FractalState& state, RunSettings& settings);

}  // namespace ixoral
