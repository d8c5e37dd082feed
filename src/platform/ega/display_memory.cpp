// Display memory: what the inline accesses of ega.h leave out.
#include "platform/ega/ega.h"

#include <cstring>

namespace ixoral::platform {

void Ega::writeRun(uint16_t offset, uint16_t count, uint8_t value) {
    if (count == 0) {
        return;
    }
    // Nothing between the writes reads, so the latches stay and every write stores the same
    // planes: the first write shows which.
    write(offset, value);
    const uint32_t planes = sequencer_.writtenPlanes();
    const uint32_t stored = memory_[offset] & planes;
    forEachWord(static_cast<uint16_t>(offset + 1), static_cast<uint16_t>(count - 1),
                [planes, stored](uint32_t& word) { word = (word & ~planes) | stored; });
}

void Ega::writeBytes(uint16_t offset, std::span<const uint8_t> values) {
    if (!graphics_.passesData()) {
        for (const uint8_t value : values) {
            write(offset++, value);
        }
        return;
    }
    // Each byte reaches the planes of the Map Mask as it is.
    const uint32_t planes = sequencer_.writtenPlanes();
    for (const uint8_t value : values) {
        uint32_t& word = memory_[offset++];
        word = (word & ~planes) | (broadcast(value) & planes);
    }
}

void Ega::readBytes(uint16_t offset, std::span<uint8_t> out) {
    for (uint8_t& byte : out) {
        byte = read(offset++);
    }
}

void Ega::copyRun(uint16_t src, uint16_t dst, uint16_t count, uint8_t value) {
    if (!graphics_.writesLatches()) {
        for (uint16_t i = 0; i < count; ++i) {
            read(static_cast<uint16_t>(src + i));
            write(static_cast<uint16_t>(dst + i), value);
        }
        return;
    }
    // Write mode 1 stores the latches that the read just loaded, in the planes of the Map Mask.
    const uint32_t planes = sequencer_.writtenPlanes();
    const size_t end = kPlaneBytes;
    const bool apart = src + size_t{count} <= dst || dst + size_t{count} <= src;
    if (count > 0 && apart && src + size_t{count} <= end && dst + size_t{count} <= end) {
        // Blocks apart from each other and from the end of the segment: every read sees the
        // source as it was.
        const uint32_t* from = memory_.data() + src;
        uint32_t* to = memory_.data() + dst;
        if (planes == 0xFFFFFFFFu) {
            std::memcpy(to, from, size_t{count} * sizeof(uint32_t));
        } else {
            for (size_t i = 0; i < count; ++i) {
                to[i] = (to[i] & ~planes) | (from[i] & planes);
            }
        }
        latches_ = from[count - 1];
        return;
    }
    uint32_t latches = latches_;
    for (uint16_t i = 0; i < count; ++i) {
        latches = memory_[static_cast<uint16_t>(src + i)];
        uint32_t& word = memory_[static_cast<uint16_t>(dst + i)];
        word = (word & ~planes) | (latches & planes);
    }
    latches_ = latches;
}

int Ega::pixel(int x, int y) const {
    const auto offset = static_cast<uint16_t>(y * kBytesPerRow + (x >> 3));
    const int bit = 7 - (x & 7);
    const uint32_t planes = memory_[offset] >> bit;
    return static_cast<int>((planes & 1) | ((planes >> 7) & 2) | ((planes >> 14) & 4) |
                            ((planes >> 21) & 8));
}

}  // namespace ixoral::platform
