// The screen file operations change the Graphics Controller and the Map Mask for their transfers
// and put back the drawing state that the drawing primitives expect when they are done. The
// guard does the same on every other way out (a failed transfer, a device error), so the adapter
// is never left with Set/Reset disabled or a single plane enabled.
#pragma once

#include "platform/ega.h"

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
        set(platform::port::kGraphicsIndex, platform::gc::kDataRotate, 0x00);
        restoreAfterLoad();
    }
    // The reader has left the function at replace: Set/Reset and Map Mask only.
    void restoreAfterLoad() {
        set(platform::port::kGraphicsIndex, platform::gc::kEnableSetReset, 0x0F);
        set(platform::port::kSequencerIndex, platform::seq::kMapMask, 0x0F);
        restored_ = true;
    }

  private:
    // Index byte, then value byte on the data port next to it.
    void set(uint16_t indexPort, uint8_t index, uint8_t value) {
        ega_.outb(indexPort, index);
        ega_.outb(static_cast<uint16_t>(indexPort + 1), value);
    }

    platform::Ega& ega_;
    bool restored_ = false;
};

}  // namespace ixoral::screen_file
