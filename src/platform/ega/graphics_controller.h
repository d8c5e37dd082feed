// The Graphics Controller stands between the processor and the four planes: it decides what a
// write stores (write mode, Set/Reset, the rotation and the function, the Bit Mask) and what a
// read returns (read mode, Read Map Select, the colour compare). Its registers are values with
// named fields; each type knows its port, its index and its byte, and Ega::set writes it.
#pragma once

#include <array>
#include <cstdint>

#include "platform/ega/plane_word.h"

namespace ixoral::platform {

namespace port {
inline constexpr uint16_t kGraphicsIndex = 0x3CE;
inline constexpr uint16_t kGraphicsData = 0x3CF;
}  // namespace port

// The function that Data Rotate/Function Select applies between the data and the latches.
enum class WriteFunction : uint8_t { Replace = 0, And = 1, Or = 2, Xor = 3 };

namespace gc {

// Register indices.
inline constexpr uint8_t kSetReset = 0;
inline constexpr uint8_t kEnableSetReset = 1;
inline constexpr uint8_t kColorCompare = 2;
inline constexpr uint8_t kDataRotate = 3;
inline constexpr uint8_t kReadMapSelect = 4;
inline constexpr uint8_t kMode = 5;
inline constexpr uint8_t kMisc = 6;  // stored only
inline constexpr uint8_t kColorDontCare = 7;
inline constexpr uint8_t kBitMask = 8;
inline constexpr int kCount = 9;

// Set/Reset: in write mode 0 the planes that Enable Set/Reset selects take FFh where bit p of
// the colour is set and 00h where it is clear, in place of the processor's data. The hardware
// uses bits 0-3; the register keeps the byte written.
struct SetReset {
    static constexpr uint16_t kIndexPort = port::kGraphicsIndex;
    static constexpr uint8_t kIndex = kSetReset;
    uint8_t color = 0;
    constexpr uint8_t byte() const { return color; }
    static constexpr SetReset from(uint8_t byte) { return {byte}; }
};

// Enable Set/Reset: bit p set makes plane p take Set/Reset instead of the data in write mode 0.
struct EnableSetReset {
    static constexpr uint16_t kIndexPort = port::kGraphicsIndex;
    static constexpr uint8_t kIndex = kEnableSetReset;
    uint8_t planes = 0;
    constexpr uint8_t byte() const { return planes; }
    static constexpr EnableSetReset from(uint8_t byte) { return {byte}; }
};

// Color Compare: the colour that read mode 1 looks for in each pixel of the byte read.
struct ColorCompare {
    static constexpr uint16_t kIndexPort = port::kGraphicsIndex;
    static constexpr uint8_t kIndex = kColorCompare;
    uint8_t color = 0;
    constexpr uint8_t byte() const { return color; }
    static constexpr ColorCompare from(uint8_t byte) { return {byte}; }
};

// Data Rotate/Function Select: write mode 0 rotates the processor's byte right by `count`
// (bits 0-2), then combines the data with the latches by `function` (bits 3-4).
struct DataRotate {
    static constexpr uint16_t kIndexPort = port::kGraphicsIndex;
    static constexpr uint8_t kIndex = kDataRotate;
    uint8_t count = 0;
    WriteFunction function = WriteFunction::Replace;
    constexpr uint8_t byte() const {
        return static_cast<uint8_t>((count & 7) | ((static_cast<uint8_t>(function) & 3) << 3));
    }
    static constexpr DataRotate from(uint8_t byte) {
        return {static_cast<uint8_t>(byte & 7), static_cast<WriteFunction>((byte >> 3) & 3)};
    }
};

// Read Map Select: the plane (bits 0-1) whose byte a read returns in read mode 0.
struct ReadMapSelect {
    static constexpr uint16_t kIndexPort = port::kGraphicsIndex;
    static constexpr uint8_t kIndex = kReadMapSelect;
    uint8_t plane = 0;
    constexpr uint8_t byte() const { return plane; }
    static constexpr ReadMapSelect from(uint8_t byte) { return {byte}; }
};

// Mode. Write mode (bits 0-1): 0 stores the data through Set/Reset, the function and the Bit
// Mask; 1 stores the latches as the last read loaded them; 2 takes bits 0-3 of the data as a
// colour for every pixel that the Bit Mask lets through. Read mode (bit 3): 0 returns the plane
// of Read Map Select; 1 returns a bit set for each pixel whose colour matches Color Compare in
// the planes of Color Don't Care.
struct Mode {
    static constexpr uint16_t kIndexPort = port::kGraphicsIndex;
    static constexpr uint8_t kIndex = kMode;
    uint8_t writeMode = 0;
    uint8_t readMode = 0;
    constexpr uint8_t byte() const {
        return static_cast<uint8_t>((writeMode & 3) | ((readMode & 1) << 3));
    }
    static constexpr Mode from(uint8_t byte) {
        return {static_cast<uint8_t>(byte & 3), static_cast<uint8_t>((byte >> 3) & 1)};
    }
};

// Color Don't Care: bit p set makes read mode 1 compare plane p; the other planes always match.
struct ColorDontCare {
    static constexpr uint16_t kIndexPort = port::kGraphicsIndex;
    static constexpr uint8_t kIndex = kColorDontCare;
    uint8_t planes = 0;
    constexpr uint8_t byte() const { return planes; }
    static constexpr ColorDontCare from(uint8_t byte) { return {byte}; }
};

// Bit Mask: bit set, the pixel of that bit takes the new value; clear, it keeps the latch.
struct BitMask {
    static constexpr uint16_t kIndexPort = port::kGraphicsIndex;
    static constexpr uint8_t kIndex = kBitMask;
    uint8_t bits = 0xFF;
    constexpr uint8_t byte() const { return bits; }
    static constexpr BitMask from(uint8_t byte) { return {byte}; }
};

}  // namespace gc

class GraphicsController {
  public:
    GraphicsController() { reset(); }
    // The power-on values, as a BIOS mode set leaves them: Bit Mask FFh, all others 0.
    void reset();

