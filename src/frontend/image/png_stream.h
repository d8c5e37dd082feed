// A PNG file written row by row as the rows are finished, so that an image of any size needs the
// memory of one row: 8-bit RGB, or 4-bit indices into a palette of up to 16 colours.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>

#include "platform/machine/scanout.h"

namespace ixoral::image {

class PngStream {
  public:
    PngStream();
    ~PngStream();
    PngStream(const PngStream&) = delete;
    PngStream& operator=(const PngStream&) = delete;

    // Starts the file: RGB rows of width x 3 bytes when `palette` is empty, else rows of one
    // index a byte into it. The empty string on success, otherwise what went wrong. The image is
    // written beside `path` and renamed into place only by a successful finish().
    [[nodiscard]] std::string open(const std::string& path, int width, int height,
                                   std::span<const platform::Rgb> palette);
    // The next row from the top.
    [[nodiscard]] std::string writeRow(const uint8_t* row);
    // After the last row: completes the file and puts it in place.
    [[nodiscard]] std::string finish();

  private:
    struct Png;
    void discard();

    std::unique_ptr<Png> png_;
    std::string path_;
};

}  // namespace ixoral::image
