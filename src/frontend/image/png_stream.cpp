// The row-by-row writer through libpng. libpng reports errors by longjmp: every function that
// calls into it sets the jump target first and holds no object with a destructor across the
// calls, so the jump leaves nothing behind. Its bytes go to a platform::File or into memory
// through a write function that catches what the file throws (a device error), or a failed
// allocation, before libpng's frames.
#include "frontend/image/png_stream.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/host/events.h"

namespace ixoral::image {

struct PngStream::Png {
    png_structp png = nullptr;
    png_infop info = nullptr;
    platform::File* file = nullptr;         // where the bytes go: a file,
    std::vector<uint8_t>* bytes = nullptr;  // or memory
    int fileError = 0;                      // the errno of the first write that failed
    char message[256] = {};
};

namespace {

void onError(png_structp png, png_const_charp message) {
    auto* state = static_cast<PngStream::Png*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", message);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// The file's write, as a result: 0 when every byte was taken, else the errno.
int put(platform::File& file, const uint8_t* data, size_t size) noexcept {
    try {
        if (file.write(data, size) == size) {
            return 0;
        }
        file.clearError();
        return file.lastError() != 0 ? file.lastError() : EIO;
    } catch (const platform::DeviceErrorEvent& event) {
        return event.error;
    } catch (...) {
        return ENOMEM;
    }
}

int put(std::vector<uint8_t>& bytes, const uint8_t* data, size_t size) noexcept {
    try {
        bytes.insert(bytes.end(), data, data + size);
        return 0;
    } catch (...) {
        return ENOMEM;
    }
}

void onWrite(png_structp png, png_bytep data, size_t size) {
    auto* state = static_cast<PngStream::Png*>(png_get_io_ptr(png));
    int error = state->fileError;
    if (error == 0) {
        error = state->bytes != nullptr ? put(*state->bytes, data, size)
                                        : put(*state->file, data, size);
    }
    if (error != 0) {
        state->fileError = error;
        png_error(png, "write error");
    }
}

void onFlush(png_structp) {}

// The header, the palette and the pixel's shape; false (with the message set) when libpng
// refused.
bool startImage(png_structp png, png_infop info, PngStream::Png* state, int width, int height,
                const png_color* palette, int colors, PixelAspect pixel) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_write_fn(png, state, onWrite, onFlush);
    png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
    const bool indexed = colors > 0;
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                 indexed ? 4 : 8, indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (indexed) {
        png_set_PLTE(png, info, palette, colors);
    }
    // Pixels per unit of no stated length: across and down in the inverse ratio of the pixel's
    // width to its height.
    if (!pixel.square() && pixel.width <= PNG_UINT_31_MAX && pixel.height <= PNG_UINT_31_MAX) {
        png_set_pHYs(png, info, pixel.height, pixel.width, PNG_RESOLUTION_UNKNOWN);
    }
    // zlib's default level, and of the filters the one that packs the rows best: as they are
    // for indices, each byte less its left neighbour for colours. On a poster the compression
    // takes its turns while the workers compute the next rows; it costs a few per cent of the
    // time for files a third smaller than the fastest level's.
    png_set_compression_level(png, 6);
    png_set_filter(png, 0, indexed ? PNG_FILTER_NONE : PNG_FILTER_SUB);
    png_write_info(png, info);
    if (indexed) {
        png_set_packing(png);
    }
    return true;
}

bool putRow(png_structp png, const uint8_t* row) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_write_row(png, row);
    return true;
}

bool endImage(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_write_end(png, info);
    return true;
}

}  // namespace

// Defined here, where Png is complete, because unique_ptr must be able to destroy it.
PngStream::PngStream() = default;

PngStream::~PngStream() {
    discard();
}

void PngStream::discard() {
    if (!png_) {
        return;
    }
    png_destroy_write_struct(&png_->png, &png_->info);
    png_.reset();
}

std::string PngStream::failure(const std::string& libraryMessage) {
    const int error = png_ ? png_->fileError : 0;
    std::string reason = error != 0 ? std::string(std::strerror(error)) : libraryMessage;
    discard();
    return reason;
}

std::string PngStream::start(platform::File& file, int width, int height,
                             std::span<const platform::Rgb> palette, PixelAspect pixel) {
    discard();
    png_ = std::make_unique<Png>();
    png_->file = &file;
    return begin(width, height, palette, pixel);
}

std::string PngStream::start(std::vector<uint8_t>& bytes, int width, int height,
                             std::span<const platform::Rgb> palette, PixelAspect pixel) {
    discard();
    png_ = std::make_unique<Png>();
    png_->bytes = &bytes;
    return begin(width, height, palette, pixel);
}

std::string PngStream::begin(int width, int height, std::span<const platform::Rgb> palette,
                             PixelAspect pixel) {
    if (width <= 0 || height <= 0 || palette.size() > 16) {
        discard();
        return "the image is empty or malformed";
    }
    png_->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, png_.get(), onError, onWarning);
    png_->info = png_->png != nullptr ? png_create_info_struct(png_->png) : nullptr;
    if (png_->info == nullptr) {
        return failure("out of memory");
    }
    std::vector<png_color> colors;
    for (const platform::Rgb& c : palette) {
        colors.push_back(png_color{c.r, c.g, c.b});
    }
    if (!startImage(png_->png, png_->info, png_.get(), width, height, colors.data(),
                    static_cast<int>(colors.size()), pixel)) {
        return failure(png_->message);
    }
    return {};
}

std::string PngStream::writeRow(const uint8_t* row) {
    if (!png_) {
        return "the image is not open";
    }
    if (!putRow(png_->png, row)) {
        return failure(png_->message);
    }
    return {};
}

std::string PngStream::finish() {
    if (!png_) {
        return "the image is not open";
    }
    if (!endImage(png_->png, png_->info)) {
        return failure(png_->message);
    }
    discard();
    return {};
}

}  // namespace ixoral::image
