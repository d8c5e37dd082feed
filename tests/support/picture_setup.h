// Pictures set up as the program's flows leave the state before they call a renderer, for the
// renderer tests and the render benchmarks: the region, the limit, the colouring and the
// iteration routine.
#pragma once

#include <cstdint>
#include <string>

#include "engine/render_loop.h"
#include "program/app.h"

namespace ixoral::testing {

enum class Arithmetic : uint8_t { Float, Int32, Int16 };

struct RenderCase {
    std::string name;
    int16_t fractalType = 0;
    Arithmetic arithmetic = Arithmetic::Float;
    double realStart = 0.0;
    double imagStart = 0.0;
    double imagSide = 0.0;
    double paramReal = 0.0;
    double paramImag = 0.0;
    int16_t maxIterations = 0;
    int16_t customRegion = 0;
    bool binary = false;  // Julia sets: binary decomposition instead of the interior colouring
    bool overviewBounds = false;  // method 3 with the overview maps' boundaries
    bool mapPalette = false;      // the palette that the overview maps are saved with
};

// The state and run settings of `c`, computed from the top (the map palette loaded into the
// palette registers); graphics mode is the caller's.
void preparePicture(App& app, const RenderCase& c);

// The renderer of the kind (the dragon's for kinds above 3) in the arithmetic of useFloat; keys
// as the caller scripted them.
RenderResult renderCase(App& app, int16_t fractalType);

// The overview maps' boundaries and their colouring (method 3).
void setOverviewColoring(App& app);

}  // namespace ixoral::testing