    // The index port addresses a register (bits 0-3); the data port writes or reads it.
    void writeIndex(uint8_t value) { index_ = value & 0x0F; }
    void writeData(uint8_t value) {
        if (index_ < gc::kCount) {
            registers_[index_] = value;
            decode(index_);
        }
    }
    uint8_t readData() const { return index_ < gc::kCount ? registers_[index_] : 0xFF; }
    uint8_t index() const { return index_; }
    uint8_t registerByte(int index) const { return registers_[index % gc::kCount]; }
    template <class R>
    R get() const {
        return R::from(registers_[R::kIndex]);
    }

    // What a processor write of `value` puts into the four planes, given the latches, before
    // the Map Mask chooses the planes that take it.
    uint32_t written(uint8_t value, uint32_t latches) const {
        if (writeMode_ == 1) {
            return latches;
        }
        uint32_t data;
        if (writeMode_ == 2) {
            data = spread(value & 0x0F);
        } else {
            data = (broadcast(rotate(value)) & ~setResetEnable_) | setResetData_;
        }
        switch (function_) {
            case WriteFunction::And:
                data &= latches;
                break;
            case WriteFunction::Or:
                data |= latches;
                break;
            case WriteFunction::Xor:
                data ^= latches;
                break;
            case WriteFunction::Replace:
                break;
        }
        return (data & bitMask_) | (latches & ~bitMask_);
    }
    // What a processor read returns, given the latches it has just loaded.
    uint8_t read(uint32_t latches) const {
        return readMode1_ ? compareColors(latches) : static_cast<uint8_t>(latches >> readShift_);
    }
    // True in write mode 1, where a write stores the latches whatever the data.
    bool writesLatches() const { return writeMode_ == 1; }
    // Whether a write stores the processor's byte in every plane unchanged: write mode 0 without
    // rotation, Set/Reset or function, Bit Mask FFh.
    bool passesData() const {
        return writeMode_ == 0 && rotateCount_ == 0 && setResetEnable_ == 0 &&
               function_ == WriteFunction::Replace && bitMask_ == 0xFFFFFFFFu;
    }

  private:
    uint8_t rotate(uint8_t value) const {
        return rotateCount_ == 0
                   ? value
                   : static_cast<uint8_t>((value >> rotateCount_) | (value << (8 - rotateCount_)));
    }
    // The registers as the memory accesses use them: the one just written, or all of them.
    void decode(uint8_t index) {
        switch (index) {
            case gc::kBitMask:
                bitMask_ = broadcast(registers_[gc::kBitMask]);
                return;
            case gc::kSetReset:
                setResetData_ = spread(registers_[gc::kSetReset] & 0x0F) & setResetEnable_;
                return;
            default:
                decodeAll();
        }
    }
    void decodeAll();
    uint8_t compareColors(uint32_t latches) const;

    std::array<uint8_t, gc::kCount> registers_{};
    uint8_t index_ = 0;
    // Decoded from the registers.
    uint32_t setResetEnable_ = 0;
    uint32_t setResetData_ = 0;
    uint32_t bitMask_ = 0xFFFFFFFFu;
    WriteFunction function_ = WriteFunction::Replace;
    uint8_t rotateCount_ = 0;
    uint8_t writeMode_ = 0;
    bool readMode1_ = false;
    uint8_t readShift_ = 0;
};

}  // namespace ixoral::platform
