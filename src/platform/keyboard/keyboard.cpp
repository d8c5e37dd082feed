#include "platform/keyboard/keyboard.h"

#include <algorithm>
#include <vector>

#include "platform/bios/video_bios.h"
#include "platform/ega/ega.h"
#include "platform/host/events.h"
#include "platform/host/host.h"

namespace ixoral::platform {

namespace {

// The console's tab stops: every eighth column.
constexpr int kTabWidth = 8;

}  // namespace

bool Keyboard::push(Key key) {
    if (typing_) {
        hold(key);
        return true;
    }
    if (buffer_.size() >= kBufferKeys) {
        host_.beep();  // the BIOS drops the key and beeps
        return false;
    }
    buffer_.push_back(key);
    return true;
}

void Keyboard::hold(Key key) {
    held_.push_back(key);
    admitHeld();
}

void Keyboard::admitHeld() {
    while (!held_.empty() && buffer_.size() < kBufferKeys) {
        buffer_.push_back(held_.front());
        held_.pop_front();
    }
}

bool Keyboard::pushByte(uint8_t byte, uint8_t shiftState) {
    return push(Key{byte, shiftState, false});
}

bool Keyboard::pushExtended(uint8_t scanCode, uint8_t shiftState) {
    return push(Key{scanCode, shiftState, true});
}

void Keyboard::pushText(std::string_view text, uint8_t shiftState) {
    for (const char c : text) {
        pushByte(static_cast<uint8_t>(c), shiftState);
    }
}

void Keyboard::pushBreak() {
    if (breakEnabled_) {
        breakPending_ = true;
    } else {
        pushByte(0x03);
    }
}

void Keyboard::typeByte(uint8_t byte, uint8_t shiftState) {
    hold(Key{byte, shiftState, false});
}

void Keyboard::typeExtended(uint8_t scanCode, uint8_t shiftState) {
    hold(Key{scanCode, shiftState, true});
}

void Keyboard::typeText(std::string_view text, uint8_t shiftState) {
    for (const char c : text) {
        typeByte(static_cast<uint8_t>(c), shiftState);
    }
}

void Keyboard::clear() {
    buffer_.clear();
    held_.clear();
    scanCodeDue_ = false;
    breakPending_ = false;
}

void Keyboard::checkBreak() {
    admitHeld();
    if (!breakEnabled_) {
        return;
    }
    // Ctrl-Break comes first, whatever is queued; DOS looks for Ctrl-C at the head of the
    // input. Anything typed is flushed with the break.
    if (breakPending_ || (!scanCodeDue_ && !buffer_.empty() && !buffer_.front().extended &&
                          buffer_.front().code == 0x03)) {
        clear();
        throw BreakEvent{};
    }
}

int Keyboard::nextByte() {
    if (scanCodeDue_) {
        scanCodeDue_ = false;
        return dueScanCode_;
    }
    if (buffer_.empty()) {
        return -1;
    }
    const Key key = buffer_.front();
    buffer_.pop_front();
    admitHeld();
    lastShift_ = key.shift;
    if (key.extended) {
        scanCodeDue_ = true;
        dueScanCode_ = key.code;
        return 0;
    }
    return key.code;
}

void Keyboard::pump() {
    ega_.displayShown();
    host_.pump(machine_);
}

uint8_t Keyboard::readByte() {
    pump();
    checkBreak();
    while (!readable()) {
        host_.idle(machine_);
        pump();
        checkBreak();
    }
    return static_cast<uint8_t>(nextByte());
}

bool Keyboard::keyWaiting() {
    pump();
    host_.keyTestCost();
    checkBreak();
    return readable();
}

bool Keyboard::escapeTyped() {
    pump();
    checkBreak();
    return std::any_of(buffer_.begin(), buffer_.end(),
                       [](const Key& key) { return !key.extended && key.code == kEscape; });
}

int Keyboard::takeRaw() {
    admitHeld();
    if (breakPending_) {
        breakPending_ = false;
        return 0x03;
    }
    return nextByte();
}

std::string Keyboard::readLine(size_t maxChars) {
    std::string line;
    // How many cells the echo of each character of the line took: one, or up to eight for a
    // Tab, which is echoed as blanks to the next tab stop.
    std::vector<uint8_t> widths;
    VideoBios& bios = bios_;
    const auto erase = [&bios](uint8_t cells) {
        for (uint8_t i = 0; i < cells; ++i) {
            bios.teletype(0x08);
            bios.teletype(' ');
            bios.teletype(0x08);
        }
    };
    for (;;) {
        const uint8_t byte = readByte();
        if (byte == 0) {
            readByte();  // the scan code of an extended key: ignored
            continue;
        }
        if (byte == kEnter) {
            return line;
        }
        if (byte == kBackspace) {
            if (!line.empty()) {
                line.pop_back();
                erase(widths.back());
                widths.pop_back();
            }
            continue;
        }
        if (byte == kEscape) {
            // The line is cancelled: its echo is erased and typing starts again where it began.
            for (; !widths.empty(); widths.pop_back()) {
                erase(widths.back());
            }
            line.clear();
            continue;
        }
        if ((byte < 0x20 && byte != kTab) || byte == 0x7F) {
            continue;  // other control characters are not taken into the line
        }
        if (line.size() >= maxChars) {
            continue;  // the line is full: refused without echo
        }
        line.push_back(static_cast<char>(byte));
        if (byte == kTab) {
            const int column = bios.cursorColumn();
            const int cells = kTabWidth - column % kTabWidth;
            for (int i = 0; i < cells; ++i) {
                bios.teletype(' ');
            }
            widths.push_back(static_cast<uint8_t>(cells));
        } else {
            bios.teletype(byte);
            widths.push_back(1);
        }
    }
}

}  // namespace ixoral::platform
