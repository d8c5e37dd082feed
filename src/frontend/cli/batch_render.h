// One picture computed without a window: a freshly started program on a headless machine is
// given the answers its menus would collect, runs its own renderer and saves the screen file
// with its own writer.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "frontend/cli/render_options.h"
#include "platform/cpu/cpu.h"
#include "platform/files/file_system.h"
#include "program/app.h"

namespace ixoral::cli {

struct BatchResult {
    // Empty when the screen file (and the PNG, if asked for) were written.
    std::string error;
    // The computation alone, from the first row to the last: its wall time, the processor time
    // of every thread of the process meanwhile, and the threads that computed rows.
    double seconds = 0.0;
    double processorSeconds = 0.0;
    unsigned threads = 1;
    // The iteration passes the routines ran for the computed pixels, the passes plain
    // iteration would have run to the same results (period detection completes a periodic
    // point without iterating it to the limit), and how many pixels were computed (a view with
    // point symmetry computes half of them and mirrors the rest).
    uint64_t iterations = 0;
    uint64_t plainIterations = 0;
    uint64_t pixels = 0;
    // Integer computation whose steps 8.24 fixed point cannot tell apart.
    bool belowFixedFloor = false;
    // The arithmetic that computed the picture: an --arith value, or the deep arithmetic's name.
    std::string arithmetic;
};

// The screen file and the PNG are written through `files`.
BatchResult renderBatch(const RenderRequest& request, platform::FileSystem& files);

// The processor whose routines the arithmetic uses.
platform::CpuModel processorFor(Arithmetic arithmetic);
NumericType numericTypeOf(Arithmetic arithmetic);

// A freshly started program (startUp done) given the answers of the request as its flows
// collect them: the record and the settings are those its renderer starts from, the slot of the
// kind filled. Returns the kind to compute.
int16_t setUpPicture(App& app, const RenderRequest& request);

}  // namespace ixoral::cli
