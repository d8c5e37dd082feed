// loadScreenFile: the header into FractalState, the palette, then the picture decoded straight
// into the visible page, so that it builds up on the screen as it is read.
#include <memory>
#include <string>

#include "files/drawing_state_guard.h"
#include "files/screen_file.h"
#include "files/screen_file_header.h"
#include "render/ega_screen.h"
#include "render/routine_selection.h"

namespace ixoral {

namespace {

using platform::File;
using namespace screen_file;

// Reads the fields in file order, each straight into the record as soon as it is complete.
// False at the first field the file cannot fill; the fields before it keep what was read.
bool readHeaderFields(File& file, FractalState& state) {
    Header header;
    auto* bytes = reinterpret_cast<uint8_t*>(&header);
    for (const HeaderField& field : headerFields) {
        if (file.read(bytes + field.offset, field.size) != field.size) {
            return false;
        }
        field.load(header, state);
    }
    return true;
}

// The next byte of the picture data; past the end of the file (or after a failed read) FFh,
// which is a run of 63 bytes FFh.
uint8_t nextByte(File& file) {
    const int c = file.getByte();
    return c < 0 ? 0xFF : static_cast<uint8_t>(c);
}

// Decodes 350 rows into the visible page through Map Mask. A run that carries past the fourth
// plane of a row is cut there: its remaining bytes are written with no plane enabled.
void readPicture(platform::Ega& ega, File& file) {
    ega.outb(platform::port::kSequencerIndex, platform::seq::kMapMask);
    for (int row = 0; row < kRows; ++row) {
        const int rowStart = row * kPlaneRowBytes;
        int position = rowStart;
        int plane = 0;
        const auto store = [&](uint8_t value) {
            ega.outb(platform::port::kSequencerData, static_cast<uint8_t>(1 << plane));
            ega.write(static_cast<uint16_t>(position), value);
            if (++position == rowStart + kPlaneRowBytes) {
                ++plane;
                position = rowStart;
            }
        };
        while (plane < platform::Ega::kPlanes) {
            const uint8_t c = nextByte(file);
            if ((c & kRunMark) == kRunMark) {
                const uint8_t value = nextByte(file);
                for (int n = c & kMaxRun; n > 0; --n) {
                    store(value);
                }
            } else {
                store(c);
            }
        }
    }
}

}  // namespace

void selectRoutines(App& app) {
    const auto choice = routinesForReader(app.state.fractalType, app.state.colorMethod,
                                          app.settings.useFloat, app.settings.cpuIs386);
    if (choice) {
        applyRoutines(app.settings, app.state.fractalType, *choice);
    }
}

int16_t loadScreenFile(App& app, const std::string& path) {
    std::unique_ptr<File> file = app.machine.files().open(path, platform::FileMode::Read);
    if (!file) {
        return 1;
    }
    std::array<uint8_t, 3> signature{};
    if (file->read(signature.data(), signature.size()) != signature.size() ||
        signature != kSignature || !readHeaderFields(*file, app.state)) {
        file->close();
        return 2;
    }
    for (int16_t i = 0; i < 16; ++i) {
        setPaletteRegister(app, i, app.state.palette[i]);
    }
    selectRoutines(app);

    platform::Ega& ega = app.machine.ega();
    DrawingStateGuard drawingState(ega);
    ega.outw(platform::port::kGraphicsIndex, 0x0003);  // function replace, no rotation
    ega.outw(platform::port::kGraphicsIndex, 0x0001);  // Enable Set/Reset off
    ega.outw(platform::port::kGraphicsIndex, 0xFF08);  // Bit Mask FFh
    readPicture(ega, *file);
    drawingState.restoreAfterLoad();

    backupScreenRect(app, 0, 0, 639, 349);
    return file->close() ? 0 : 4;
}

}  // namespace ixoral
