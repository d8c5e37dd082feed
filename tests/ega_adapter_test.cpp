// The adapter's latch and write-mode rules.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace ixoral::platform
