// loadScreenFile: the file's bytes, then the header into FractalState, the palette, and the
// picture decoded straight into the visible page, so that it builds up on the screen row by row.
#include <memory>
#include <string>
#include <vector>

#include "draw/ega_screen.h"
#include "model/routine_selection.h"
#include "screen_file/drawing_state_guard.h"
#include "screen_file/screen_file.h"
#include "screen_file/screen_file_bytes.h"
#include "screen_file/screen_file_codec.h"

namespace ixoral {

namespace {

using namespace screen_file;

// The visible page as the decoder's sink: each plane's bytes of a row through Map Mask with that
// plane alone enabled, in write mode 0 with replace, no Set/Reset and Bit Mask FFh, so that they
// reach the plane unchanged.
class VisiblePage final : public PictureSink {
  public:
    explicit VisiblePage(platform::Ega& ega) : ega_(ega) {
        ega_.outb(platform::port::kSequencerIndex, platform::seq::kMapMask);
    }
    void storeRow(int row, std::span<const uint8_t, kRowBytes> bytes) override {
        for (int plane = 0; plane < platform::Ega::kPlanes; ++plane) {
            ega_.outb(platform::port::kSequencerData, static_cast<uint8_t>(1 << plane));
            ega_.writeBytes(
                static_cast<uint16_t>(row * kPlaneRowBytes),
                bytes.subspan(static_cast<size_t>(plane * kPlaneRowBytes), kPlaneRowBytes));
        }
    }

    // The rows lie one after the other in each plane.
    void fillRows(int row, int count, uint8_t value) override {
        for (int plane = 0; plane < platform::Ega::kPlanes; ++plane) {
            ega_.outb(platform::port::kSequencerData, static_cast<uint8_t>(1 << plane));
            ega_.writeRun(static_cast<uint16_t>(row * kPlaneRowBytes),
                          static_cast<uint16_t>(count * kPlaneRowBytes), value);
        }
    }

  private:
    platform::Ega& ega_;
};

}  // namespace

void selectRoutines(const FractalState& state, RunSettings& settings) {
    const auto choice = routinesForReader(state.fractalType, state.colorMethod, settings.useFloat,
                                          settings.cpuIs386);
    if (choice) {
        applyRoutines(settings, state.fractalType, *choice);
    }
}

LoadResult loadScreenFile(Screen& screen, platform::FileSystem& files, FractalState& state,
                          RunSettings& settings, const std::string& path, DeepAddition* addition) {
    std::unique_ptr<platform::File> file = files.open(path, platform::FileMode::Read);
    if (!file) {
        return LoadResult::NotOpened;
    }
    const std::vector<uint8_t> bytes = readScreenFileBytes(*file);
    if (decodeHeader(bytes, state) != HeaderStatus::Complete) {
        file->close();
        return LoadResult::NotScreenFile;
    }
    for (int16_t i = 0; i < 16; ++i) {
        setPaletteRegister(screen, i, state.palette[i]);
    }
    selectRoutines(state, settings);

    platform::Ega& ega = screen.ega;
    DrawingStateGuard drawingState(ega);
    ega.set(platform::gc::DataRotate{});
    ega.set(platform::gc::EnableSetReset{0x00});
    ega.set(platform::gc::BitMask{0xFF});
    VisiblePage page(ega);
    const size_t taken = decodePicture(std::span(bytes).subspan(kHeaderBytes), page);
    drawingState.restoreAfterLoad();
    if (addition != nullptr) {
        *addition = readDeepAddition(bytesAfterPicture(bytes, taken), state);
    }

    backupScreenRect(screen, 0, 0, 639, 349);
    return file->close() ? LoadResult::Read : LoadResult::CloseFailed;
}

}  // namespace ixoral
