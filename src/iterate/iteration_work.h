// What the iteration routines did for the pixels of a row or a render, for the tools that report
// speed: the passes the loops actually ran (with period detection, a periodic point stops early
// and completes only the passes modulo its period) and the passes plain iteration would have run
// to the same results. The program never reads it.
#pragma once

#include <cstdint>

namespace ixoral {

struct IterationWork {
    uint64_t computed = 0;
    uint64_t plain = 0;

    IterationWork& operator+=(const IterationWork& other) {
        computed += other.computed;
        plain += other.plain;
        return *this;
    }
};

}  // namespace ixoral
