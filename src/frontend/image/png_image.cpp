// PNG writing and reading through libpng's simplified interface (which reports errors as values,
// so no longjmp crosses C++ frames), and the box filter for the 4:3 stretch.
#include "frontend/image/png_image.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace ixoral::image {

namespace {

std::string systemError(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

}  // namespace

std::string writePng(const platform::RgbImage& image, const std::string& path) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * image.height * 3) {
        return "cannot write " + path + ": the image is empty or malformed";
    }
    // A temporary file beside the target, renamed over it once it is complete.
    std::vector<char> temporary(path.begin(), path.end());
    const std::string suffix = ".partial-XXXXXX";
    temporary.insert(temporary.end(), suffix.begin(), suffix.end());
    temporary.push_back('\0');
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        return systemError("cannot create", path);
    }
    const std::string temporaryPath(temporary.data());
    ::fchmod(fd, 0644);  // mkstemp creates the file for its owner alone
    FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) {
        const std::string error = systemError("cannot write", path);
        ::close(fd);
        std::remove(temporaryPath.c_str());
        return error;
    }

    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    std::string error;
    if (png_image_write_to_stdio(&png, file, 0, image.pixels.data(), 0, nullptr) == 0) {
        error = "cannot write " + path + ": " + png.message;
    }
    png_image_free(&png);
    if (std::fflush(file) != 0 && error.empty()) {
        error = systemError("cannot write", path);
    }
    if (std::fclose(file) != 0 && error.empty()) {
        error = systemError("cannot write", path);
    }
    if (error.empty() && std::rename(temporaryPath.c_str(), path.c_str()) != 0) {
        error = systemError("cannot write", path);
    }
    if (!error.empty()) {
        std::remove(temporaryPath.c_str());
    }
    return error;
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

platform::RgbImage stretchToFourThirds(const platform::RgbImage& frame) {
    const int height = frame.width * 3 / 4;
    platform::RgbImage out(frame.width, height);
    if (frame.height <= 0 || height <= 0) {
        return out;
    }
    // In units of 1/(height * frame.height) of the picture: input row i covers
    // [i * height, (i + 1) * height), output row j covers [j * frame.height, (j + 1) *
    // frame.height).
    const long inSpan = height;
    const long outSpan = frame.height;
    const size_t rowBytes = static_cast<size_t>(frame.width) * 3;
    std::vector<long> sums(rowBytes);
    for (int j = 0; j < height; ++j) {
        const long outStart = j * outSpan;
        const long outEnd = outStart + outSpan;
        std::fill(sums.begin(), sums.end(), 0);
        for (long i = outStart / inSpan; i < frame.height && i * inSpan < outEnd; ++i) {
            const long weight = std::min(outEnd, (i + 1) * inSpan) - std::max(outStart, i * inSpan);
            const uint8_t* row = frame.pixels.data() + static_cast<size_t>(i) * rowBytes;
            for (size_t k = 0; k < rowBytes; ++k) {
                sums[k] += weight * row[k];
            }
        }
        uint8_t* target = out.pixels.data() + static_cast<size_t>(j) * rowBytes;
        for (size_t k = 0; k < rowBytes; ++k) {
            target[k] = static_cast<uint8_t>((sums[k] + outSpan / 2) / outSpan);
        }
    }
    return out;
}

std::string saveDisplayPng(const platform::Machine& machine, const std::string& path, bool raw) {
    const platform::RgbImage frame = platform::scanOut(machine, true);
    return writePng(raw ? frame : stretchToFourThirds(frame), path);
}

}  // namespace ixoral::image
