/*
 * Turns rows into PNG files in two ways behind the one writer interface. The single-picture writer
 * encodes into a file that its owner has opened and will commit, while the folder writer opens,
 * encodes and commits a file of its own for each frame. Both hand the rows to a PNG stream that
 * must be started first and finished last. Failures travel back as strings naming the output, the
 * empty string meaning success.
 */
#include "frontend/output/png_writer.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "frontend/image/image_output.h"
#include "frontend/image/pixel_aspect.h"
#include "frontend/image/png_stream.h"
#include "platform/files/output_file.h"
#include "platform/host/events.h"

namespace ixoral::output {

namespace {

// "cannot write NAME: REASON" for a failure of the PNG writer, or nothing.
std::string failed(const std::string& name, const std::string& reason) {
    return reason.empty() ? reason : "cannot write " + name + ": " + reason;
}

// A PNG of a picture: the shape of its pixels recorded in the file.
std::string startPng(image::PngStream& png, platform::File& file, const PictureShape& shape) {
    return png.start(file, shape.width, shape.height, shape.palette, shape.pixelAspect());
}

class PngWriter final : public FrameWriter {
  public:
    std::string start(platform::File& file, const std::string& name, const PictureShape& shape) {
        name_ = name;
        return failed(name_, startPng(png_, file, shape));
    }
    std::string writeRow(std::span<const uint8_t> row) override {
        return failed(name_, png_.writeRow(row.data()));
    }
    // Lets the first picture pass and refuses a second; the image itself is closed by finish().
    std::string endFrame() override {
        ++frames_;
        return frames_ == 1 ? std::string() : name_ + ": a PNG image holds one picture";
    }
    std::string finish() override { return failed(name_, png_.finish()); }

  private:
    image::PngStream png_;
    std::string name_;
    int frames_ = 0;
};

class PngFolderWriter final : public FrameWriter {
  public:
    // The file system is kept by reference and must outlive the writer.
    explicit PngFolderWriter(const WriterTarget& target)
        : files_(target.files), shape_(target.shape) {
        folder_ = target.name;
    }

    std::string writeRow(std::span<const uint8_t> row) override {
        // The file is opened at a frame's first row rather than at the end of the frame before, so
        // a movie ended after frame 9 leaves no file begun for frame 10.
        if (!out_) {
            if (std::string error = startFrame(); !error.empty()) {
                return error;
            }
        }
        return failed(name_, png_->writeRow(row.data()));
    }

    std::string endFrame() override {
        std::string error =
            png_ ? failed(name_, png_->finish()) : "frame " + std::to_string(frame_) + " is empty";
        try {
            // Committed only once the stream has ended without error, so an incomplete PNG does
            // not take the place of an older file.
            if (error.empty() && !out_->commit()) {
                error = image::outputError(name_, files_);
            }
        } catch (const platform::DeviceErrorEvent& event) {
            error = image::deviceError(name_, event.error);
        }
        // The stream goes before the file it writes to. Both go after a failure too, so the next
        // row starts the next number.
        png_.reset();
        out_.reset();
        ++frame_;
        return error;
    }

    std::string finish() override {
        // A frame begun and not ended is dropped uncommitted; those ended are already in place.
        png_.reset();
        out_.reset();
        return {};
    }

  private:
    std::string startFrame() {
        name_ = (std::filesystem::path(folder_) / frameFileName(frame_)).string();
        out_.emplace(files_);
        try {
            if (!out_->open(name_)) {
                return image::outputError(name_, files_);
            }
        } catch (const platform::DeviceErrorEvent& event) {
            return image::deviceError(name_, event.error);
        }
        png_ = std::make_unique<image::PngStream>();
        return failed(name_, startPng(*png_, out_->file(), shape_));
    }

    platform::FileSystem& files_;
    PictureShape shape_;
    std::string folder_;
    std::string name_;
    int64_t frame_ = 0;
    std::optional<platform::OutputFile> out_;
    std::unique_ptr<image::PngStream> png_;
};

}  // namespace

std::unique_ptr<FrameWriter> openPngWriter(const WriterTarget& target, std::string& error) {
    auto writer = std::make_unique<PngWriter>();
    error = writer->start(*target.file, target.name, target.shape);
    if (!error.empty()) {
        return nullptr;
    }
    return writer;
}

std::unique_ptr<FrameWriter> openPngFolderWriter(const WriterTarget& target, std::string& error) {
    std::error_code failure;
    std::filesystem::create_directories(target.name, failure);
    // The error code decides, not the returned bool, which is also false when the folder already
    // exists.
    if (failure) {
        error = "cannot make the folder " + target.name + ": " + failure.message();
        return nullptr;
    }
    return std::make_unique<PngFolderWriter>(target);
}

std::string frameFileName(int64_t frame) {
    std::array<char, 32> name{};
    // Six digits are the least width: 42 gives frame-000042.png, and 1000000 takes seven.
    std::snprintf(name.data(), name.size(), "frame-%06lld.png", static_cast<long long>(frame));
    return name.data();
}

}  // namespace ixoral::output
