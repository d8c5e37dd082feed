// The row-by-row writer through libpng. libpng reports errors by longjmp: every function that
// calls into it sets the jump target first and holds no object with a destructor across the
// calls, so the jump leaves nothing behind. Its bytes go to a platform::File through a write
// function that catches what the file throws (a device error) before libpng's frames.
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
    platform::File* file = nullptr;
    int fileError = 0;  // the errno of the first write that failed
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

void onWrite(png_structp png, png_bytep data, size_t size) {
    auto* state = static_cast<PngStream::Png*>(png_get_io_ptr(png));
    const int error = state->fileError == 0 ? put(*state->file, data, size) : state->fileError;
    if (error != 0) {
        state->fileError = error;
        png_error(png, "write error");
    }
}

void onFlush(png_structp) {}

// The header and the palette; false (with the message set) when libpng refused.
bool startImage(png_structp png, png_infop info, PngStream::Png* state, int width, int height,
                const png_color* palette, int colors) {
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
    // Fast compression: the rows are written as fast as all cores compute them.
    png_set_compression_level(png, 1);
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
    std::string text = "cannot write " + name_ + ": " +
                       (error != 0 ? std::string(std::strerror(error)) : libraryMessage);
    discard();
    return text;
}

std::string PngStream::start(platform::File& file, const std::string& name, int width, int height,
                             std::span<const platform::Rgb> palette) {
    discard();
    name_ = name;
    if (width <= 0 || height <= 0 || palette.size() > 16) {
        return "cannot write " + name + ": the image is empty or malformed";
    }
    png_ = std::make_unique<Png>();
    png_->file = &file;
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
                    static_cast<int>(colors.size()))) {
        return failure(png_->message);
    }
    return {};
}

std::string PngStream::writeRow(const uint8_t* row) {
    if (!png_) {
        return "cannot write " + name_ + ": the image is not open";
    }
    if (!putRow(png_->png, row)) {
        return failure(png_->message);
    }
    return {};
}

std::string PngStream::finish() {
    if (!png_) {
        return "cannot write " + name_ + ": the image is not open";
    }
    if (!endImage(png_->png, png_->info)) {
        return failure(png_->message);
    }
    discard();
    return {};
}

}  // namespace ixoral::image
