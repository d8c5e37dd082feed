/*
 * Keeps one reference orbit under a mutex and shares its ownership, so a caller still using it is
 * unaffected when another replaces it.
 */
#include "render/deep_reference.h"

#include <mutex>

#include "deep/reference.h"

namespace ixoral {

namespace {

std::mutex keptMutex;
std::shared_ptr<const deep::Reference> kept;

}  // namespace

std::shared_ptr<const deep::Reference> referenceFor(const DeepView& view, int width, int height,
                                                    const std::atomic<bool>* cancel) {
    {
        const std::lock_guard lock(keptMutex);
        if (kept != nullptr && kept->view() == view && deep::serves(*kept, view, width, height)) {
            return kept;
        }
    }
    // Built without the lock, so a long build does not hold up other callers.
    std::shared_ptr<const deep::Reference> built =
        deep::buildReference(view, width, height, cancel);
    if (built != nullptr) {
        const std::lock_guard lock(keptMutex);
        kept = built;
    }
    return built;
}

}  // namespace ixoral
