#include "program/display_menu.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "dialogs/option_dialogs.h"
#include "draw/ega_screen.h"
#include "model/colorings.h"
#include "model/fractal_kind.h"
#include "model/routine_selection.h"
#include "program/finished_picture.h"
#include "render/deep_picture.h"
#include "render/render_picture.h"
#include "screen_file/screen_file.h"
#include "tools/color_animation.h"
#include "tools/cross_hair.h"
#include "tools/mirror_images.h"
#include "tools/palette_editor.h"
#include "tools/zoom_box.h"
#include "ui/file_error_screens.h"
#include "ui/menu_driver.h"
#include "ui/message_text.h"
#include "ui/text_ui.h"

namespace ixoral {

namespace {

// The save dialog's name line holds 39 characters.
constexpr size_t kFileNameLength = 39;

enum DisplayItem : int16_t {
    kSave,
    kChangeColors,
    kWhiteBorder,
    kAnimateColors,
    kMirrorImages,
    kComplete,
    kRedisplay,
    kZoom,
    kCursor,
};

// The kind of picture the cross-hair leads to from a picture of this kind, if any.
std::optional<FractalKind> crossHairKindOf(int16_t fractalType) {
    const std::optional<FractalKind> kind = computedKind(fractalType);
    return kind ? describe(*kind).crossHairKind : std::nullopt;
}

// The number of tool items before the three tail items: the zoom for every kind but the mirrored
// and the file-only pictures, the cross-hair for the kinds whose points are parameters of another.
int16_t toolItemCount(int16_t fractalType) {
    if (crossHairKindOf(fractalType)) {
        return kCursor + 1;
    }
    if (fractalType == kind::kMirrored || isFileOnlyKind(fractalType)) {
        return kZoom;
    }
    return kZoom + 1;
}

void fillDisplayMenu(App& app, int16_t tools) {
    std::array<std::string_view, kCursor + 1> items = {
        " Save graphics screen to disk ",
        " Change colors on graphics screen ",
        " Add a white border around graphics screen ",
        " Animate colors on graphics screen ",
        " Create mirror images ",
        " Complete graphics screen ",
        " Redisplay graphics screen ",
        " Zoom in with box ",
    };
    if (const std::optional<FractalKind> kind = computedKind(app.state.fractalType)) {
        items[kCursor] = describe(*kind).crossHairItem;
    }
    fillMenuWithTail(app, "DISPLAY", std::span(items.data(), static_cast<size_t>(tools)), 22);
}

void showPicture(App& app) {
    enterGraphicsMode(app.screen, app.state.palette, 0);
    restoreScreenRect(app.screen);
}

void showCentredAndWait(App& app, int16_t row, const std::string& message) {
    enterTextMode(app.screen);
    drawTextFrame(app);
    writeTextAt(app, row, centredColumn(message), message);
    waitForEnter(app, pressEnterPrompt);
}

void saveGraphicsScreen(App& app) {
    clearMenuArea(app);
    clearHelpRow(app);
    app.menu.helpLine = "Pressing Enter with no file name entered cancels request";
    showHelpLine(app);
    writeTextAt(app, 14, 20, "Enter file name: ");
    const std::string name = app.machine.keyboard().readLine(kFileNameLength);
    if (name.empty()) {
        return;
    }
    app.settings.checkExisting = true;
    showPicture(app);
    const DeepView* deep = deepViewOf(app.renderContext);
    SaveResult result =
        saveScreenFile(app.screen, app.machine.files(), app.state, app.settings, name, deep);
    if (result == SaveResult::Written) {
        showCentredAndWait(app, 14, quotedMessage("File \"", name, "\" successfully written."));
        return;
    }
    if (result != SaveResult::Exists) {
        enterTextMode(app.screen);
        drawTextFrame(app);
        writeErrorAction(app, name, writeFailureReason(app.machine.files()));
        return;
    }
    enterTextMode(app.screen);
    drawTextFrame(app);
    const std::string question = quotedMessage("The file \"", name, "\" exists - overwrite it?");
    const int16_t column = centredColumn(question);
    writeTextAt(app, 15, column, question);
    writeTextAt(app, 16, column, "Press \"y\" or \"n\": ");
    if (!readYesNo(app)) {
        return;
    }
    app.settings.checkExisting = false;
    showPicture(app);
    result = saveScreenFile(app.screen, app.machine.files(), app.state, app.settings, name, deep);
    if (result != SaveResult::Written) {
        writeErrorAction(app, name, writeFailureReason(app.machine.files()));
        return;
    }
    showCentredAndWait(app, 14, quotedMessage("File \"", name, "\" successfully overwritten."));
}

// Returns false when the user chose " Main Menu " in the sub-menu.
bool createMirrorImages(App& app) {
    using MirrorOperation = void (*)(ToolContext&);
    static constexpr std::array<std::pair<std::string_view, MirrorOperation>, 8> kOperations = {{
        {" Mirror top in bottom ", mirrorTopInBottom},
        {" Mirror bottom in top ", mirrorBottomInTop},
        {" Mirror left on right ", mirrorLeftOnRight},
        {" Mirror right on left ", mirrorRightOnLeft},
        {" Mirror upper left quadrant in others ", mirrorUpperLeftQuadrant},
        {" Mirror lower left quadrant in others ", mirrorLowerLeftQuadrant},
        {" Mirror upper right quadrant in others ", mirrorUpperRightQuadrant},
        {" Mirror lower right quadrant in others ", mirrorLowerRightQuadrant},
    }};
    std::array<std::string_view, kOperations.size()> items{};
    for (size_t i = 0; i < kOperations.size(); ++i) {
        items[i] = kOperations[i].first;
    }
    fillMenuWithTail(app, "MIRROR IMAGES", items, 25);
    const int16_t choice = runMenu(app);
    if (choice < 8) {
        app.state.fractalType = kind::kMirrored;
        app.state.resumeRow = 0;
    }
    showPicture(app);
    if (choice < 8) {
        kOperations[choice].second(app);
        waitForEscape(app);
        return true;
    }
    // The picture is shown before the tail acts, the nested shell's notice included.
    return actOnMenuTail(app, choice, 8) != kMainMenuChosen;
}

// Returns false when the user chose " Main Menu " in the numeric type dialog.
bool completeGraphicsScreen(App& app) {
    FractalState& state = app.state;
    if (state.resumeRow == 0) {
        clearMenuArea(app);
        clearHelpRow(app);
        writeTextAt(app, 15, 30, "Display is complete");
        waitForEnter(app, pressEnterPrompt);
        return true;
    }
    // The numeric type is asked for every computed kind and every code up to the file-only ones,
    // though only the computed kinds have rows to finish.
    if ((isComputedKind(state.fractalType) || state.fractalType <= kind::kLastFileOnly) &&
        chooseNumericType(app) != DialogResult::Chosen) {
        return false;
    }
    showPicture(app);
    if (const auto routines = routinesForCompletion(state.fractalType, state.colorMethod,
                                                    app.settings.useFloat, app.settings.cpuIs386)) {
        applyRoutines(app.settings, state.fractalType, *routines);
        computePicture(app, state.fractalType);
    } else if (state.fractalType < kind::kFirstFileOnly ||
               state.fractalType > kind::kLastUncomputed) {
        waitForEscape(app);
    }
    return true;
}

// The colouring of a new picture whose dialogs have been answered, then the renderer.
void renderNewPicture(App& app) {
    const int16_t kind = app.state.fractalType;
    chooseNewPictureRoutines(app.settings, kind);
    computePicture(app, kind);
}

void startNewPicture(App& app, int16_t customRegion) {
    enterGraphicsMode(app.screen, app.state.palette, 1);
    restoreScreenRect(app.screen);
    app.state.resumeRow = 0;
    app.state.customRegion = customRegion;
}

// Returns false when the user chose " Main Menu " in a dialog.
bool zoomInWithBox(App& app) {
    showPicture(app);
    initZoomBox(app);
    // A picture computed in deep arithmetic zooms on in it: the box's view is taken from the
    // exact view, its nearest doubles go into the record at once as the box's region does.
    std::optional<DeepView> deep;
    if (const DeepView* view = deepViewOf(app.renderContext)) {
        deep = *view;
    }
    zoomBox(app);
    if (deep) {
        const PointerState& box = app.pointer;
        deep = zoomedView(*deep, box.boxX, box.boxY, box.boxHeight);
        app.deepView = deep;
        setRecordOf(*deep, app.state);
    }
    if (chooseNumericType(app) != DialogResult::Chosen) {
        return false;
    }
    askMaxIterations(app);
    if (deep) {
        app.deepView->maxIterations = app.state.maxIterations;
    }
    if (chooseColoringOf(app, app.state.fractalType) != DialogResult::Chosen) {
        return false;
    }
    startNewPicture(app, 1);
    if (isComputedKind(app.state.fractalType)) {
        renderNewPicture(app);
    }
    return true;
}

// Returns false when the user chose " Main Menu " in a dialog.
bool pickParameterWithCursor(App& app) {
    // The menu offers the cross-hair only for the kinds that lead to another.
    const std::optional<FractalKind> next = crossHairKindOf(app.state.fractalType);
    if (!next) {
        return true;
    }
    showPicture(app);
    initCrossHair(app);
    // On a picture computed in deep arithmetic the point is taken from the exact view: the new
    // picture is its kind's standard view, given as a region, with that exact parameter.
    std::optional<DeepView> deep;
    if (const DeepView* view = deepViewOf(app.renderContext)) {
        deep = *view;
    }
    crossHair(app);
    if (deep) {
        const PointerState& cross = app.pointer;
        deep = pickedView(*deep, cross.crossX, cross.crossY, *next);
        FractalState picked;
        setRecordOf(*deep, picked);
        app.state.paramReal = picked.paramReal;
        app.state.paramImag = picked.paramImag;
    }
    if (chooseNumericType(app) != DialogResult::Chosen) {
        return false;
    }
    if (chooseColoringOf(app, storedCode(*next)) != DialogResult::Chosen) {
        return false;
    }
    askMaxIterations(app);
    app.deepView.reset();
    startNewPicture(app, 0);
    app.state.fractalType = storedCode(*next);
    if (deep) {
        deep->maxIterations = app.state.maxIterations;
        setRecordOf(*deep, app.state);
        app.deepView = deep;
    }
    renderNewPicture(app);
    return true;
}

// runMenu on the DISPLAY menu, with the explorer told that the menu is up while it is.
int16_t runDisplayMenu(App& app) {
    if (app.explorer == nullptr) {
        return runMenu(app);
    }
    struct Shown {
        PictureExplorer& explorer;
        explicit Shown(PictureExplorer& e) : explorer(e) {
            explorer.displayMenuShown(true, kRedisplay);
        }
        ~Shown() { explorer.displayMenuShown(false, kRedisplay); }
        Shown(const Shown&) = delete;
        Shown& operator=(const Shown&) = delete;
    };
    const Shown shown(*app.explorer);
    return runMenu(app);
}

}  // namespace

void displayMenu(App& app) {
    backupScreenRect(app.screen, 0, 0, 639, 349);
    for (;;) {
        const int16_t tools = toolItemCount(app.state.fractalType);
        fillDisplayMenu(app, tools);
        const int16_t choice = actOnMenuTail(app, runDisplayMenu(app), tools);
        if (choice == kMainMenuChosen) {
            return;
        }
        if (choice == kShellDone) {
            continue;
        }
        switch (choice) {
            case kSave:
                saveGraphicsScreen(app);
                break;
            case kChangeColors:
                showPicture(app);
                paletteEditor(app);
                break;
            case kWhiteBorder:
                showPicture(app);
                drawWhiteBorder(app);
                restoreScreenRect(app.screen);
                waitForEscape(app);
                break;
            case kAnimateColors:
                showPicture(app);
                animateColors(app, describe(app.settings.colorFn).cycledColors);
                waitForEscape(app);
                break;
            case kMirrorImages:
                if (!createMirrorImages(app)) {
                    return;
                }
                break;
            case kComplete:
                if (!completeGraphicsScreen(app)) {
                    return;
                }
                break;
            case kRedisplay:
                showPicture(app);
                waitOnPicture(app, EscapeRead::Keys, PictureArrival::ShownAgain);
                break;
            case kZoom:
                if (!zoomInWithBox(app)) {
                    return;
                }
                break;
            case kCursor:
                if (!pickParameterWithCursor(app)) {
                    return;
                }
                break;
            default:
                break;
        }
    }
}

}  // namespace ixoral
