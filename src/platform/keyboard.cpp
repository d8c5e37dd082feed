/*
 * Queues key bytes from the frontends and hands them to the program one at a time. Console reads
 * pump the host first, then look for a break, and only then consult the queue, so a break ends
 * even a wait for a key. readLine builds on readByte and echoes through the video BIOS, while
 * takeRaw bypasses both host and break check.
 */
#include "platform/keyboard.h"

#include "platform/events.h"
#include "platform/machine.h"

namespace ixoral::platform {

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

// A break behind unread bytes stays pending: with 'A' and 03h queued, one readByte returns 'A' and
// the next throws.
void Keyboard::checkBreak() {
    if (!breakEnabled_) {
        return;
    }
    // DOS looks for Ctrl-C at the head of the input; anything typed after it is flushed.
    if (!queue_.empty() && (queue_.front().isBreak || queue_.front().byte == 0x03)) {
        // Emptied before the throw, or the next console call would throw again.
        queue_.clear();
        throw BreakEvent{};
    }
}

uint8_t Keyboard::readByte() {
    machine_.host().pump(machine_);
    checkBreak();
    while (queue_.empty()) {
        machine_.host().idle(machine_);
        machine_.host().pump(machine_);
        checkBreak();
    }
    const Entry entry = queue_.front();
    queue_.pop_front();
    lastShift_ = entry.shift;
    return entry.byte;
}

bool Keyboard::keyWaiting() {
    machine_.host().pump(machine_);
    machine_.host().keyTestCost();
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
    VideoBios& bios = machine_.bios();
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
                // The backspace only moves the cursor, so a blank wipes the cell and another
                // backspace returns to it.
                bios.teletype(0x08);
                bios.teletype(' ');
                bios.teletype(0x08);
            }
            continue;
        }
        if (byte < 0x20 || byte == 0x7F) {
            continue;  // other control characters are not taken into the line
        }
        // Tested after Enter and Backspace, so a full line can still be ended or shortened.
        if (line.size() >= maxChars) {
            continue;  // the line is full: refused without echo
        }
        line.push_back(static_cast<char>(byte));
        bios.teletype(byte);
    }
}

}  // namespace ixoral::platform
