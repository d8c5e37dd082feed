// The BIOS's type-ahead buffer: 15 keys, a key pressed beyond them dropped with a beep; a typist
// (the mouse, a test's script) who waits for room; and breaks that overtake whatever is queued.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "engine/render_loop.h"
#include "frontend/headless/headless_machine.h"
#include "platform/host/events.h"
#include "platform/keyboard/keyboard.h"
#include "platform/keyboard/sigint_watch.h"
#include "support/reference_cases.h"
#include "support/render_case.h"

namespace ixoral::platform {
namespace {

using headless::HeadlessMachine;

std::string drain(Keyboard& keyboard) {
    std::string bytes;
    for (int byte = keyboard.takeRaw(); byte >= 0; byte = keyboard.takeRaw()) {
        bytes.push_back(static_cast<char>(byte));
    }
    return bytes;
}

TEST(TypeAhead, FifteenKeysAreKeptAndEachOneMoreIsDroppedWithABeep) {
    HeadlessMachine hm;
    Keyboard& keyboard = hm.machine().keyboard();
    for (int i = 0; i < 14; ++i) {
        EXPECT_TRUE(keyboard.pushByte(static_cast<uint8_t>('a' + i)));
    }
    EXPECT_TRUE(keyboard.pushExtended(scan::kUp));  // an extended key takes one place
    EXPECT_FALSE(keyboard.pushByte('x'));
    EXPECT_FALSE(keyboard.pushExtended(scan::kDown));
    EXPECT_EQ(hm.beeps(), 2);
    EXPECT_EQ(keyboard.buffered(), Keyboard::kBufferKeys);
    EXPECT_EQ(keyboard.readByte(), 'a');
    EXPECT_TRUE(keyboard.pushByte('y'));  // room again
    EXPECT_EQ(drain(keyboard), std::string("bcdefghijklmn\0\x48y", 16));
}

// A typist's keys wait outside the buffer, in order after those already there, and come in as
// the program takes keys.
TEST(TypeAhead, ATypistWaitsForRoomAndLosesNoKey) {
    HeadlessMachine hm;
    Keyboard& keyboard = hm.machine().keyboard();
    keyboard.pushText("12");
    const std::string typed(40, 't');
    keyboard.typeText(typed);
    EXPECT_EQ(keyboard.buffered(), Keyboard::kBufferKeys);
    EXPECT_FALSE(keyboard.pushByte('k'));  // a key pressed meanwhile finds the buffer full
    {
        const Keyboard::Typing typing(keyboard);
        keyboard.pushExtended(scan::kLeft);  // typed: it waits as well
    }
    EXPECT_EQ(drain(keyboard), "12" + typed + std::string("\0\x4B", 2));
    EXPECT_EQ(hm.beeps(), 1);
}

// Ctrl-Break and SIGINT are not queued: the next console call breaks and the buffer is gone,
// however full it was. Ctrl-C is a byte: it breaks when DOS comes to it at the head.
TEST(TypeAhead, BreaksOvertakeTheQueueAndCtrlCBreaksAtTheHead) {
    HeadlessMachine hm;
    Keyboard& keyboard = hm.machine().keyboard();
    keyboard.pushText("abcdefghijklmnopqrstuvwxyz");
    keyboard.pushBreak();
    EXPECT_THROW(keyboard.keyWaiting(), BreakEvent);
    EXPECT_TRUE(keyboard.empty());

    keyboard.pushText("ab\x03z");
    EXPECT_EQ(keyboard.readByte(), 'a');
    EXPECT_EQ(keyboard.readByte(), 'b');
    EXPECT_THROW(keyboard.readByte(), BreakEvent);
    EXPECT_TRUE(keyboard.empty());
}

// A long render while 500 keys are typed at it (the buffer keeps 15, the rest is dropped with
// a beep): Ctrl-Break and SIGINT stop it at the next row's key test; Ctrl-C and Esc, which
// wait their turn in the buffer behind the keys the renderer drops one a row, within the 15
// rows the buffer holds.
TEST(TypeAhead, ARenderFloodedWithKeysStillBreaksAtOnce) {
    enum class Stop { CtrlBreak, Sigint, CtrlC, Escape };
    struct Case {
        const char* name;
        Stop stop;
        uint64_t mostRows;  // key tests from the stop's key press to its effect
    };
    const Case cases[] = {
        {"Ctrl-Break", Stop::CtrlBreak, 1},
        {"SIGINT", Stop::Sigint, 1},
        {"Ctrl-C", Stop::CtrlC, Keyboard::kBufferKeys + 1},
        {"Esc", Stop::Escape, Keyboard::kBufferKeys + 1},
    };
    constexpr uint64_t kFloodRow = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::RenderSetup setup(testing::mandelbrotMap());
        setup.app->workers.setThreadCount(2);
        const SigintWatch sigint;
        // As the window takes a SIGINT: at every pump.
        setup.hm->onPump = [](HeadlessMachine& hm) {
            if (takeSigint()) {
                hm.machine().keyboard().pushBreak();
            }
        };
        uint64_t stoppedAt = 0;
        setup.hm->onKeyTest = [&](HeadlessMachine& hm) {
            Keyboard& keyboard = hm.machine().keyboard();
            if (hm.keyTests() == kFloodRow) {
                for (int i = 0; i < 500; ++i) {
                    keyboard.pushByte(static_cast<uint8_t>('a' + i % 26));
                }
            } else if (hm.keyTests() == kFloodRow + 1) {
                stoppedAt = hm.keyTests();
                switch (c.stop) {
                    case Stop::CtrlBreak:
                        keyboard.pushBreak();
                        break;
                    case Stop::Sigint:
                        ::raise(SIGINT);
                        break;
                    case Stop::CtrlC:
                        EXPECT_TRUE(keyboard.pushByte(0x03));
                        break;
                    case Stop::Escape:
                        EXPECT_TRUE(keyboard.pushByte(kEscape));
                        break;
                }
            }
        };
        bool broke = false;
        ixoral::RenderResult result = ixoral::RenderResult::NotComputed;
        try {
            result = setup.render();
        } catch (const BreakEvent&) {
            broke = true;
        }
        const uint64_t rows = setup.hm->keyTests() - stoppedAt;
        EXPECT_EQ(broke, c.stop != Stop::Escape);
        if (c.stop == Stop::Escape) {
            EXPECT_EQ(result, ixoral::RenderResult::Interrupted);
            EXPECT_EQ(static_cast<uint64_t>(setup.app->state.resumeRow), kFloodRow + 1 + rows);
        }
        EXPECT_LE(rows, c.mostRows);
        EXPECT_EQ(setup.hm->beeps(), 500 - static_cast<int>(Keyboard::kBufferKeys));
        setup.hm->onPump = nullptr;
        setup.hm->onKeyTest = nullptr;
    }
}

}  // namespace
}  // namespace ixoral::platform
