// The start-up steps: the user's screen kept for the exit, the banner and the video set-up, and
// the processor test.
#include <algorithm>
#include <array>
#include <string_view>

#include "draw/ega_screen.h"
#include "program/program.h"
#include "ui/text_ui.h"

namespace ixoral {

namespace {

constexpr size_t kBannerLine2Length = 15;
constexpr size_t kBannerLine3Length = 42;

constexpr std::string_view kBannerSubtitle = "EGA fractal art";
// The four kinds of picture, as the third banner row lists them.
constexpr std::array<std::string_view, 4> kBannerKinds = {"Mandelbrot", "Julia", "Dragonland",
                                                          "dragons"};

// Copies `text` into a line of `length` blanks, cut at the line's end.
void putInto(std::string& line, size_t length, std::string_view text) {
    line.assign(length, ' ');
    std::copy_n(text.begin(), std::min(length, text.size()), line.begin());
}

void composeBanner(LifecycleState& lifecycle) {
    putInto(lifecycle.bannerLine2, kBannerLine2Length, kBannerSubtitle);
    std::string kinds;
    for (size_t i = 0; i < kBannerKinds.size(); ++i) {
        if (i > 0) {
            kinds += i + 1 == kBannerKinds.size() ? " and " : ", ";
        }
        kinds += kBannerKinds[i];
    }
    kinds += '.';
    putInto(lifecycle.bannerLine3, kBannerLine3Length, kinds);
}

}  // namespace

void initVideo(App& app) {
    composeBanner(app.lifecycle);
    app.machine.bios().setMode(static_cast<uint8_t>(platform::VideoMode::Text));
    app.state.palette = defaultPalette;
    loadPaletteRegisters(app, defaultPalette);
}

bool detectCpu386(App& app) {
    platform::Cpu& cpu = app.machine.cpu();
    const uint16_t savedFlags = cpu.flags();
    bool result = true;
    if ((cpu.loadAndReadFlags(0x0000) & 0x8000) != 0) {
        result = false;  // bits 12 to 15 stuck at 1: an 8086/8088
    } else if ((cpu.loadAndReadFlags(0x7000) & 0x7000) == 0) {
        result = false;  // bits 12 to 14 stuck at 0: a 286 in real mode
    }
    cpu.setFlags(savedFlags);
    return result;
}

}  // namespace ixoral
