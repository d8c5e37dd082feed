// The 8 x 14 character generator: the CP437 glyphs of the console font Uni2-VGA14 (Debian
// package console-setup-linux), found through the font's Unicode table.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace ixoral::platform {

class Font {
  public:
    static constexpr int kWidth = 8;
    static constexpr int kHeight = 14;
    using Glyph = std::array<uint8_t, kHeight>;  // one byte per pixel row, bit 7 leftmost

    static constexpr const char* kDefaultPath = "/usr/share/consolefonts/Uni2-VGA14.psf.gz";
    static constexpr const char* kPackage = "console-setup-linux";

    // Loads the font; throws FontError with a message naming the file and the package.
    static Font load(const std::string& path = kDefaultPath);

    // The glyph of a CP437 code; a code the font lacks shows as a box.
    const Glyph& glyph(uint8_t cp437) const { return glyphs_[cp437]; }

  private:
    std::array<Glyph, 256> glyphs_{};
};

class FontError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace ixoral::platform
