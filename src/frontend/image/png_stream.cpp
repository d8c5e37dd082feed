// The row-by-row writer through libpng. libpng reports errors by longjmp: every function that
// calls into it sets the jump target first and holds no object with a destructor across the
// calls, so the jump leaves nothing behind.
#include "frontend/image/png_stream.h"

#include <png.h>

#include <csetjmp>
#include <vector>

#include "frontend/image/replacement_file.h"

namespace ixoral::image {

// What one open image needs. libpng holds a pointer to message for its error handler, so this
// object must stay at one address and outlive the png struct.
struct PngStream::Png {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ReplacementFile out;
    char message[256] = {};
};

namespace {

// libpng requires its error handler not to return, so this stores the text and jumps to the setjmp
// of the helper now running; text beyond 255 characters is cut off.
void onError(png_structp png, png_const_charp message) {
    auto* state = static_cast<char*>(png_get_error_ptr(png));
    std::snprintf(state, 256, "%s", message);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// The header and the palette; false (with the message set) when libpng refused.
bool startImage(png_structp png, png_infop info, FILE* file, int width, int height,
                const png_color* palette, int colors) {
    // setjmp returns 0 when it is set and 1 when onError jumps back here, which turns the error
    // into a plain false.
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_init_io(png, file);
    // By default libpng refuses more than 1,000,000 pixels a side; this raises the limit to the
    // largest 31-bit size.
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
    // Sub stores each byte's difference from the pixel to its left, which suits RGB values but not
    // packed indices.
    png_set_filter(png, 0, indexed ? PNG_FILTER_NONE : PNG_FILTER_SUB);
    png_write_info(png, info);
    if (indexed) {
        // Lets callers pass one index a byte; libpng packs two into each byte, so a row of 640
        // pixels becomes 320 bytes.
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
    png_.reset();  // the temporary file with it
}

std::string PngStream::open(const std::string& path, int width, int height,
                            std::span<const platform::Rgb> palette) {
    discard();
    if (width <= 0 || height <= 0 || palette.size() > 16) {
        return "cannot write " + path + ": the image is empty or malformed";
    }
    path_ = path;
    png_ = std::make_unique<Png>();
    if (std::string error = png_->out.open(path); !error.empty()) {
        png_.reset();
        return error;
    }
    png_->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, png_->message, onError, onWarning);
    png_->info = png_->png != nullptr ? png_create_info_struct(png_->png) : nullptr;
    // info is null if either struct could not be created, so one test covers both.
    if (png_->info == nullptr) {
        discard();
        return "cannot write " + path + ": out of memory";
    }
    // Kept in this function and not in startImage: a jump ends inside startImage, so this vector
    // is still destroyed normally.
    std::vector<png_color> colors;
    for (const platform::Rgb& c : palette) {
        colors.push_back(png_color{c.r, c.g, c.b});
    }
    if (!startImage(png_->png, png_->info, png_->out.file(), width, height, colors.data(),
                    static_cast<int>(colors.size()))) {
        // The message is copied first because discard() frees the buffer it lies in.
        const std::string error = "cannot write " + path + ": " + png_->message;
        discard();
        return error;
    }
    return {};
}

std::string PngStream::writeRow(const uint8_t* row) {
    if (!png_) {
        return "cannot write " + path_ + ": the image is not open";
    }
    if (!putRow(png_->png, row)) {
        const std::string error = "cannot write " + path_ + ": " + png_->message;
        discard();
        return error;
    }
    if (std::ferror(png_->out.file()) != 0) {
        // Built before discard(), whose file calls could overwrite errno.
        const std::string error = systemError("cannot write", path_);
        discard();
        return error;
    }
    return {};
}

std::string PngStream::finish() {
    if (!png_) {
        return "cannot write " + path_ + ": the image is not open";
    }
    if (!endImage(png_->png, png_->info)) {
        const std::string error = "cannot write " + path_ + ": " + png_->message;
        discard();
        return error;
    }
    const std::string error = png_->out.commit();
    // Released whether or not the commit succeeded, so a further writeRow() or finish() reports
    // that the image is not open.
    png_destroy_write_struct(&png_->png, &png_->info);
    png_.reset();
    return error;
}

}  // namespace ixoral::image
