#include "frontend/explore/recorded_picture.h"

#include <memory>

#include "draw/ega_screen.h"
#include "render/deep_picture.h"
#include "screen_file/planar_pages.h"
#include "screen_file/screen_file_codec.h"

namespace ixoral::explore {

HistoryEntry recordPicture(App& app) {
    auto picture = std::make_unique<screen_file::PlanarPicture>();
    screen_file::copyPage(app.machine.ega(), kShadowPageRow, *picture);
    return {screen_file::encodeScreenFile(app.state, *picture, deepViewOf(app.renderContext)),
            app.settings};
}

bool showRecordedPicture(App& app, const HistoryEntry& entry) {
    FractalState state = app.state;
    auto picture = std::make_unique<screen_file::PlanarPicture>();
    screen_file::DeepAddition addition;
    if (screen_file::decodeScreenFile(entry.screenFile, state, *picture, &addition) !=
        screen_file::HeaderStatus::Complete) {
        return false;
    }
    app.state = state;
    app.deepView = addition.view;
    platform::Ega& ega = app.machine.ega();
    // A palette register is loaded as setPaletteRegister loads it, the flip-flop put in its
    // address state first; the wait for a retrace is left out, as the picture changes with it.
    for (int16_t i = 0; i < 16; ++i) {
        const auto value = static_cast<uint8_t>(state.palette[i]);
        if (ega.paletteRegister(i) != (value & 0x3F)) {
            ega.readInputStatus1();
            ega.loadPaletteRegister(static_cast<uint8_t>(i), value);
        }
    }
    screen_file::putPage(ega, 0, *picture);
    screen_file::putPage(ega, kShadowPageRow, *picture);
    RunSettings settings = entry.settings;
    settings.checkExisting = app.settings.checkExisting;
    settings.cpuIs386 = app.settings.cpuIs386;
    app.settings = settings;
    return true;
}

}  // namespace ixoral::explore
