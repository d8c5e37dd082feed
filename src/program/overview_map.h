// The overview maps "mandelbr.map" and "dragland.map": screen files in the current directory,
// computed and written on first use, loaded to point at a region or a parameter.
#pragma once

#include <cstdint>
#include <string>

#include "model/fractal_kind.h"
#include "program/app.h"
#include "screen_file/screen_file.h"

namespace ixoral {

// True when the map is on the graphics screen and described by FractalState; false when no map is
// shown (it was missing and perhaps created, or could not be read).
bool openOverviewMap(App& app, const std::string& file, MapKind mapKind);
// Written when done or given up by the user; otherwise the result of saveScreenFile.
SaveResult createOverviewMap(App& app, MapKind mapKind);
// What createOverviewMap sets up once the numeric type is chosen: graphics mode with the map
// palette, the map's boundaries, colouring, limit and region. Returns the fractalType to compute.
int16_t setUpOverviewMap(App& app, MapKind mapKind);
// Whether a picture is coloured and bounded as an overview map is: its kind's map region, the
// map's colouring, boundaries and limit.
bool isOverviewMap(const FractalState& state, ColorFn colorFn);

}  // namespace ixoral
