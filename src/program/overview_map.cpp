/*
 * Loads an overview map from its screen file, or offers to compute and save it when the file
 * cannot be opened. Opening reports true only for a map read from disk, so a map that has just
 * been created also sends the caller back, and it is loaded on the next request. The boundaries
 * and limit are set in one helper, shared by the code that makes a map and the test that
 * recognises one, so the two cannot drift apart.
 */
#include "program/overview_map.h"

#include <array>
#include <utility>

#include "dialogs/option_dialogs.h"
#include "draw/ega_screen.h"
#include "model/routine_selection.h"
#include "program/finished_picture.h"
#include "render/render_picture.h"
#include "screen_file/screen_file.h"
#include "ui/file_error_screens.h"
#include "ui/message_text.h"
#include "ui/text_ui.h"

namespace ixoral {

namespace {

void showFrame(App& app) {
    enterTextMode(app.screen);
    clearTextScreen(app);
    drawTextFrame(app);
}

// The map palette: the defaults with blues for the fast escapes and yellow, red and white for
// the slow ones.
void loadMapPalette(App& app) {
    // Each pair is a register and its value: {12, 54} puts 54 in register 12 on the screen and in
    // palette[12], so the record still matches when graphics mode is next entered from it.
    constexpr std::array<std::pair<int16_t, int16_t>, 6> kChanges = {
        {{1, 8}, {2, 1}, {3, 9}, {12, 54}, {13, 36}, {14, 63}}};
    for (const auto& [index, value] : kChanges) {
        setPaletteRegister(app.screen, index, value);
        app.state.palette[index] = value;
    }
}

}  // namespace

bool openOverviewMap(App& app, const std::string& file, MapKind mapKind) {
    enterGraphicsMode(app.screen, app.state.palette, 0);
    const LoadResult result =
        loadScreenFile(app.screen, app.machine.files(), app.state, app.settings, file);
    if (result == LoadResult::Read) {
        return true;
    }
    showFrame(app);
    beep(app);
    if (result == LoadResult::NotOpened) {
        writeTextAt(app, 12, 15,
                    quotedMessage("Could not find the file \"", file, "\" - create it?"));
        writeTextAt(app, 13, 15, "Press \"y\" or \"n\": ");
        // The map is computed only after a yes. Giving up at the numeric type also comes back as
        // Written, so it raises no error screen.
        if (readYesNo(app) && createOverviewMap(app, mapKind) != SaveResult::Written) {
            writeErrorAction(app, file, writeFailureReason(app.machine.files()));
        }
    } else if (result == LoadResult::NotScreenFile) {
        readErrorAction(app, file);
    }
    return false;
}

namespace {

// The maps' boundaries (entries 2 to 14) and limit.
void setMapBounds(FractalState& state) {
    for (int k = 2; k <= 12; ++k) {
        state.colorBounds[k] = 12;
    }
    state.colorBounds[13] = 16;
    state.colorBounds[14] = 25;
    state.maxIterations = 500;
}

}  // namespace

// Applies the map's settings to a copy and compares. Boundary entries outside 2 to 14 come from
// the state itself and so always match; the region's doubles must be exactly equal.
bool isOverviewMap(const FractalState& state, ColorFn colorFn) {
    const std::optional<FractalKind> kind = computedKind(state.fractalType);
    const std::optional<MapKind> mapKind = kind ? overviewMapOf(*kind) : std::nullopt;
    if (!mapKind) {
        return false;
    }
    FractalState map = state;
    setMapBounds(map);
    setRegion(map, describe(*mapKind).view);
    return colorFn == kOverviewColoring && map.colorBounds == state.colorBounds &&
           map.maxIterations == state.maxIterations && map.realStart == state.realStart &&
           map.imagStart == state.imagStart && map.imagSide == state.imagSide;
}

int16_t setUpOverviewMap(App& app, MapKind mapKind) {
    FractalState& state = app.state;
    state.resumeRow = 0;
    app.deepView.reset();
    enterGraphicsMode(app.screen, app.state.palette, 1);
    // Must follow the mode change, which sets the default palette and would undo these registers.
    loadMapPalette(app);
    setMapBounds(state);
    app.settings.colorFn = kOverviewColoring;
    state.resumeRow = 0;
    state.customRegion = 1;
    const MapDescription& map = describe(mapKind);
    setRegion(state, map.view);
    return storedCode(map.kind);
}

SaveResult createOverviewMap(App& app, MapKind mapKind) {
    const std::string file = describe(mapKind).file;
    if (chooseNumericType(app) != DialogResult::Chosen) {
        showFrame(app);
        return SaveResult::Written;
    }
    const int16_t kind = setUpOverviewMap(app, mapKind);
    fillKernelSlot(app.settings, kind);
    computePicture(app, kind, Exploring::Not);

    // Saved while the picture is still on the graphics screen; the text frame comes only
    // afterwards.
    const SaveResult written =
        saveScreenFile(app.screen, app.machine.files(), app.state, app.settings, file);
    if (written != SaveResult::Written) {
        return written;
    }
    showFrame(app);
    writeTextAt(app, 14, 20, quotedMessage("File \"", file, "\" successfully written."));
    waitForEnter(app, pressEnterPrompt);
    return SaveResult::Written;
}

}  // namespace ixoral
