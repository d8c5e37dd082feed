// saveScreenFile: the header from FractalState, then the shadow page run-length coded, coded
// into memory first and then written in one pass.
//
// The save replaces the contents and keeps the file, as every output does (OutputFile): a failed
// save never destroys an existing picture or leaves a broken file under the user's name, and a
// name that leads to no plain file (a folder, a device, a FIFO, a loop of links) is not written,
// nor asked about.
#include <memory>
#include <string>

#include "draw/ega_screen.h"
#include "model/routine_selection.h"
#include "platform/files/output_file.h"
#include "screen_file/drawing_state_guard.h"
#include "screen_file/planar_pages.h"
#include "screen_file/screen_file.h"
#include "screen_file/screen_file_codec.h"
#include "screen_file/screen_file_header.h"

namespace ixoral {

namespace {

using platform::FileSystem;
using namespace screen_file;

// A name that can only denote a folder or nothing cannot be created as a file.
bool namesAFile(const std::string& path) {
    return !path.empty() && path.back() != '/';
}

// Copies the shadow page into `picture`, all four planes of a byte at once, and leaves the
// adapter as reading it byte by byte through Read Map Select in file order would: plane 3
// selected, the latches loaded from the last byte.
void readShadowPage(platform::Ega& ega, PlanarPicture& picture) {
    copyPage(ega, kShadowPageRow, picture);
    ega.set(platform::gc::ReadMapSelect{platform::Ega::kPlanes - 1});
    ega.read(static_cast<uint16_t>((kShadowPageRow + kRows) * kPlaneRowBytes - 1));
}

}  // namespace

SaveResult saveScreenFile(Screen& screen, FileSystem& files, FractalState& state,
                          const RunSettings& settings, const std::string& path,
                          const DeepView* deep) {
    platform::Ega& ega = screen.ega;
    DrawingStateGuard drawingState(ega);
    ega.set(platform::gc::BitMask{0xFF});
    ega.set(platform::gc::DataRotate{});
    ega.set(platform::gc::EnableSetReset{0x00});

    if (!namesAFile(path)) {
        return SaveResult::NotCreated;
    }
    if (settings.checkExisting && files.exists(path)) {
        // Only a file is worth the question whether to overwrite it: a name that leads to a
        // folder, a device, a FIFO or a socket is refused at once, with what it is.
        if (files.refuseNotAFile(path) != platform::NotAFile::None) {
            return SaveResult::NotCreated;
        }
        return SaveResult::Exists;
    }
    // A file the user may not replace stays as it is, as if it could not be opened for writing.
    platform::OutputFile out(files);
    if (!out.open(path)) {
        return SaveResult::NotCreated;
    }
    state.colorMethod = colorMethodCode(settings.colorFn);

    auto picture = std::make_unique<PlanarPicture>();
    readShadowPage(ega, *picture);
    drawingState.restoreAfterSave();
    const std::vector<uint8_t> bytes = encodeScreenFile(state, *picture, deep);
    if (out.file().write(bytes.data(), bytes.size()) != bytes.size()) {
        out.file().clearError();
        out.file().close();
        return SaveResult::WriteFailed;
    }
    return out.commit() ? SaveResult::Written : SaveResult::CloseFailed;
}

}  // namespace ixoral
