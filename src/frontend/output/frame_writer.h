// What every output format is written through: pictures handed on row by row from the top, one
// picture (a PNG image) or many (the frames of a movie), of one shape. The rows are RGB (three
// bytes a pixel) or, for a shape with a palette, one colour index a byte into it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "frontend/image/pixel_aspect.h"
#include "platform/files/file_system.h"
#include "platform/machine/scanout.h"

namespace ixoral::output {

struct PictureShape {
    int32_t width = 0;
    int32_t height = 0;
    // Empty: RGB rows; else the rows are indices into these colours (at most 16).
    std::vector<platform::Rgb> palette;
    // Square pixels (a movie's frames of square pixels at any size); otherwise the frame covers
    // the 4:3 display, its pixels of the display's shape at this size.
    bool squarePixels = false;

    image::PixelAspect pixelAspect() const {
        return squarePixels ? image::PixelAspect{} : image::displayPixelAspect(width, height);
    }
    size_t rowBytes() const { return static_cast<size_t>(width) * (palette.empty() ? 3 : 1); }
};

// The settings of a moving output; a still output has no use for them.
struct MovieSettings {
    int fps = 60;
    // On the format's own scale (OutputFormat::quality).
    int quality = 0;
};

class FrameWriter {
  public:
    virtual ~FrameWriter() = default;

    // The next row of the picture being written, rowBytes() bytes. The empty string, or what
    // went wrong (the output is then to be abandoned).
    [[nodiscard]] virtual std::string writeRow(std::span<const uint8_t> row) = 0;
    // After a picture's last row.
    [[nodiscard]] virtual std::string endFrame() = 0;
    // After the last picture: everything the format puts after it is in the output. A movie
    // leaves out a frame begun and not ended. A writer that owns its files has put them in
    // place; the others leave the file for its owner to commit.
    [[nodiscard]] virtual std::string finish() = 0;
};

}  // namespace ixoral::output
