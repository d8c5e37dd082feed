#include "platform/keyboard/keyboard.h"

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

void Keyboard::pushByte(uint8_t byte, uint8_t shiftState) {
    queue_.push_back(Entry{byte, shiftState, false});
}

void Keyboard::pushExtended(uint8_t scanCode, uint8_t shiftState) {
    queue_.push_back(Entry{0, shiftState, false});
    queue_.push_back(Entry{scanCode, shiftState, false});
}

void Keyboard::pushText(std::string_view text, uint8_t shiftState) {
    for (const char c : text) {
        pushByte(static_cast<uint8_t>(c), shiftState);
    }
}

void Keyboard::pushBreak() {
    queue_.push_back(Entry{0x03, 0, true});
}

void Keyboard::checkBreak() {
    if (!breakEnabled_) {
        return;
    }
    // DOS looks for Ctrl-C at the head of the input; anything typed after it is flushed.
    if (!queue_.empty() && (queue_.front().isBreak || queue_.front().byte == 0x03)) {
        queue_.clear();
        throw BreakEvent{};
    }
}

void Keyboard::pump() {
    ega_.displayShown();
    host_.pump(machine_);
}

uint8_t Keyboard::readByte() {
    pump();
    checkBreak();
    while (queue_.empty()) {
        host_.idle(machine_);
        pump();
        checkBreak();
    }
    const Entry entry = queue_.front();
    queue_.pop_front();
    lastShift_ = entry.shift;
    return entry.byte;
}

bool Keyboard::keyWaiting() {
    pump();
    host_.keyTestCost();
    checkBreak();
    return !queue_.empty();
}

int Keyboard::takeRaw() {
    if (queue_.empty()) {
        return -1;
    }
    const Entry entry = queue_.front();
    queue_.pop_front();
    lastShift_ = entry.shift;
    return entry.byte;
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
