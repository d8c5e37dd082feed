// The PC the program runs on: the EGA with its display memory, the text screen and the video
// BIOS, the keyboard, the processor, the files and the speaker, shown and fed by a Host.
#pragma once

#include <cstdint>

#include "platform/bios/font.h"
#include "platform/bios/text_screen.h"
#include "platform/bios/video_bios.h"
#include "platform/cpu/cpu.h"
#include "platform/ega/ega.h"
#include "platform/ega/retrace_clock.h"
#include "platform/files/file_system.h"
#include "platform/host/activity.h"
#include "platform/host/host.h"
#include "platform/keyboard/keyboard.h"

namespace ixoral::platform {

class Machine {
  public:
    // The host and the clock must outlive the machine.
    Machine(Host& host, RetraceClock& clock, Font font, CpuModel cpuModel);
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    Host& host() { return host_; }
    Ega& ega() { return ega_; }
    const Ega& ega() const { return ega_; }
    TextScreen& text() { return text_; }
    const TextScreen& text() const { return text_; }
    VideoBios& bios() { return bios_; }
    const VideoBios& bios() const { return bios_; }
    Keyboard& keyboard() { return keyboard_; }
    Cpu& cpu() { return cpu_; }
    FileSystem& files() { return files_; }
    const Font& font() const { return font_; }

    // The console bell: every error message is preceded by one.
    void beep() { host_.beep(); }

    // What the program posts of what it is doing, for the host.
    Activity& activity() { return activity_; }
    const Activity& activity() const { return activity_; }

  private:
    Host& host_;
    Font font_;
    Ega ega_;
    TextScreen text_;
    VideoBios bios_;
    Keyboard keyboard_;
    Cpu cpu_;
    FileSystem files_{NameSpelling::CodePage437};  // the program's names are its code page's
    Activity activity_;
};

}  // namespace ixoral::platform
