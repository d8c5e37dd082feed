// Screen files: a 129-byte header with the FractalState fields, then the picture, run-length
// coded row by row and plane by plane.
#pragma once

#include <cstdint>
#include <string>

#include "shell/app.h"

namespace ixoral {

// 0 written; 1 could not be created; 2 a write failed; 3 closing failed; 4 checkExisting is set
// and the file exists.
int16_t saveScreenFile(App& app, const std::string& path);
// 0 read; 1 could not be opened; 2 not a screen file or the header is cut short; 4 closing failed.
// Graphics mode must be on.
int16_t loadScreenFile(App& app, const std::string& path);
// colorFn and, for integer computation, the iteration routine slot of the kind, from
// fractalType, colorMethod, useFloat and cpuIs386.
void selectRoutines(App& app);

}  // namespace ixoral
