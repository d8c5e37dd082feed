// PNG files written through the row-by-row writer and read through libpng's simplified
// interface (which reports errors as values, so no longjmp crosses C++ frames), and the box
// filter for the 4:3 stretch and for thumbnails.
#include "frontend/image/png_image.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "frontend/image/image_output.h"
#include "frontend/image/png_stream.h"
#include "platform/files/file_system.h"

namespace ixoral::image {

std::vector<uint8_t> encodePng(const platform::RgbImage& image, std::string& error,
                               PixelAspect pixel) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * image.height * 3) {
        error = "the image is empty or malformed";
        return {};
    }
    std::vector<uint8_t> bytes;
    PngStream png;
    error = png.start(bytes, image.width, image.height, {}, pixel);
    const size_t rowBytes = static_cast<size_t>(image.width) * 3;
    for (int y = 0; y < image.height && error.empty(); ++y) {
        error = png.writeRow(image.pixels.data() + rowBytes * static_cast<size_t>(y));
    }
    if (error.empty()) {
        error = png.finish();
    }
    if (!error.empty()) {
        bytes.clear();
    }
    return bytes;
}

std::string writePng(const platform::RgbImage& image, const std::string& path,
                     platform::FileSystem& files, PixelAspect pixel) {
    std::string error;
    const std::vector<uint8_t> bytes = encodePng(image, error, pixel);
    if (bytes.empty()) {
        return "cannot write " + path + ": " + error;
    }
    return writeOutput(files, path, bytes);
}

std::string writePng(const platform::RgbImage& image, const std::string& path) {
    platform::FileSystem files;
    return writePng(image, path, files);
}

std::string readPng(const std::string& path, platform::RgbImage& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
        const std::string error = "cannot read " + path + ": " + png.message;
        png_image_free(&png);
        return error;
    }
    png.format = PNG_FORMAT_RGB;
    platform::RgbImage result(static_cast<int>(png.width), static_cast<int>(png.height));
    if (png_image_finish_read(&png, nullptr, result.pixels.data(), 0, nullptr) == 0) {
        const std::string error = "cannot read " + path + ": " + png.message;
        png_image_free(&png);
        return error;
    }
    image = std::move(result);
    return {};
}

namespace {

// The box filter along one axis, from `inCount` samples at `in` into `outCount` samples at
// `out`: samples lie `stride` bytes apart, each `lanes` bytes filtered side by side. In units of
// 1/(inCount * outCount) of the length, input sample i covers [i * outCount, (i + 1) *
// outCount) and output sample j covers [j * inCount, (j + 1) * inCount); each output is the
// area-weighted average of the inputs it covers.
void boxFilter(const uint8_t* in, long inCount, uint8_t* out, long outCount, size_t stride,
               size_t lanes, std::vector<long>& sums) {
    sums.resize(lanes);
    for (long j = 0; j < outCount; ++j) {
        const long outStart = j * inCount;
        const long outEnd = outStart + inCount;
        std::fill(sums.begin(), sums.end(), 0);
        for (long i = outStart / outCount; i < inCount && i * outCount < outEnd; ++i) {
            const long weight =
                std::min(outEnd, (i + 1) * outCount) - std::max(outStart, i * outCount);
            const uint8_t* source = in + static_cast<size_t>(i) * stride;
            for (size_t k = 0; k < lanes; ++k) {
                sums[k] += weight * source[k];
            }
        }
        uint8_t* target = out + static_cast<size_t>(j) * stride;
        for (size_t k = 0; k < lanes; ++k) {
            target[k] = static_cast<uint8_t>((sums[k] + inCount / 2) / inCount);
        }
    }
}

}  // namespace

platform::RgbImage resizeImage(const platform::RgbImage& image, int width, int height) {
    if (image.width <= 0 || image.height <= 0 || width <= 0 || height <= 0) {
        return platform::RgbImage(std::max(width, 0), std::max(height, 0));
    }
    std::vector<long> sums;
    // Across first, pixel by pixel of each row; then down, row by row.
    platform::RgbImage across(width, image.height);
    for (int y = 0; y < image.height; ++y) {
        for (int c = 0; c < 3; ++c) {
            const size_t in = static_cast<size_t>(y) * image.width * 3 + c;
            const size_t out = static_cast<size_t>(y) * width * 3 + c;
            boxFilter(image.pixels.data() + in, image.width, across.pixels.data() + out, width, 3,
                      1, sums);
        }
    }
    platform::RgbImage result(width, height);
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    boxFilter(across.pixels.data(), image.height, result.pixels.data(), height, rowBytes, rowBytes,
              sums);
    return result;
}

platform::RgbImage stretchToFourThirds(const platform::RgbImage& frame) {
    return resizeImage(frame, frame.width, frame.width * 3 / 4);
}

std::string saveDisplayPng(const platform::Machine& machine, const std::string& path, bool raw,
                           platform::FileSystem& files) {
    const platform::RgbImage frame = platform::scanOut(machine, true);
    if (raw) {
        return writePng(frame, path, files, displayPixelAspect(frame.width, frame.height));
    }
    return writePng(stretchToFourThirds(frame), path, files);
}

std::string saveDisplayPng(const platform::Machine& machine, const std::string& path, bool raw) {
    platform::FileSystem files;
    return saveDisplayPng(machine, path, raw, files);
}

}  // namespace ixoral::image
