// The window's keys as the machine's keyboard receives them.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "frontend/headless/headless_machine.h"
#include "frontend/window/key_mapping.h"
#include "platform/host/events.h"

namespace ixoral::window {
namespace {

using Bytes = std::vector<std::pair<int, int>>;  // byte, Shift flags

// Gives each test its own headless machine, because GoogleTest builds a new fixture object per
// test, so no queued key or break setting carries over from one test to another. A test feeds SDL
// keys or text into the machine's keyboard and then compares what drain() takes out of it.
class KeyMapping : public ::testing::Test {
  protected:
    platform::Keyboard& keyboard() { return hm.machine().keyboard(); }

    // Empties the keyboard and returns what was in it. The loop ends on a negative value and not
    // on zero, because 0 is a real byte here: it is the first half of an extended key.
    Bytes drain() {
        Bytes out;
        for (int byte = keyboard().takeRaw(); byte >= 0; byte = keyboard().takeRaw()) {
            // The flags are read after the byte is taken, since they describe the byte last taken
            // and not the one still waiting.
            out.emplace_back(byte, keyboard().shiftFlags());
        }
        return out;
    }

    headless::HeadlessMachine hm;
};

TEST_F(KeyMapping, KeyPressesBecomeBytesAndExtendedKeys) {
    struct Case {
        SDL_Keycode key;
        uint16_t mod;
        Bytes expected;
    };
    // An extended key is two bytes, 0 and then its scan code, both with the same flags: right
    // Shift is 1, left Shift 2, both together 3. Ctrl with a letter gives its place in the
    // alphabet, so a is 1 and z is 26. An empty list means that the key press itself puts nothing
    // on the keyboard.
    const Case cases[] = {
        {SDLK_RETURN, KMOD_NONE, {{13, 0}}},
        {SDLK_KP_ENTER, KMOD_NONE, {{13, 0}}},
        {SDLK_ESCAPE, KMOD_NONE, {{27, 0}}},
        {SDLK_BACKSPACE, KMOD_NONE, {{8, 0}}},
        {SDLK_TAB, KMOD_NONE, {{9, 0}}},
        {SDLK_UP, KMOD_NONE, {{0, 0}, {0x48, 0}}},
        {SDLK_DOWN, KMOD_LSHIFT, {{0, 2}, {0x50, 2}}},
        {SDLK_LEFT, KMOD_RSHIFT, {{0, 1}, {0x4B, 1}}},
        {SDLK_RIGHT, KMOD_LSHIFT | KMOD_RSHIFT, {{0, 3}, {0x4D, 3}}},
        {SDLK_HOME, KMOD_NONE, {{0, 0}, {0x47, 0}}},
        {SDLK_END, KMOD_NONE, {{0, 0}, {0x4F, 0}}},
        {SDLK_PAGEUP, KMOD_NONE, {{0, 0}, {0x49, 0}}},
        {SDLK_PAGEDOWN, KMOD_NONE, {{0, 0}, {0x51, 0}}},
        {SDLK_INSERT, KMOD_NONE, {{0, 0}, {0x52, 0}}},
        {SDLK_DELETE, KMOD_NONE, {{0, 0}, {0x53, 0}}},
        {SDLK_F2, KMOD_NONE, {{0, 0}, {0x3C, 0}}},
        {SDLK_F10, KMOD_NONE, {{0, 0}, {0x44, 0}}},
        {SDLK_KP_8, KMOD_NONE, {{0, 0}, {0x48, 0}}},  // keypad without Num Lock
        {SDLK_KP_8, KMOD_NUM, {}},                    // with it the digit comes as text
        {SDLK_a, KMOD_LCTRL, {{1, 0}}},
        {SDLK_z, KMOD_RCTRL | KMOD_LSHIFT, {{26, 2}}},
        {SDLK_a, KMOD_NONE, {}},  // typed characters come as text
        {SDLK_a, KMOD_LCTRL | KMOD_LALT, {}},
        {SDLK_F11, KMOD_NONE, {}},
        {SDLK_F1, KMOD_NONE, {}},
        {SDLK_F12, KMOD_NONE, {}},
        {SDLK_RETURN, KMOD_LALT, {}},
        {SDLK_LSHIFT, KMOD_LSHIFT, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " mod " << c.mod);
        feedKeyDown(c.key, c.mod, keyboard());
        // Draining also clears the queue, so the next case starts with an empty keyboard.
        EXPECT_EQ(drain(), c.expected);
    }
}

TEST_F(KeyMapping, WindowKeepsAltEnterF1AndF12) {
    EXPECT_EQ(feedKeyDown(SDLK_RETURN, KMOD_LALT, keyboard()), WindowCommand::ToggleFullScreen);
    EXPECT_EQ(feedKeyDown(SDLK_KP_ENTER, KMOD_RALT, keyboard()), WindowCommand::ToggleFullScreen);
    EXPECT_EQ(feedKeyDown(SDLK_F12, KMOD_NONE, keyboard()), WindowCommand::Screenshot);
    EXPECT_EQ(feedKeyDown(SDLK_F12, KMOD_LSHIFT, keyboard()), WindowCommand::Poster);
    EXPECT_EQ(feedKeyDown(SDLK_F12, KMOD_RSHIFT, keyboard()), WindowCommand::Poster);
    EXPECT_EQ(feedKeyDown(SDLK_F1, KMOD_NONE, keyboard()), WindowCommand::KeyHelp);
    EXPECT_EQ(feedKeyDown(SDLK_RETURN, KMOD_NONE, keyboard()), WindowCommand::None);
    // The plain Return above left its byte 13 on the keyboard. It has to go before the emptiness
    // check below, which is about the Alt arrows alone.
    drain();
    // Alt with Left or Right goes through the pictures; what it does elsewhere the window decides.
    EXPECT_EQ(feedKeyDown(SDLK_LEFT, KMOD_LALT, keyboard()), WindowCommand::HistoryBack);
    EXPECT_EQ(feedKeyDown(SDLK_RIGHT, KMOD_RALT | KMOD_LSHIFT, keyboard()),
              WindowCommand::HistoryForward);
    EXPECT_TRUE(drain().empty());
    // With Ctrl held as well as Alt, Left is no longer a history command and goes through as an
    // ordinary extended key, 0 then 4Bh.
    EXPECT_EQ(feedKeyDown(SDLK_LEFT, KMOD_LALT | KMOD_LCTRL, keyboard()), WindowCommand::None);
    EXPECT_EQ(drain(), (Bytes{{0, 0}, {0x4B, 0}}));
}

// The answer can't be read off feedKeyDown alone: a plain letter counts although its byte comes
// through feedText, and Alt-Left counts although feedKeyDown returns HistoryBack for it.
TEST_F(KeyMapping, ProgramKeysAreTheOnesThatReachTheKeyboard) {
    for (const auto& [key, mod] : {std::pair<SDL_Keycode, uint16_t>{SDLK_a, KMOD_NONE},
                                   {SDLK_ESCAPE, KMOD_NONE},
                                   {SDLK_LEFT, KMOD_LALT},
                                   {SDLK_F2, KMOD_NONE}}) {
        EXPECT_TRUE(isProgramKey(key, mod)) << key;
    }
    // Keys that give a window command, keys that break and modifiers or locks pressed alone do not
    // count.
    for (const auto& [key, mod] : {std::pair<SDL_Keycode, uint16_t>{SDLK_F1, KMOD_NONE},
                                   {SDLK_F12, KMOD_LSHIFT},
                                   {SDLK_RETURN, KMOD_LALT},
                                   {SDLK_c, KMOD_LCTRL},
                                   {SDLK_PAUSE, KMOD_NONE},
                                   {SDLK_LSHIFT, KMOD_LSHIFT},
                                   {SDLK_RCTRL, KMOD_RCTRL},
                                   {SDLK_CAPSLOCK, KMOD_NONE}}) {
        EXPECT_FALSE(isProgramKey(key, mod)) << key;
    }
}

// Both break with breaks on and are the byte 03h for the shell; Pause (Ctrl-Break) breaks ahead
// of the keys typed before it, Ctrl-C only when it comes to the head.
TEST_F(KeyMapping, CtrlCAndCtrlBreakAreBreaksOrByte3ForTheShell) {
    for (const auto& [key, mod] : {std::pair<SDL_Keycode, uint16_t>{SDLK_c, KMOD_LCTRL},
                                   {SDLK_PAUSE, KMOD_LCTRL},
                                   {SDLK_PAUSE, KMOD_NONE}}) {
        SCOPED_TRACE(key);
        const bool overtakes = key == SDLK_PAUSE;
        // The waiting 'a' tells the two kinds of break apart: one is thrown while it is still
        // queued, the other only after it has been read.
        keyboard().pushByte('a');
        feedKeyDown(key, mod, keyboard());
        if (overtakes) {
            EXPECT_THROW(keyboard().keyWaiting(), platform::BreakEvent);
        } else {
            EXPECT_EQ(keyboard().readByte(), 'a');
            EXPECT_THROW(keyboard().keyWaiting(), platform::BreakEvent);
        }
        // The break leaves nothing behind; for Pause this means that the 'a' it overtook is
        // dropped too.
        EXPECT_TRUE(keyboard().empty());

        keyboard().setBreakEnabled(false);
        feedKeyDown(key, mod, keyboard());
        EXPECT_TRUE(keyboard().keyWaiting());
        EXPECT_EQ(drain(), (Bytes{{3, 0}}));
        // The keyboard is shared by all rounds of the loop, so breaks must be on again or the next
        // key would arrive as byte 3 and not throw.
        keyboard().setBreakEnabled(true);
    }
}

TEST_F(KeyMapping, TextArrivesAsCp437WithTheShiftState) {
    feedText("+K", KMOD_LSHIFT, keyboard());
    EXPECT_EQ(drain(), (Bytes{{'+', 2}, {'K', 2}}));
    // ü, é and ½ exist in CP437; € and 日 do not; ☺ would read as Ctrl-A and is dropped too.
    feedText("\xC3\xBC\xE2\x82\xAC\xC3\xA9\xE6\x97\xA5\xC2\xBD\xE2\x98\xBA", KMOD_NONE, keyboard());
    // Dropped characters leave no placeholder: six characters go in and three bytes come out.
    EXPECT_EQ(drain(), (Bytes{{0x81, 0}, {0x82, 0}, {0xAB, 0}}));
    // Malformed sequences are skipped; what follows them still arrives.
    feedText(
        "\xC3"
        "a\x80\xFF"
        "b\xE2\x82",
        KMOD_NONE, keyboard());
    // The lead byte C3h is dropped without taking the 'a' after it, the stray 80h and FFh vanish,
    // and the sequence cut off at the end of the text yields nothing.
    EXPECT_EQ(drain(), (Bytes{{'a', 0}, {'b', 0}}));
    // Control characters in text are ignored. Tab and Return already arrive as key presses, as
    // bytes 9 and 13, and would otherwise be entered twice.
    feedText("\t\r\x7F", KMOD_NONE, keyboard());
    EXPECT_EQ(drain(), Bytes{});
}

}  // namespace
}  // namespace ixoral::window
