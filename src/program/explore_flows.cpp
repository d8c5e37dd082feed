// The four flows share one road: a menu, the region or parameter from a map or typed in, the
// numeric type, the limit, the colouring, the picture, the DISPLAY menu.
#include "program/explore_flows.h"

#include <string_view>

#include "dialogs/coordinate_entry.h"
#include "dialogs/option_dialogs.h"
#include "draw/ega_screen.h"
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

enum class Pointer : uint8_t { ZoomBox, CrossHair };

struct Flow {
    int16_t kind;
    std::string_view title;
    std::string_view mapItem;
    const char* mapFile;
    MapKind mapKind;
    Pointer pointer;
    int16_t customRegion;
};

constexpr std::string_view kMandelbrotMapItem =
    " Select coordinates using map of the Mandelbrot set ";
constexpr std::string_view kDragonlandMapItem = " Select coordinates using map of Dragonland ";

constexpr Flow kExploreMandelbrot = {kind::kMandelbrot,
                                     "EXPLORE THE MANDELBROT SET",
                                     kMandelbrotMapItem,
                                     kMandelbrotMapFile,
                                     MapKind::Mandelbrot,
                                     Pointer::ZoomBox,
                                     1};
constexpr Flow kPlotJulia = {kind::kJulia,
                             "PLOT A JULIA SET",
                             kMandelbrotMapItem,
                             kMandelbrotMapFile,
                             MapKind::Mandelbrot,
                             Pointer::CrossHair,
                             0};
constexpr Flow kExploreDragonland = {kind::kDragonland,
                                     "EXPLORE DRAGONLAND",
                                     kDragonlandMapItem,
                                     kDragonlandMapFile,
                                     MapKind::Dragonland,
                                     Pointer::ZoomBox,
                                     1};
constexpr Flow kPlotDragon = {kind::kDragon,
                              "PLOT A SELF-SQUARED DRAGON",
                              kDragonlandMapItem,
                              kDragonlandMapFile,
                              MapKind::Dragonland,
                              Pointer::CrossHair,
                              0};

// The flow's menu until the region or parameter is fixed; false when the user goes back to the
// MAIN MENU (or no map could be shown).
bool chooseRegionOrParameter(App& app, const Flow& flow) {
    for (;;) {
        app.state.fractalType = flow.kind;
        switch (runMenuWithTail(app, flow.title, {flow.mapItem, " Type in coordinates "}, 18)) {
            case 0:
                if (!openOverviewMap(app, flow.mapFile, flow.mapKind)) {
                    return false;
                }
                if (flow.pointer == Pointer::ZoomBox) {
                    initZoomBox(app);
                    zoomBox(app);
                } else {
                    initCrossHair(app);
                    crossHair(app);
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

void runFlow(App& app, const Flow& flow) {
    if (!chooseRegionOrParameter(app, flow)) {
        return;
    }
    if (chooseNumericType(app) != DialogResult::Chosen) {
        return;
    }
    askMaxIterations(app);
    if (chooseColoringOf(app, flow.kind) != DialogResult::Chosen) {
        return;
    }
    prepareNewPicture(app, flow.kind, flow.customRegion);
    fillKernelSlot(app.settings, flow.kind);
    computePicture(app, flow.kind);
    displayMenu(app);
}

}  // namespace

void prepareNewPicture(App& app, int16_t fractalType, int16_t customRegion) {
    enterGraphicsMode(app.screen, app.state.palette, 1);
    app.deepView.reset();
    app.state.resumeRow = 0;
    app.state.customRegion = customRegion;
    if (fractalType == kind::kDragon) {
        app.settings.colorFn = interiorColoring(app.settings.useFloat);
    }
}

void exploreMandelbrot(App& app) {
    runFlow(app, kExploreMandelbrot);
}

void plotJulia(App& app) {
    runFlow(app, kPlotJulia);
}

void exploreDragonland(App& app) {
    runFlow(app, kExploreDragonland);
}

void plotDragon(App& app) {
    runFlow(app, kPlotDragon);
}

}  // namespace ixoral
