// Provisional: replaced by the deep branch's header on merge.
#pragma once

#include <cstdint>
#include <string>

namespace ixoral {

struct DeepView {
    int16_t fractalType = 1;
    std::string centreRe;
    std::string centreIm;
    std::string side;
    std::string paramRe;
    std::string paramIm;
    int64_t maxIterations = 0;

    bool operator==(const DeepView&) const = default;
};

}  // namespace ixoral
