// The reference orbit of the last deep picture on the screen, kept: the same view computed
// again (a picture completed, the same view shown again) follows it instead of building its own.
// Only the view's own reference will do: a pixel's count may differ in its last step on another
// reference that serves the view, and a picture stays exactly the one ixoral-render computes.
#pragma once

#include <atomic>
#include <memory>

#include "deep/deep_render.h"

namespace ixoral {

// The kept reference when it was built for the W x H picture of `view`, or one built for it (on
// the calling thread) and kept from then on. Null when `cancel` was set during the build. Throws
// std::invalid_argument as deep::buildReference does.
std::shared_ptr<const deep::Reference> referenceFor(const DeepView& view, int width, int height,
                                                    const std::atomic<bool>* cancel);

}  // namespace ixoral
