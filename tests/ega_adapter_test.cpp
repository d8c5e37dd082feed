// The adapter's latch and write-mode rules.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/ega/ega.h"
#include "platform/ega/retrace_clock.h"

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

// Each typed value is the word the processor writes for it: the same register bytes and the same
// index left in the index port.
TEST(EgaRegisters, TypedValuesWriteTheProcessorsWords) {
    struct Case {
        std::function<void(Ega&)> set;
        uint16_t indexPort;
        uint16_t word;
    };
    const std::vector<Case> cases = {
        {[](Ega& e) { e.set(gc::SetReset{9}); }, port::kGraphicsIndex, 0x0900},
        {[](Ega& e) { e.set(gc::EnableSetReset{0x0F}); }, port::kGraphicsIndex, 0x0F01},
        {[](Ega& e) { e.set(gc::ColorCompare{5}); }, port::kGraphicsIndex, 0x0502},
        {[](Ega& e) { e.set(gc::DataRotate{}); }, port::kGraphicsIndex, 0x0003},
        {[](Ega& e) { e.set(gc::DataRotate{.function = WriteFunction::Xor}); },
         port::kGraphicsIndex, 0x1803},
        {[](Ega& e) {
             e.set(gc::DataRotate{3, WriteFunction::And});
         },
         port::kGraphicsIndex, 0x0B03},
        {[](Ega& e) { e.set(gc::DataRotate{.function = WriteFunction::Or}); }, port::kGraphicsIndex,
         0x1003},
        {[](Ega& e) { e.set(gc::ReadMapSelect{3}); }, port::kGraphicsIndex, 0x0304},
        {[](Ega& e) { e.set(gc::Mode{}); }, port::kGraphicsIndex, 0x0005},
        {[](Ega& e) { e.set(gc::Mode{.writeMode = 1}); }, port::kGraphicsIndex, 0x0105},
        {[](Ega& e) { e.set(gc::Mode{.writeMode = 2, .readMode = 1}); }, port::kGraphicsIndex,
         0x0A05},
        {[](Ega& e) { e.set(gc::ColorDontCare{0x0F}); }, port::kGraphicsIndex, 0x0F07},
        {[](Ega& e) { e.set(gc::BitMask{0xFF}); }, port::kGraphicsIndex, 0xFF08},
        {[](Ega& e) { e.set(seq::MapMask{0x04}); }, port::kSequencerIndex, 0x0402},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SteppedRetrace clock;
        Ega typed(clock);
        Ega words(clock);
        typed.outb(port::kGraphicsIndex, 7);  // both start away from the register written
        words.outb(port::kGraphicsIndex, 7);
        cases[i].set(typed);
        words.outw(cases[i].indexPort, cases[i].word);
        for (int r = 0; r < gc::kCount; ++r) {
            EXPECT_EQ(typed.graphicsRegister(r), words.graphicsRegister(r)) << i << " gc " << r;
        }
        for (int r = 0; r < seq::kCount; ++r) {
            EXPECT_EQ(typed.sequencerRegister(r), words.sequencerRegister(r)) << i << " seq " << r;
        }
        EXPECT_EQ(typed.graphicsIndex(), words.graphicsIndex()) << i;
        EXPECT_EQ(typed.sequencerIndex(), words.sequencerIndex()) << i;
    }
}

TEST(EgaRegisters, FieldsReadBackFromTheBytesThePortsTook) {
    SteppedRetrace clock;
    Ega ega(clock);
    ega.outw(port::kGraphicsIndex, 0x1603);  // rotate 6, function or
    ega.outw(port::kGraphicsIndex, 0x0905);  // write mode 1, read mode 1
    EXPECT_EQ(ega.get<gc::DataRotate>().count, 6);
    EXPECT_EQ(ega.get<gc::DataRotate>().function, WriteFunction::Or);
    EXPECT_EQ(ega.get<gc::Mode>().writeMode, 1);
    EXPECT_EQ(ega.get<gc::Mode>().readMode, 1);
    EXPECT_EQ(ega.get<seq::MapMask>().planes, 0x0F);  // the power-on value
}

// Read mode 1: a bit is set for each pixel whose colour matches Color Compare in the planes of
// Color Don't Care.
TEST(EgaRegisters, ReadMode1ComparesColors) {
    SteppedRetrace clock;
    Ega ega(clock);
    // Pixels 0..7 of byte 0 in colours 0, 5, 13, 5, 7, 0, 5, 15.
    const int colors[8] = {0, 5, 13, 5, 7, 0, 5, 15};
    for (int plane = 0; plane < Ega::kPlanes; ++plane) {
        uint8_t bits = 0;
        for (int x = 0; x < 8; ++x) {
            bits = static_cast<uint8_t>(bits | (((colors[x] >> plane) & 1) << (7 - x)));
        }
        ega.setPlaneByte(plane, 0, bits);
    }
    ega.set(gc::Mode{.readMode = 1});
    ega.set(gc::ColorCompare{5});
    ega.set(gc::ColorDontCare{0x0F});
    EXPECT_EQ(ega.read(0), 0b01010010);
    ega.set(gc::ColorDontCare{0x07});  // plane 3 ignored: 13 matches 5 too
    EXPECT_EQ(ega.read(0), 0b01110010);
    ega.set(gc::ColorDontCare{0x00});  // every colour matches
    EXPECT_EQ(ega.read(0), 0xFF);
    ega.set(gc::Mode{});
    ega.set(gc::ReadMapSelect{2});
    EXPECT_EQ(ega.read(0), 0b01111011);  // plane 2: colours 5, 13, 5, 7, 5, 15
}

TEST(EgaRegisters, PaletteLoadLeavesTheDisplayEnabled) {
    SteppedRetrace clock;
    Ega ega(clock);
    ega.outb(port::kAttributeController, 2);  // the flip-flop left in its data state
    ega.readInputStatus1();
    ega.loadPaletteRegister(6, 0x54);  // the colour keeps its six bits
    EXPECT_EQ(ega.paletteRegister(6), 0x14);
    EXPECT_EQ(ega.paletteRegister(2), 0);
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

// The runs of writes, of read-write pairs and of bytes leave what the single accesses leave, in
// every write mode and function, for overlapping blocks and across the end of the segment.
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
            if (trial % 5 == 2) {
                // Write mode 0 passing the byte through: no rotation, function or Set/Reset.
                for (const uint16_t word : {0x0005, 0x0003, 0x0001, 0xFF08}) {
                    ega->outw(port::kGraphicsIndex, word);
                }
            }
        }
        if (trial % 3 == 0) {
            for (uint16_t i = 0; i < count; ++i) {
                single.write(static_cast<uint16_t>(dst + i), value);
            }
            run.writeRun(dst, count, value);
        } else if (trial % 3 == 2) {
            std::vector<uint8_t> values(count);
            for (uint8_t& v : values) {
                v = static_cast<uint8_t>(rng());
            }
            std::vector<uint8_t> readSingle(count);
            for (uint16_t i = 0; i < count; ++i) {
                single.write(static_cast<uint16_t>(dst + i), values[i]);
            }
            for (uint16_t i = 0; i < count; ++i) {
                readSingle[i] = single.read(static_cast<uint16_t>(src + i));
            }
            std::vector<uint8_t> readRun(count);
            run.writeBytes(dst, values);
            run.readBytes(src, readRun);
            EXPECT_EQ(readRun, readSingle);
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
