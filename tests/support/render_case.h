// Pictures set up as the program's flows leave the state before they call a renderer, for the
// renderer tests: a fresh headless machine in graphics mode, the region, the limit, the
// colouring and the iteration routine.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/headless/headless_machine.h"
#include "shell/app.h"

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

// A machine and the program's state, ready to render `c` from the top.
struct RenderSetup {
    explicit RenderSetup(const RenderCase& c, unsigned threads = 0);
    // The renderer of the kind and arithmetic; keys as the test scripted them.
    int16_t render();
    std::vector<uint8_t> visiblePixels() const;
    std::vector<uint8_t> shadowPixels() const;

    int16_t fractalKind;
    std::unique_ptr<headless::HeadlessMachine> hm;
    std::unique_ptr<App> app;
};

// The picture on the visible and the shadow page and the stored state match the screen file
// `referenceName` field by field (the steps and parameters bit for bit) and pixel by pixel.
void expectMatchesReference(const RenderSetup& setup, const std::string& referenceName);

// The same render-time values, bit for bit.
void expectSameRenderValues(const RenderValues& a, const RenderValues& b);

// Two runs left the same pictures on both pages, the same FractalState and the same render-time
// values, bit for bit.
void expectSameOutcome(const RenderSetup& a, const RenderSetup& b);

// The Mandelbrot overview region with the overview boundaries (method 3).
void setOverviewColoring(App& app);

}  // namespace ixoral::testing
