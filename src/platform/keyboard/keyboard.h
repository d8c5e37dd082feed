// The keyboard as the DOS console delivers it: one byte per read without echo, extended keys as
// 0 followed by the scan code, Ctrl-C / Ctrl-Break noticed at every console call, the BIOS Shift
// flags as they were when the key just read was pressed, and line input with echo.
//
// Keys wait in the BIOS's type-ahead buffer of 15 keys; a key pressed while it is full is
// dropped with a beep, as the BIOS does. Ctrl-Break (and SIGINT) does not queue: it flushes the
// buffer and takes effect at the next console call, whatever is queued; Ctrl-C is the byte 03h,
// which DOS notices when it comes to the head of the buffer.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

namespace ixoral::platform {

class Ega;
class Host;
class Machine;
class VideoBios;

// Scan codes of the extended keys.
namespace scan {
inline constexpr uint8_t kHome = 0x47;
inline constexpr uint8_t kUp = 0x48;
inline constexpr uint8_t kPageUp = 0x49;
inline constexpr uint8_t kLeft = 0x4B;
inline constexpr uint8_t kRight = 0x4D;
inline constexpr uint8_t kEnd = 0x4F;
inline constexpr uint8_t kDown = 0x50;
inline constexpr uint8_t kPageDown = 0x51;
inline constexpr uint8_t kInsert = 0x52;
inline constexpr uint8_t kDelete = 0x53;
inline constexpr uint8_t kF1 = 0x3B;  // F1..F10 are 3Bh..44h
}  // namespace scan

// BIOS shift flags (INT 16h function 02h).
namespace shift {
inline constexpr uint8_t kNone = 0;
inline constexpr uint8_t kRight = 0x01;
inline constexpr uint8_t kLeft = 0x02;
}  // namespace shift

inline constexpr uint8_t kEnter = 13;
inline constexpr uint8_t kEscape = 27;
inline constexpr uint8_t kBackspace = 8;
inline constexpr uint8_t kTab = 9;

class Keyboard {
  public:
    // Every console call pumps the host, which is handed `machine` (the one this keyboard is
    // part of) and shows the display of `ega`; line input echoes through `bios`.
    Keyboard(Host& host, Machine& machine, Ega& ega, VideoBios& bios)
        : host_(host), machine_(machine), ega_(ega), bios_(bios) {}

    // DOS function 08h: waits for a key and returns one byte without echo. Throws BreakEvent on
    // Ctrl-C or Ctrl-Break.
    uint8_t readByte();
    // DOS function 0Bh: whether a byte is waiting. Throws BreakEvent on Ctrl-C or Ctrl-Break.
    bool keyWaiting();
    // Whether an Esc is among the keys typed ahead, the host's events taken in first: for a
    // computation that goes on beside the program. Takes no key and costs no key test; a break
    // is raised as by every key read.
    bool escapeTyped();
    // INT 16h function 02h: the Shift flags that came with the byte read last.
    uint8_t shiftFlags() const { return lastShift_; }
    // Buffered line input with echo at the cursor, as the console edits it: Enter ends (not
    // stored); Backspace takes back the last character; Esc cancels the whole line, its echo
    // erased, and typing starts again where it began; Tab is a character of the line, echoed as
    // blanks to the next tab stop (every eighth column); other control characters and extended
    // keys are ignored; characters beyond `maxChars` are refused without echo.
    // Throws BreakEvent on Ctrl-C or Ctrl-Break.
    std::string readLine(size_t maxChars);

    // While a nested shell runs, Ctrl-C is an ordinary byte (03h) for it, not a break.
    void setBreakEnabled(bool enabled) { breakEnabled_ = enabled; }
    bool breakEnabled() const { return breakEnabled_; }

    static constexpr size_t kBufferKeys = 15;

    // Key presses, as the frontends feed them in, each with the Shift state of its press: into
    // the buffer, or dropped with a beep when it is full (false then).
    bool pushByte(uint8_t byte, uint8_t shiftState = shift::kNone);
    bool pushExtended(uint8_t scanCode, uint8_t shiftState = shift::kNone);
    void pushText(std::string_view text, uint8_t shiftState = shift::kNone);
    // Ctrl-Break or SIGINT: a break at the next console call, the buffer flushed; while breaks
    // are off (a nested shell runs) the byte 03h instead.
    void pushBreak();

    // Keys typed by a typist who waits for room (the mouse's keys, a test's script): held
    // outside the buffer and moved in as the program takes keys, never dropped.
    void typeByte(uint8_t byte, uint8_t shiftState = shift::kNone);
    void typeExtended(uint8_t scanCode, uint8_t shiftState = shift::kNone);
    void typeText(std::string_view text, uint8_t shiftState = shift::kNone);
    // For its lifetime, the key presses pushed are typed by a typist (held, not dropped).
    class Typing {
      public:
        explicit Typing(Keyboard& keyboard) : keyboard_(keyboard), previous_(keyboard.typing_) {
            keyboard_.typing_ = true;
        }
        ~Typing() { keyboard_.typing_ = previous_; }
        Typing(const Typing&) = delete;
        Typing& operator=(const Typing&) = delete;

      private:
        Keyboard& keyboard_;
        bool previous_;
    };

    // Nothing is there to read: no key in the buffer or held by a typist.
    bool empty() const { return !scanCodeDue_ && buffer_.empty() && held_.empty(); }
    // The keys in the buffer.
    size_t buffered() const { return buffer_.size(); }
    void clear();

    // Takes the next byte without any console effect (for the nested shell); -1 if none. A
    // break that came while breaks were on comes out as 03h.
    int takeRaw();

  private:
    struct Key {
        uint8_t code = 0;  // the character, or the scan code of an extended key
        uint8_t shift = 0;
        bool extended = false;
    };
    bool push(Key key);
    void hold(Key key);
    // Moves held keys into the buffer while it has room.
    void admitHeld();
    // Whether a byte can be read now.
    bool readable() const { return scanCodeDue_ || !buffer_.empty(); }
    int nextByte();
    void checkBreak();
    // What every console call does first: the host takes its events and shows the display.
    void pump();

    Host& host_;
    Machine& machine_;
    Ega& ega_;
    VideoBios& bios_;
    std::deque<Key> buffer_;  // the BIOS's type-ahead buffer, at most kBufferKeys
    std::deque<Key> held_;    // typed, waiting for room
    // The second byte of the extended key read last, which the next read gives.
    bool scanCodeDue_ = false;
    uint8_t dueScanCode_ = 0;
    bool breakPending_ = false;
    bool typing_ = false;
    uint8_t lastShift_ = 0;
    bool breakEnabled_ = true;
};

}  // namespace ixoral::platform
