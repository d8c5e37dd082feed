// The four flows share one road: a menu, the region or parameter from a map or typed in, the
// numeric type, the limit, the colouring, the picture, the DISPLAY menu.
#include "program/explore_flows.h"

#include <optional>

#include "dialogs/coordinate_entry.h"
#include "dialogs/option_dialogs.h"
#include "draw/ega_screen.h"
#include "model/fractal_kind.h"
#include "model/routine_selection.h"
#include "program/display_menu.h"
#include "program/finished_picture.h"
#include "program/overview_map.h"
#include "render/render_picture.h"
#include "tools/cross_hair.h"
#include "tools/zoom_box.h"
#include "ui/menu_driver.h"
#include "ui/text_ui.h"

namespace ixoral {

namespace {

// The flow's menu until the region or parameter is fixed; false when the user goes back to the
// MAIN MENU (or no map could be shown).
bool chooseRegionOrParameter(App& app, FractalKind kind) {
    const KindDescription& flow = describe(kind);
    const MapDescription& map = describe(flow.map);
    for (;;) {
        app.state.fractalType = storedCode(kind);
        switch (runMenuWithTail(app, flow.flowTitle, {map.menuItem, " Type in coordinates "}, 18)) {
            case 0:
                if (!openOverviewMap(app, map.file, map.map)) {
                    return false;
                }
                // A region is boxed on the map, a parameter pointed at.
                switch (flow.plane) {
                    case Plane::Parameter:
                        initZoomBox(app);
                        zoomBox(app);
                        break;
                    case Plane::Start:
                        initCrossHair(app);
                        crossHair(app);
                        break;
                }
                return true;
            case 1:
                enterCoordinates(app);
                return true;
            case kMainMenuChosen:
                return false;
            default:
                break;
        }
    }
}

// A parameter plane is drawn in the region chosen; a start plane in its standard view.
int16_t customRegionOf(FractalKind kind) {
    switch (describe(kind).plane) {
        case Plane::Parameter:
            return 1;
        case Plane::Start:
            break;
    }
    return 0;
}

}  // namespace

void prepareNewPicture(App& app, int16_t fractalType, int16_t customRegion) {
    enterGraphicsMode(app.screen, app.state.palette, 1);
    app.deepView.reset();
    app.state.resumeRow = 0;
    app.state.customRegion = customRegion;
    const std::optional<FractalKind> kind = computedKind(fractalType);
    if (kind && describe(*kind).coloring == KindColoring::Interior) {
        app.settings.colorFn = interiorColoring(app.settings.useFloat);
    }
}

void runFlow(App& app, FractalKind kind) {
    if (!chooseRegionOrParameter(app, kind)) {
        return;
    }
    if (chooseNumericType(app) != DialogResult::Chosen) {
        return;
    }
    askMaxIterations(app);
    const int16_t fractalType = storedCode(kind);
    if (chooseColoringOf(app, fractalType) != DialogResult::Chosen) {
        return;
    }
    prepareNewPicture(app, fractalType, customRegionOf(kind));
    fillKernelSlot(app.settings, fractalType);
    computePicture(app, fractalType);
    displayMenu(app);
}

}  // namespace ixoral
