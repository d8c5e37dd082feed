// A terminal emulator drawn into the text screen: the output of a program is interpreted as an
// xterm would, and the cells, colours and cursor come out as CP437 characters and text
// attributes. Keys go the other way, as the byte sequences a terminal sends for them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/bios/text_screen.h"

struct VTerm;
struct VTermScreen;

namespace ixoral::platform {

class TerminalView {
  public:
    TerminalView();  // 80 x 25, like the text screen
    TerminalView(const TerminalView&) = delete;
    TerminalView& operator=(const TerminalView&) = delete;
    ~TerminalView();

    // The program's output.
    void feed(std::string_view bytes);
    // A key byte as the keyboard delivers it (CP437), and an extended key by its scan code; what
    // the terminal sends for them is appended to pendingInput(). Unknown scan codes send nothing.
    void typeByte(uint8_t byte);
    void typeExtended(uint8_t scanCode, uint8_t shiftState);
    std::string& pendingInput() { return input_; }

    // Every cell and the cursor (moved off the screen while the program hides it).
    void draw(TextScreen& text) const;
    // The bells the program rang since the last call.
    int takeBells() { return std::exchange(screenState_.bells, 0); }

    // What the emulator reports about the screen besides its cells.
    struct ScreenState {
        bool cursorVisible = true;
        int bells = 0;
    };

  private:
    VTerm* vterm_;
    VTermScreen* screen_;
    std::string input_;
    ScreenState screenState_;
};

}  // namespace ixoral::platform
