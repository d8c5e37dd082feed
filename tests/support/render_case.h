// Pictures for the renderer tests: a fresh headless machine in graphics mode with a picture set
// up on it, and the checks of what the renderer left.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/headless/headless_machine.h"
#include "picture_setup.h"
#include "program/app.h"

namespace ixoral::testing {

// A machine and the program's state, ready to render `c` from the top.
struct RenderSetup {
    explicit RenderSetup(const RenderCase& c, unsigned threads = 0);
    // The renderer of the kind and arithmetic, and the wait for Esc on a finished picture that
    // follows it in the program; keys as the test scripted them.
    RenderResult render();
    // Types Esc at the key test after row `row` of a render that starts at row 0.
    void escapeAfterRow(int row);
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

}  // namespace ixoral::testing
