// The reference orbit the deep pictures on the screen share: the last one built is kept, and a
// picture it serves (a flight's next frame, the same view completed) is computed on it again
// instead of building its own. The count a pixel leaves does not depend on the reference it
// followed, the last bits of its squared modulus do: a picture coloured by more than the counts
// takes only a reference built for its very view.
#pragma once

#include <atomic>
#include <memory>

#include "deep/deep_render.h"

namespace ixoral {

// The kept reference when it serves the W x H picture of `view` (and was built for that view,
// unless `anyServing`), or one built for it (on the calling thread) and kept from then on. Null
// when `cancel` was set during the build. Throws std::invalid_argument as deep::buildReference
// does.
std::shared_ptr<const deep::Reference> referenceFor(const DeepView& view, int width, int height,
                                                    bool anyServing,
                                                    const std::atomic<bool>* cancel);

}  // namespace ixoral
