// The DOS console on the scripted keyboard: bytes, Shift flags, breaks and line input.
#include <gtest/gtest.h>

#include <functional>

#include "frontend/headless/headless_machine.h"
#include "platform/host/events.h"

namespace ixoral::platform {
namespace {

using headless::HeadlessMachine;

TEST(Keyboard, ExtendedKeyReadsAsZeroThenScanCodeWithItsShiftState) {
    HeadlessMachine hm;
    hm.key(scan::kUp, shift::kLeft).type("a");
    Keyboard& keyboard = hm.machine().keyboard();
    EXPECT_EQ(keyboard.readByte(), 0);
    EXPECT_EQ(keyboard.shiftFlags(), shift::kLeft);
    EXPECT_TRUE(keyboard.keyWaiting());
    EXPECT_EQ(keyboard.readByte(), 0x48);
    EXPECT_EQ(keyboard.shiftFlags(), shift::kLeft);
    EXPECT_FALSE(keyboard.keyWaiting());  // the next stage comes only when a read must wait
    EXPECT_EQ(keyboard.readByte(), 'a');
    EXPECT_EQ(keyboard.shiftFlags(), shift::kNone);
    EXPECT_THROW(keyboard.readByte(), headless::InputExhausted);
}

// Ctrl-C (a break from the host, or the byte 03h) ends every console call with BreakEvent and
// takes what was typed after it; with breaks off it is an ordinary byte.
TEST(Keyboard, CtrlCBreaksReadsKeyTestsAndLineInput) {
    const std::function<void(Keyboard&)> calls[] = {
        [](Keyboard& k) { k.readByte(); },
        [](Keyboard& k) { k.keyWaiting(); },
        [](Keyboard& k) { k.readLine(10); },
    };
    for (const auto& call : calls) {
        for (const bool asByte : {false, true}) {
            HeadlessMachine hm;
            Keyboard& keyboard = hm.machine().keyboard();
            keyboard.pushText("12");
            keyboard.readByte();
            keyboard.readByte();
            if (asByte) {
                keyboard.pushByte(0x03);
            } else {
                keyboard.pushBreak();
            }
            keyboard.pushText("x\r");
            EXPECT_THROW(call(keyboard), BreakEvent);
            EXPECT_TRUE(keyboard.empty());
        }
    }
    // In the middle of a line: the part typed is dropped with the break.
    HeadlessMachine hm;
    hm.type("ab").ctrlC();
    EXPECT_THROW(hm.machine().keyboard().readLine(10), BreakEvent);

    HeadlessMachine shell;
    Keyboard& keyboard = shell.machine().keyboard();
    keyboard.setBreakEnabled(false);
    keyboard.pushBreak();
    EXPECT_TRUE(keyboard.keyWaiting());
    EXPECT_EQ(keyboard.readByte(), 0x03);
}

TEST(Keyboard, ReadLineEchoesAtTheCursorAndEditsWithBackspace) {
    HeadlessMachine hm;
    VideoBios& bios = hm.machine().bios();
    bios.setMode(0x03);
    bios.writeString(5, 8, 0x1E, "..........");
    bios.setCursor(5, 10);
    // Backspace on the empty line does nothing; extended keys are ignored; a character beyond
    // the limit is refused without echo.
    hm.type("\b").key(scan::kLeft).type("abc\bde").type("fg").type("\b\bh\r");
    EXPECT_EQ(hm.machine().keyboard().readLine(4), "abh");
    EXPECT_EQ(hm.textAt(5, 8, 8), "..abh ..");
    EXPECT_EQ(hm.attributeAt(5, 10), 0x1E);  // the echo keeps the cells' attribute
    EXPECT_EQ(bios.cursorRow(), 5);
    EXPECT_EQ(bios.cursorColumn(), 13);
}

// Tab is a character of the line, echoed as blanks to the next tab stop and taken back whole by
// Backspace; Esc erases everything typed and typing starts again where the line began.
TEST(Keyboard, ReadLineTakesTabAndCancelsWithEsc) {
    struct Case {
        const char* typed;
        const char* line;
        const char* shown;  // columns 8..23 of the row, the line starting at column 10
        int cursorColumn;
    };
    const Case cases[] = {
        {"1\t5", "1\t5", "..1     5.......", 17},
        {"\t\t", "\t\t", "..              ", 24},
        {"12345\tx", "12345\tx", "..12345 x.......", 17},
        {"1\t\b5", "15", "..15    ........", 12},
        {"12\x1b"
         "3",
         "3", "..3 ............", 11},
        {"1\t5\x1b", "", "..       .......", 10},
        {"ab\x1b\x1b"
         "c\b",
         "", "..  ............", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        HeadlessMachine hm;
        VideoBios& bios = hm.machine().bios();
        bios.setMode(0x03);
        bios.writeString(5, 8, 0x07, "................");
        bios.setCursor(5, 10);
        hm.type(std::string(c.typed) + "\r");
        EXPECT_EQ(hm.machine().keyboard().readLine(10), c.line);
        EXPECT_EQ(hm.textAt(5, 8, 16), c.shown);
        EXPECT_EQ(bios.cursorColumn(), c.cursorColumn);
    }
}

TEST(Keyboard, ReadLineRefusesCharactersBeyondTheLimitWithoutEcho) {
    HeadlessMachine hm;
    hm.machine().bios().setMode(0x03);
    hm.machine().bios().setCursor(2, 0);
    hm.type("abcdef\r");
    EXPECT_EQ(hm.machine().keyboard().readLine(3), "abc");
    EXPECT_EQ(hm.textAt(2, 0, 4), "abc ");
    EXPECT_EQ(hm.machine().bios().cursorColumn(), 3);
}

}  // namespace
}  // namespace ixoral::platform
