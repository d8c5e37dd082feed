// PNG files of what the machine shows: for people looking at a test's result, for screenshots
// and for the pictures of the documentation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/image/pixel_aspect.h"
#include "platform/machine/scanout.h"

namespace ixoral::platform {
class FileSystem;
class Machine;
}  // namespace ixoral::platform

namespace ixoral::image {

// The image as the bytes of an 8-bit RGB PNG file, its pixels of the shape `pixel`; empty (with
// `error` set) when it cannot be.
std::vector<uint8_t> encodePng(const platform::RgbImage& image, std::string& error,
                               PixelAspect pixel = {});

// Writes the image as an 8-bit RGB PNG file, the way every output replaces a file
// (platform::OutputFile). Returns the empty string on success, otherwise what went wrong; the
// file is then left as it was. Names are those of `files` (the host's without it).
[[nodiscard]] std::string writePng(const platform::RgbImage& image, const std::string& path,
                                   platform::FileSystem& files, PixelAspect pixel = {});
[[nodiscard]] std::string writePng(const platform::RgbImage& image, const std::string& path);

// Reads an 8-bit RGB PNG file; the empty string on success, otherwise what went wrong.
[[nodiscard]] std::string readPng(const std::string& path, platform::RgbImage& image);

// The image as a 4:3 monitor shows it: the height stretched to three quarters of the width
// (640 x 350 becomes 640 x 480), each new row the area-weighted average of the rows it covers.
platform::RgbImage stretchToFourThirds(const platform::RgbImage& frame);

// The image resampled to width x height with a box filter: each new pixel the area-weighted
// average of the pixels it covers (a pixel repeated where it grows). Sizes kept give the image
// itself.
platform::RgbImage resizeImage(const platform::RgbImage& image, int width, int height);

// Writes what the display shows now (the cursor drawn where it is visible): at 4:3, or as the
// 640 x 350 frame itself when `raw`, its pixels marked as the display's 35:48.
[[nodiscard]] std::string saveDisplayPng(const platform::Machine& machine, const std::string& path,
                                         bool raw, platform::FileSystem& files);
[[nodiscard]] std::string saveDisplayPng(const platform::Machine& machine, const std::string& path,
                                         bool raw);

}  // namespace ixoral::image
