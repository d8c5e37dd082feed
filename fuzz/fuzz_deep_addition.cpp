// Any bytes as what follows a screen file's picture: the deep addition must read every input
// without a fault, as no addition, as damage with its reason, or as a view. A view it read must
// code back to exactly the bytes it was read from, and read again as the same view.
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "model/decimal_text.h"
#include "screen_file/deep_addition.h"

namespace {

using namespace ixoral;
using namespace ixoral::screen_file;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    // The kind the header names: the last byte picks it, so that a view of any kind is read.
    const int16_t fractalType = size > 0 ? static_cast<int16_t>(data[size - 1] % 5) : 1;
    const DeepAddition addition = decodeDeepAddition(bytes, fractalType);
    switch (addition.status) {
        case AdditionStatus::None:
            if (addition.view || !addition.problem.empty()) {
                abort();
            }
            return 0;
        case AdditionStatus::Damaged:
            if (addition.view || addition.problem.empty()) {
                abort();
            }
            return 0;
        case AdditionStatus::Read:
            break;
    }
    if (!addition.view || storedCode(addition.view->kind) != fractalType ||
        !isPositiveDecimal(addition.view->side)) {
        abort();
    }
    std::vector<uint8_t> coded;
    encodeDeepAddition(*addition.view, coded);
    if (coded.size() > size || !std::equal(coded.begin(), coded.end(), data)) {
        abort();
    }
    const DeepAddition again = decodeDeepAddition(coded, fractalType);
    if (again.status != AdditionStatus::Read || again.view != addition.view) {
        abort();
    }
    return 0;
}
