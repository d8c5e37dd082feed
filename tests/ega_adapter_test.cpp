// The adapter's latch and write-mode rules.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/ega.h"
#include "platform/retrace_clock.h"

namespace ixoral::platform {
namespace {

TEST(EgaAdapter, ReadModifyWriteUnderBitMaskSetsOnePixelInTheSetResetColor) {
    SteppedRetrace clock;
    Ega ega(clock);
    ega.outw(port::kGraphicsIndex, 0x0F01);  // Enable Set/Reset 0Fh
    ega.outb(port::kGraphicsIndex, gc::kSetReset);
    ega.outb(port::kGraphicsData, 9);
    ega.outb(port::kGraphicsIndex, gc::kBitMask);
    ega.outb(port::kGraphicsData, 0x20);  // pixel 2 of the byte
    ega.read(80);
    ega.write(80, 0xFF);
    EXPECT_EQ(ega.pixel(2, 1), 9);
    EXPECT_EQ(ega.pixel(1, 1), 0);
    EXPECT_EQ(ega.pixel(3, 1), 0);
}

TEST(EgaAdapter, AttributeFlipFlopIsResetByInputStatusRead) {
    SteppedRetrace clock;
    Ega ega(clock);
    ega.outb(port::kAttributeController, 5);  // index
    ega.inb(port::kInputStatus1);             // back to the index state
    ega.outb(port::kAttributeController, 3);  // index again
    ega.outb(port::kAttributeController, 42);
    ega.outb(port::kAttributeController, 0x20);
    EXPECT_EQ(ega.paletteRegister(3), 42);
    EXPECT_EQ(ega.paletteRegister(5), 0);
    EXPECT_TRUE(ega.displayEnabled());
}

// A random adapter: memory, latches and every register the memory accesses decode.
void randomise(Ega& ega, std::mt19937& rng) {
    for (size_t offset = 0; offset < Ega::kPlaneBytes; ++offset) {
        ega.setPlaneBytes(static_cast<uint16_t>(offset), static_cast<uint32_t>(rng()));
    }
    for (uint8_t r = 0; r < gc::kCount; ++r) {
        ega.outb(port::kGraphicsIndex, r);
        ega.outb(port::kGraphicsData, static_cast<uint8_t>(rng()));
    }
    ega.outb(port::kSequencerIndex, seq::kMapMask);
    ega.outb(port::kSequencerData, static_cast<uint8_t>(rng()));
    ega.read(static_cast<uint16_t>(rng()));
}

void expectSameMemoryAndLatches(const Ega& a, const Ega& b) {
    for (size_t offset = 0; offset < Ega::kPlaneBytes; ++offset) {
        const auto o = static_cast<uint16_t>(offset);
        ASSERT_EQ(a.planeBytes(o), b.planeBytes(o)) << "offset " << offset;
    }
    for (int p = 0; p < Ega::kPlanes; ++p) {
        EXPECT_EQ(a.latch(p), b.latch(p)) << "latch " << p;
    }
}

// The runs of writes and of read-write pairs leave what the single accesses leave, in every
// write mode and function, for overlapping blocks and across the end of the segment.
TEST(EgaAdapter, RunsOfAccessesLeaveWhatTheSingleAccessesLeave) {
    std::mt19937 rng(77);
    for (int trial = 0; trial < 48; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const uint32_t seed = static_cast<uint32_t>(rng());
        const auto src = static_cast<uint16_t>(trial % 4 == 0 ? 65500 : rng());
        const auto dst = static_cast<uint16_t>(trial % 3 == 0 ? src + rng() % 9 : rng());
        const auto count = static_cast<uint16_t>(rng() % 300);
        const auto value = static_cast<uint8_t>(rng());
        SteppedRetrace clockA;
        SteppedRetrace clockB;
        Ega single(clockA);
        Ega run(clockB);
        for (Ega* ega : {&single, &run}) {
            std::mt19937 state(seed);
            randomise(*ega, state);
            if (trial % 4 == 1) {
                ega->outw(port::kGraphicsIndex, 0x0105);  // write mode 1, as the block copies use
            }
            if (trial % 8 == 1) {
                ega->outw(port::kSequencerIndex, 0x0F02);  // all four planes
            }
        }
        if (trial % 2 == 0) {
            for (uint16_t i = 0; i < count; ++i) {
                single.write(static_cast<uint16_t>(dst + i), value);
            }
            run.writeRun(dst, count, value);
        } else {
            for (uint16_t i = 0; i < count; ++i) {
                single.read(static_cast<uint16_t>(src + i));
                single.write(static_cast<uint16_t>(dst + i), value);
            }
            run.copyRun(src, dst, count, value);
        }
        expectSameMemoryAndLatches(single, run);
        if (HasFatalFailure()) {
            return;
        }
    }
}

}  // namespace
}  // namespace ixoral::platform
