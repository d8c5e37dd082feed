// saveScreenFile: the header from FractalState, then the shadow page run-length coded.
//
// The file is written under a temporary name in the same folder and renamed over the name only
// once it is complete and on the disk, so a failed save never destroys an existing picture or
// leaves a broken file under the user's name.
#include <memory>
#include <string>

#include "files/drawing_state_guard.h"
#include "files/screen_file.h"
#include "files/screen_file_codec.h"
#include "files/screen_file_header.h"
#include "platform/events.h"
#include "render/coloring.h"
#include "render/ega_screen.h"

namespace ixoral {

namespace {

using platform::File;
using platform::FileSystem;
using namespace screen_file;

// The temporary file of one save. It is removed unless it has become the saved file, also when
// a device error unwinds the save.
class TemporaryFile {
  public:
    TemporaryFile(FileSystem& files, std::string path) : files_(files), path_(std::move(path)) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (!path_.empty()) {
            try {
                files_.remove(path_);
            } catch (const platform::DeviceErrorEvent&) {
                // Already on the way to the recovery point; the first error is the one reported.
            }
        }
    }

    const std::string& path() const { return path_; }
    // Removes the file now (a device error here goes to the recovery point as usual).
    void discard() {
        const std::string path = std::move(path_);
        path_.clear();
        files_.remove(path);
    }
    // The file has been renamed: nothing is left to remove.
    void release() { path_.clear(); }

  private:
    FileSystem& files_;
    std::string path_;
};

// A name that can only denote a folder or nothing cannot be created as a file.
bool namesAFile(const std::string& path) {
    return !path.empty() && path.back() != '/';
}

// Copies the shadow page into `picture` through Read Map Select, row by row and plane by plane,
// one read a byte as the file orders them.
void readShadowPage(platform::Ega& ega, PlanarPicture& picture) {
    for (int row = 0; row < kRows; ++row) {
        const int rowStart = (kShadowPageRow + row) * kPlaneRowBytes;
        for (int plane = 0; plane < platform::Ega::kPlanes; ++plane) {
            ega.set(platform::gc::ReadMapSelect{static_cast<uint8_t>(plane)});
            uint8_t* bytes = picture.rowBytes(plane, row);
            for (int column = 0; column < kPlaneRowBytes; ++column) {
                bytes[column] = ega.read(static_cast<uint16_t>(rowStart + column));
            }
        }
    }
}

}  // namespace

int16_t saveScreenFile(App& app, const std::string& path) {
    platform::Ega& ega = app.machine.ega();
    FileSystem& files = app.machine.files();
    DrawingStateGuard drawingState(ega);
    ega.set(platform::gc::BitMask{0xFF});
    ega.set(platform::gc::DataRotate{});
    ega.set(platform::gc::EnableSetReset{0x00});

    if (app.settings.checkExisting && files.exists(path)) {
        return 4;
    }
    // A file the user may not replace stays as it is, as if it could not be opened for writing.
    if (!namesAFile(path) || (files.exists(path) && !files.writable(path))) {
        return 1;
    }

    TemporaryFile temporary(files, files.temporaryPathFor(path));
    std::unique_ptr<File> file = files.open(temporary.path(), platform::FileMode::Write);
    if (!file) {
        temporary.release();  // nothing was created
        return 1;
    }
    app.state.colorMethod = colorMethodCode(app.settings.colorFn);

    auto picture = std::make_unique<PlanarPicture>();
    readShadowPage(ega, *picture);
    drawingState.restoreAfterSave();
    const std::vector<uint8_t> bytes = encodeScreenFile(app.state, *picture);
    if (file->write(bytes.data(), bytes.size()) != bytes.size()) {
        file->clearError();
        file->close();
        temporary.discard();
        return 2;
    }

    const bool synced = file->sync();
    const bool closed = file->close();
    if (!synced || !closed || !files.rename(temporary.path(), path)) {
        temporary.discard();
        return 3;
    }
    temporary.release();
    return 0;
}

}  // namespace ixoral
