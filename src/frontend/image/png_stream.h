// A PNG image written row by row as the rows are finished, so that an image of any size needs
// the memory of one row: 8-bit RGB, or 4-bit indices into a palette of up to 16 colours. Its
// bytes go into a file, or into memory. Where the file goes, and how it takes its name, is the
// output's business.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "frontend/image/pixel_aspect.h"
#include "platform/files/file_system.h"
#include "platform/machine/scanout.h"

namespace ixoral::image {

class PngStream {
  public:
    PngStream();
    ~PngStream();
    PngStream(const PngStream&) = delete;
    PngStream& operator=(const PngStream&) = delete;

    // Starts the image in `file`: RGB rows of width x 3 bytes when `palette` is empty, else rows
    // of one index a byte into it; a pixel of the shape `pixel` (recorded in the file when it is
    // not square). Every call returns the empty string on success, otherwise why it failed (the
    // system's reason for a failed write).
    [[nodiscard]] std::string start(platform::File& file, int width, int height,
                                    std::span<const platform::Rgb> palette, PixelAspect pixel);
    // The same with the bytes appended to `bytes`.
    [[nodiscard]] std::string start(std::vector<uint8_t>& bytes, int width, int height,
                                    std::span<const platform::Rgb> palette, PixelAspect pixel);
    // The next row from the top.
    [[nodiscard]] std::string writeRow(const uint8_t* row);
    // After the last row: the image's end is in the file (the file is for its owner to commit).
    [[nodiscard]] std::string finish();

    // libpng's state, and where its bytes go.
    struct Png;

  private:
    std::string begin(int width, int height, std::span<const platform::Rgb> palette,
                      PixelAspect pixel);
    void discard();
    std::string failure(const std::string& libraryMessage);

    std::unique_ptr<Png> png_;
};

}  // namespace ixoral::image
