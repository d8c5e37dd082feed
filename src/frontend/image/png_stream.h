// A PNG image written row by row into an output as the rows are finished, so that an image of
// any size needs the memory of one row: 8-bit RGB, or 4-bit indices into a palette of up to 16
// colours. Where the image goes, and how it takes its name, is the output's business.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/files/file_system.h"
#include "platform/machine/scanout.h"

namespace ixoral::image {

class PngStream {
  public:
    PngStream();
    ~PngStream();
    PngStream(const PngStream&) = delete;
    PngStream& operator=(const PngStream&) = delete;

    // Starts the image in `file` (named `name` in the messages): RGB rows of width x 3 bytes
    // when `palette` is empty, else rows of one index a byte into it. The empty string on
    // success, otherwise what went wrong, with the system's reason.
    [[nodiscard]] std::string start(platform::File& file, const std::string& name, int width,
                                    int height, std::span<const platform::Rgb> palette);
    // The next row from the top.
    [[nodiscard]] std::string writeRow(const uint8_t* row);
    // After the last row: the image's end is in the file (the file is for its owner to commit).
    [[nodiscard]] std::string finish();

    // libpng's state, and the file its bytes go to.
    struct Png;

  private:
    void discard();
    std::string failure(const std::string& libraryMessage);

    std::unique_ptr<Png> png_;
    std::string name_;
};

}  // namespace ixoral::image
