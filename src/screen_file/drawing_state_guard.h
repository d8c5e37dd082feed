// The screen file operations change the Graphics Controller and the Map Mask for their transfers
// and put back the drawing state that the drawing primitives expect when they are done. The
// guard does the same on every other way out (a failed transfer, a device error), so the adapter
// is never left with Set/Reset disabled or a single plane enabled.
#pragma once

#include "platform/ega/ega.h"

namespace ixoral::screen_file {

class DrawingStateGuard {
  public:
    explicit DrawingStateGuard(platform::Ega& ega) : ega_(ega) {}
    DrawingStateGuard(const DrawingStateGuard&) = delete;
    DrawingStateGuard& operator=(const DrawingStateGuard&) = delete;
    ~DrawingStateGuard() {
        if (!restored_) {
            restoreAfterSave();
        }
    }

    // Function replace, Set/Reset for all planes, all planes enabled.
    void restoreAfterSave() {
        ega_.set(platform::gc::DataRotate{});
        restoreAfterLoad();
    }
    // The reader has left the function at replace: Set/Reset and Map Mask only.
    void restoreAfterLoad() {
        ega_.set(platform::gc::EnableSetReset{0x0F});
        ega_.set(platform::seq::MapMask{0x0F});
        restored_ = true;
    }

  private:
    platform::Ega& ega_;
    bool restored_ = false;
};

}  // namespace ixoral::screen_file
