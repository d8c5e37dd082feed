// Screen files whose header holds implausible values, loaded and put through every tool of the
// DISPLAY menu, and the same files used as overview maps by the four flows. Every value is taken
// as stored; the menu offers the items of the picture's kind, and the program goes on working.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <bit>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "draw/ega_screen.h"
#include "model/fractal_kind.h"
#include "program_session.h"
#include "screen_file_fixture.h"
#include "support/display_items.h"
#include "support/same_state.h"

namespace ixoral {
namespace {

using testing::ProgramSession;
using testing::writeScreenFile;

// With this as a coordinate or step, ordinary comparisons come out false, so an equality or limit
// test in the program cannot catch it by chance.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Register values far outside the 0..63 of a 6-bit EGA register. The check after the load keeps
// the low six bits: -32768 and 64 give 0, while -1, 255 and 32767 give 63.
constexpr std::array<int16_t, 16> kWildPalette = {-32768, -1,  64, 255, 32767, 63, 0, -32768,
                                                  32767,  255, 64, -1,  1,     2,  3, 32767};
// Bounds that are not in ascending order: they jump between both ends of int16_t, go negative and
// repeat values, so a search that relies on sorted bounds meets every kind of disorder.
constexpr std::array<int16_t, 15> kExtremeBounds = {
    0, -32768, 32767, -1, 32767, -32768, 0, 1, 32767, -32768, 100, -100, 32767, -32768, 32767};
// The unremarkable bounds a case gets when it sets none: ascending, with 0 twice at the start.
constexpr std::array<int16_t, 15> kPlainBounds = {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};

// One hostile file and the choices the test makes on it.
struct Hostile {
    // Becomes the last part of the test's name, so it must be unique within its table and hold
    // only letters, digits and underscores, as GoogleTest requires.
    const char* name;
    int16_t fractalType = kind::kMandelbrot;
    int16_t maxIterations = 10;
    int16_t colorMethod = 1;
    double realStart = -2.25;
    double imagStart = 1.25;
    double imagSide = 2.5;
    // The steps are written with literals, about 0.00714 per row for a side of 2.5 over 350 rows.
    // They do not follow imagSide: a case that sets imagSide to 1e300 and no steps keeps these, so
    // its header contradicts itself.
    double realStep = 2.5 / 350 * pixelAspect;
    double imagStep = 2.5 / 350;
    double paramReal = 0.0;
    double paramImag = 0.0;
    // 0 marks a finished picture. Any other value, negative ones included, sends complete() down
    // the path that goes on with the picture.
    int16_t resumeRow = 0;
    // 0 selects the standard view of the Julia kinds; 1 keeps the region given above. Some cases
    // store 7 or -1 to try values that are neither.
    int16_t customRegion = 1;
    std::array<int16_t, 16> palette = defaultPalette;
    std::array<int16_t, 15> colorBounds = kPlainBounds;
    // What the user answers in the numeric type dialogs, and the processor.
    bool useFloat = false;
    // The machine is built with this model, so the fixture's constructor has to pass it on; it
    // cannot be changed once the script is being queued.
    platform::CpuModel cpu = platform::CpuModel::I386;
    // The mirror operation (0..7) that ends the tour.
    int mirror = 0;

    // Builds the state that is both written to the file and expected back after the load, so the
    // two cannot drift apart. A field added to Hostile must be copied here too, or the case
    // silently tests the default of FractalState.
    FractalState state() const {
        FractalState s;
        s.fractalType = fractalType;
        s.maxIterations = maxIterations;
        s.colorMethod = colorMethod;
        s.realStart = realStart;
        s.imagStart = imagStart;
        s.imagSide = imagSide;
        s.realStep = realStep;
        s.imagStep = imagStep;
        s.paramReal = paramReal;
        s.paramImag = paramImag;
        s.resumeRow = resumeRow;
        s.customRegion = customRegion;
        s.palette = palette;
        s.colorBounds = colorBounds;
        return s;
    }
};

// GoogleTest finds this overload through the namespace of its argument. Without it a failing case
// would be printed as the raw bytes of the struct.
void PrintTo(const Hostile& c, std::ostream* os) {
    *os << c.name;
}

// The values are positions in the DISPLAY menu and are handed to choose() as numbers, so their
// order must stay that of the menu. The items up to kRedisplay are chosen for every kind of
// picture; kZoom and kCursor only after a check that the kind has them.
enum DisplayItem {
    kSave,
    kColors,
    kBorder,
    kAnimate,
    kMirror,
    kComplete,
    kRedisplay,
    kZoom,
    kCursor
};

// Steps shared by both suites. The methods only queue input and checks; the program acts on them
// when the test calls run() at its end. Decisions taken while queueing must therefore rest on
// arguments and not on app.state, which is read only inside then().
class HostileFileSession : public ProgramSession {
  protected:
    explicit HostileFileSession(platform::CpuModel cpu) : ProgramSession(cpu) {
        // The animation tests for keys once a frame: Esc after a few frames.
        hm.onKeyTest = [this](headless::HeadlessMachine& m) {
            // Set to 4, the counter falls to 3, 2, 1 and on the fourth key test to 0, which pushes
            // one Esc. It then stays at 0, so the key tests of later renders pass through this
            // hook without being interrupted.
            if (animationFrames_ > 0 && --animationFrames_ == 0) {
                m.machine().keyboard().pushByte(platform::kEscape);
            }
        };
    }

    // Position of the answer in the numeric type dialog: 0 for integer, 1 for floating point.
    int numericItem() const { return useFloat_ ? 1 : 0; }

    // Checks, when the program next waits, that the DISPLAY menu shows exactly the items of
    // `type`.
    void expectDisplayMenu(int16_t type, const char* where) {
        // Captures by value, because the lambda runs long after this method has returned. `where`
        // is only a pointer, so callers must pass a string that outlives the script, such as a
        // literal.
        then([this, type, where] {
            // A failure here leaves only the lambda, not the test: the item checks are skipped and
            // the script plays on.
            ASSERT_EQ(hm.textAt(6, 37, 7), "DISPLAY") << where << "\n" << screen();
            const std::vector<std::string>& items = testing::displayItemsFor(type);
            for (size_t i = 0; i < items.size(); ++i) {
                EXPECT_EQ(hm.textAt(9 + static_cast<int>(i), 22, static_cast<int>(items[i].size())),
                          items[i])
                    << where << " item " << i;
            }
            // The row below the last expected item must be blank. With nine items, rows 9 to 17
            // hold them and row 18 is tested; without this a menu offering too much would pass.
            EXPECT_EQ(hm.textAt(9 + static_cast<int>(items.size()), 22, 45), std::string(45, ' '))
                << where << ": more items than " << items.size();
        });
    }

    // `shown` looks at the loaded picture while the viewer waits for Esc.
    void loadThroughViewer(const std::string& name, std::function<void()> shown = nullptr) {
        // Starts from the main menu, so a caller that is in the DISPLAY menu has to choose "Main
        // Menu" first.
        choose(0).choose(0);
        line(name);
        if (shown) {
            then(std::move(shown));
        }
        // Queued after `shown`, so that the check still finds the picture on the screen.
        hm.escape();
    }

    // " Change colors on graphics screen ": one step up, away and back, Enter, then Esc.
    void changeColors() {
        choose(kColors);
        hm.type("+").key(platform::scan::kLeft).key(platform::scan::kRight).enter().escape();
    }

    void animateColors() {
        // The item first waits for a key, which the stage below supplies.
        choose(kAnimate);
        // The counter is set when this stage is reached and not while the script is being built.
        // Set earlier, it would be used up by key tests that come before the animation, and the
        // animation itself would never get its Esc.
        hm.stage([this](platform::Keyboard& keyboard) {
            animationFrames_ = 4;
            keyboard.pushByte(platform::kEnter);
        });
        hm.escape();  // after the animation
    }

    // " Complete graphics screen " with the answers its path asks for.
    void complete(const FractalState& loaded) {
        // `loaded` stands in for app.state, which is still unset while the script is being built.
        // The answers fit only as long as no earlier step has changed the kind or resumeRow.
        choose(kComplete);
        if (loaded.resumeRow == 0) {
            hm.enter();  // "Display is complete"
            return;
        }
        // The numeric type is asked for by kind number alone, so it also comes up for -1, 0, 5, 6
        // and -32768, which are no computed kinds.
        if (loaded.fractalType < 7) {
            choose(numericItem());
        }
        // Whatever row the file named, even -32768 or 32767, a computed kind must end as a
        // finished picture.
        if (isComputedKind(loaded.fractalType)) {
            hm.escape();  // the end of the render
            // Kinds 5 to 9 return to the menu by themselves; an Esc queued for them would be left
            // over and reach the menu. Type 5 thus gets the numeric answer alone, type 7 nothing,
            // type 10 only the Esc, and type -1 both.
            then([this] { EXPECT_EQ(app.state.resumeRow, 0); });
        } else if (loaded.fractalType < 5 || loaded.fractalType > 9) {
            hm.escape();  // the picture is shown until Esc
        }
    }

    // " Zoom in with box ": a few moves and sizes, Esc, 5 iterations, the first colouring.
    void zoom(int16_t type) {
        // Leaves the program in the DISPLAY menu with a freshly drawn picture of the same kind.
        choose(kZoom);
        hm.type("+").key(platform::scan::kRight, platform::shift::kLeft);
        hm.key(platform::scan::kUp, platform::shift::kLeft).type("-").escape();
        choose(numericItem());
        line("5");
        // The fourth kind, Dragon, has no colouring dialog; an answer queued for it would be taken
        // by the next prompt.
        if (type == kind::kMandelbrot || type == kind::kDragonland || type == kind::kJulia) {
            choose(0);
        }
        if (isComputedKind(type)) {
            hm.escape();
        }
        // The zoom must replace what the file stored: a customRegion of 0 or 7 becomes 1, and a
        // wild palette gives way to the default one.
        then([this, type] {
            EXPECT_EQ(app.state.fractalType, type);
            EXPECT_EQ(app.state.resumeRow, 0);
            EXPECT_EQ(app.state.customRegion, 1);
            EXPECT_EQ(app.state.palette, defaultPalette);
        });
    }

    // The cursor item of the Mandelbrot set and Dragonland: Esc at once, then a small picture.
    void pickWithCursor(int16_t type) {
        // Changes the kind of the picture: a point of the Mandelbrot set leads to a Julia set, one
        // of Dragonland to a Dragon. The caller has to follow that change in its own `type`.
        choose(kCursor);
        hm.escape();
        choose(numericItem());
        // Only the Julia set has a choice of drawing style here; Dragon goes straight on to the
        // iteration limit.
        if (type == kind::kMandelbrot) {
            choose("Normal");
        }
        line("5");
        hm.escape();
        const int16_t picked = type == kind::kMandelbrot ? kind::kJulia : kind::kDragon;
        // Unlike the zoom, which sets customRegion to 1, a picked point starts in the standard
        // view, so the region of the loaded file must not carry over.
        then([this, picked] {
            EXPECT_EQ(app.state.fractalType, picked);
            EXPECT_EQ(app.state.customRegion, 0);
            EXPECT_EQ(app.state.resumeRow, 0);
        });
    }

    // Read while steps are queued, so the derived fixtures set it in their constructors, before
    // the test body runs.
    bool useFloat_ = false;

  private:
    // Key tests left until the animation gets its Esc; 0 when no animation is being timed.
    int animationFrames_ = 0;
};

// ProgramSession already derives from the GoogleTest fixture class, so the parameter comes in
// through WithParamInterface; TestWithParam would bring in a second fixture base.
class HostileScreenFile : public HostileFileSession, public ::testing::WithParamInterface<Hostile> {
  protected:
    HostileScreenFile() : HostileFileSession(GetParam().cpu) { useFloat_ = GetParam().useFloat; }
};

// Load, every tool, completion, save, zoom, cursor, mirror, and the saved copy loaded again.
TEST_P(HostileScreenFile, EveryDisplayToolWorksOnTheLoadedValues) {
    // The whole tour is queued first and played by the run() near the end. The order matters:
    // tools that keep the loaded kind come first, and those that replace the picture come after
    // the save.
    const Hostile& c = GetParam();
    const FractalState loaded = c.state();
    writeScreenFile("hostile.kxt", loaded, {0xC3, 0x12, 0xFF, 0xC0, 0x00, 0x3F});

    // Capturing by reference works because run() is called in this same body, while `loaded` still
    // exists.
    loadThroughViewer("hostile.kxt", [&] {
        SCOPED_TRACE("the header is taken as stored");
        testing::expectSameState(app.state, loaded);
        for (int i = 0; i < 16; ++i) {
            // The cast keeps the low byte and the mask its six low bits, so a stored 255 must show
            // up as 63 and 64 as 0.
            EXPECT_EQ(hm.paletteRegister(i), static_cast<uint8_t>(loaded.palette[i]) & 0x3F) << i;
        }
    });
    expectDisplayMenu(loaded.fractalType, "after the load");
    changeColors();
    animateColors();
    choose(kBorder);
    hm.escape();
    choose(kRedisplay);
    hm.escape();
    // Has to come before the zoom and the cursor, since it derives its answers from the loaded
    // header.
    complete(loaded);
    expectDisplayMenu(loaded.fractalType, "after completion");
    // Saves the completed picture before its kind can change; the copy can therefore be checked
    // against loaded.fractalType at the end, although the session has moved on to a mirrored
    // picture by then.
    choose(kSave);
    line("copy.kxt");
    hm.enter();  // "File "copy.kxt" successfully written."

    // Follows the kind the program will have at this point of the script, as app.state cannot be
    // asked yet.
    int16_t type = loaded.fractalType;
    if (testing::offersDisplayItem(type, " Zoom in with box ")) {
        zoom(type);
        expectDisplayMenu(type, "after the zoom");
    }
    if (isParameterPlane(type)) {
        pickWithCursor(type);
        // Repeats the mapping of pickWithCursor(), so that the next menu check expects the items
        // of the new kind.
        type = type == kind::kMandelbrot ? kind::kJulia : kind::kDragon;
        expectDisplayMenu(type, "after the cursor");
    }
    // Comes last of the tools because each of the eight operations turns the picture into kind
    // kMirrored, whatever it was before.
    choose(kMirror).choose(c.mirror);
    hm.escape();
    expectDisplayMenu(kind::kMirrored, "after the mirror");
    // loadThroughViewer() begins at the main menu.
    choose("Main Menu");

    loadThroughViewer("copy.kxt");
    expectDisplayMenu(loaded.fractalType, "after loading the copy");
    // Shows that the copy is a usable picture and not merely a header that could be read.
    choose(kRedisplay);
    hm.escape();
    then([&] { EXPECT_EQ(hm.textAt(6, 37, 7), "DISPLAY"); });
    ASSERT_TRUE(run()) << screen();
    // Input left over means that the program asked fewer questions than the script answered, so a
    // lost dialog is noticed even if every screen check passed.
    EXPECT_TRUE(hm.scriptDone()) << screen();
    EXPECT_TRUE(exists("copy.kxt"));
}

// The cases: a representative cross-product of the header's extremes. Limits above 50 only
// where every pixel escapes at once or repeats an iterate within a few steps (huge, zero or
// non-number coordinates, whose fixed-point values are 0 or wrap far outside the sets).
const Hostile kHostileFiles[] = {
    {.name = "MandelbrotLimit32767EscapingFloat",
     .maxIterations = 32767,
     .colorMethod = 32767,
     .realStart = 128,
     .imagStart = 128,
     .imagSide = 1e-300,
     .resumeRow = 174,
     .useFloat = true},
    {.name = "MandelbrotLimit32767WrappingInteger",
     .maxIterations = 32767,
     .colorMethod = 3,
     .realStart = 128,
     .imagStart = -128,
     .imagSide = 1e-300,
     .resumeRow = 174,
     .mirror = 1},
    {.name = "MandelbrotLimitMinus32768NaNRegion",
     .maxIterations = -32768,
     .colorMethod = 0,
     .realStart = kNaN,
     .imagStart = kNaN,
     .imagSide = kNaN,
     .realStep = kNaN,
     .imagStep = kNaN,
     .resumeRow = -1,
     .mirror = 2},
    {.name = "MandelbrotLimitMinusOneHugeRegion",
     .maxIterations = -1,
     .realStart = -1e300,
     .imagStart = 1e300,
     .imagSide = 1e300,
     .resumeRow = 100,
     .mirror = 3},
    {.name = "MandelbrotLimitMinusOneFloat",
     .maxIterations = -1,
     .resumeRow = 2,
     .useFloat = true,
     .mirror = 4},
    {.name = "MandelbrotLimitZeroResume350",
     .maxIterations = 0,
     .colorMethod = 2,
     .realStep = kInf,
     .imagStep = -kInf,
     .resumeRow = 350,
     .colorBounds = kExtremeBounds,
     .mirror = 5},
    {.name = "MandelbrotLimitOneResume32767",
     .maxIterations = 1,
     .resumeRow = 32767,
     .customRegion = 7,
     .palette = kWildPalette,
     .mirror = 6},
    {.name = "MandelbrotResume349InfiniteRegion",
     .maxIterations = 50,
     .colorMethod = 5,
     .realStart = kInf,
     .imagStart = -kInf,
     .imagSide = kInf,
     .resumeRow = 349,
     .colorBounds = kExtremeBounds,
     .useFloat = true,
     .mirror = 7},
    {.name = "MandelbrotResumeMinus32768Million",
     .maxIterations = 32767,
     .colorMethod = 6,
     .realStart = -1e6,
     .imagStart = 1e6,
     .imagSide = 1e6,
     .resumeRow = -32768},
    {.name = "MandelbrotZeroStepsAtTheZoom",
     .realStep = 0.0,
     .imagStep = 1e300,
     .resumeRow = 0,
     .useFloat = true,
     .mirror = 1},
    {.name = "MandelbrotNegativeStepsAtTheZoom",
     .realStep = -1e-300,
     .imagStep = 1e300,
     .resumeRow = 0,
     .mirror = 2},
    {.name = "MandelbrotNaNStepsAtTheZoom", .realStep = kNaN, .imagStep = 0.0, .mirror = 3},
    {.name = "Mandelbrot16BitNegativeLimit",
     .maxIterations = -32768,
     .resumeRow = 10,
     .cpu = platform::CpuModel::I8086,
     .mirror = 4},
    {.name = "JuliaStandardViewEscapingFloat",
     .fractalType = kind::kJulia,
     .maxIterations = 32767,
     .colorMethod = 3,
     .paramReal = 1e6,
     .resumeRow = 174,
     .customRegion = 0,
     .useFloat = true,
     .mirror = 5},
    {.name = "JuliaStandardViewWrappingInteger",
     .fractalType = kind::kJulia,
     .maxIterations = 32767,
     .colorMethod = 4,
     .paramReal = 128,
     .paramImag = -128,
     .resumeRow = 170,
     .customRegion = 0,
     .mirror = 6},
    {.name = "JuliaNegativeZeroRegionResume175",
     .fractalType = kind::kJulia,
     .maxIterations = 32767,
     .colorMethod = 4,
     .realStart = -0.0,
     .imagStart = -0.0,
     .imagSide = -0.0,
     .realStep = -0.0,
     .imagStep = -0.0,
     .resumeRow = 175,
     .customRegion = -1,
     .useFloat = true,
     .mirror = 7},
    {.name = "JuliaNaNParameterResume349",
     .fractalType = kind::kJulia,
     .maxIterations = -32768,
     .colorMethod = -1,
     .paramReal = kNaN,
     .paramImag = kNaN,
     .resumeRow = 349,
     .customRegion = 7},
    {.name = "JuliaStandardViewResume350",
     .fractalType = kind::kJulia,
     .colorMethod = 32767,
     .resumeRow = 350,
     .customRegion = 0,
     .palette = kWildPalette,
     .useFloat = true},
    {.name = "DragonlandTinyRegionLimit32767",
     .fractalType = kind::kDragonland,
     .maxIterations = 32767,
     .realStart = 1e-300,
     .imagStart = 1e-300,
     .imagSide = 1e-300,
     .resumeRow = 1,
     .mirror = 1},
    {.name = "DragonlandTinyRegionLimit32767Float",
     .fractalType = kind::kDragonland,
     .maxIterations = 32767,
     .colorMethod = 5,
     .realStart = -1e-300,
     .imagStart = 1e-300,
     .imagSide = 1e-300,
     .resumeRow = 1,
     .useFloat = true,
     .mirror = 2},
    {.name = "DragonlandLimitMinusOneFloat",
     .fractalType = kind::kDragonland,
     .maxIterations = -1,
     .colorMethod = 6,
     .realStart = -128,
     .imagStart = 128,
     .imagSide = 128,
     .resumeRow = 174,
     .useFloat = true,
     .mirror = 3},
    {.name = "Dragonland16BitResume349",
     .fractalType = kind::kDragonland,
     .maxIterations = 50,
     .colorMethod = 2,
     .resumeRow = 349,
     .colorBounds = kExtremeBounds,
     .cpu = platform::CpuModel::I8086,
     .mirror = 4},
    {.name = "DragonNaNParameterStandardView",
     .fractalType = kind::kDragon,
     .maxIterations = 50,
     .colorMethod = 0,
     .paramReal = kNaN,
     .paramImag = kInf,
     .resumeRow = -1,
     .customRegion = 0,
     .mirror = 5},
    {.name = "DragonZeroRegionLimit32767Float",
     .fractalType = kind::kDragon,
     .maxIterations = 32767,
     .realStart = 0,
     .imagStart = 0,
     .imagSide = 0,
     .realStep = 0,
     .imagStep = 0,
     .paramReal = 128,
     .paramImag = -128,
     .resumeRow = 174,
     .useFloat = true,
     .mirror = 6},
    {.name = "Dragon16BitLimitMinusOne",
     .fractalType = kind::kDragon,
     .maxIterations = -1,
     .colorMethod = 4,
     .resumeRow = 100,
     .customRegion = 0,
     .cpu = platform::CpuModel::I8086,
     .mirror = 7},
    {.name = "DragonMirroredStepsAtTheZoom",
     .fractalType = kind::kDragon,
     .realStep = -1e300,
     .imagStep = 1e300,
     .resumeRow = 0,
     .customRegion = 0},
    {.name = "TypeMinusOne",
     .fractalType = -1,
     .resumeRow = 5,
     .palette = kWildPalette,
     .mirror = 1},
    {.name = "TypeZero", .fractalType = 0, .maxIterations = 0, .realStep = kNaN, .mirror = 2},
    {.name = "Type5",
     .fractalType = 5,
     .colorMethod = -1,
     .resumeRow = 10,
     .customRegion = -1,
     .useFloat = true,
     .mirror = 3},
    {.name = "Type6",
     .fractalType = 6,
     .resumeRow = -32768,
     .palette = {32767, 32767, 32767},
     .mirror = 4},
    {.name = "Type7", .fractalType = 7, .maxIterations = -32768, .resumeRow = 100, .mirror = 5},
    {.name = "Type9", .fractalType = 9, .colorMethod = 32767, .resumeRow = 32767, .mirror = 6},
    {.name = "Type10",
     .fractalType = 10,
     .realStep = 0.0,
     .imagStep = 0.0,
     .resumeRow = 1,
     .mirror = 7},
    {.name = "Type99", .fractalType = kind::kMirrored, .resumeRow = 3},
    {.name = "Type32767",
     .fractalType = 32767,
     .realStart = kNaN,
     .realStep = kNaN,
     .imagStep = kInf,
     .resumeRow = 350,
     .mirror = 1},
    {.name = "TypeMinus32768",
     .fractalType = -32768,
     .realStart = -kInf,
     .imagStart = kInf,
     .realStep = 1e-300,
     .imagStep = -1e300,
     .resumeRow = -1,
     .colorBounds = kExtremeBounds,
     .mirror = 2},
};

// Makes one test of each entry, so a case is added by extending the table alone.
INSTANTIATE_TEST_SUITE_P(Headers, HostileScreenFile, ::testing::ValuesIn(kHostileFiles),
                         [](const ::testing::TestParamInfo<Hostile>& info) {
                             // Names the test after its case instead of its index, so a filter or
                             // a failure report stays valid when the table is reordered.
                             return std::string(info.param.name);
                         });

// The same files as overview maps: each flow loads its map, the pointer is put down at once,
// and a small picture follows.
class HostileOverviewMap : public HostileFileSession,
                           public ::testing::WithParamInterface<Hostile> {
  protected:
    HostileOverviewMap() : HostileFileSession(GetParam().cpu) { useFloat_ = GetParam().useFloat; }

    // The flow of MAIN MENU item `flow` (1..4) through its map to the DISPLAY menu and back.
    void mapFlow(int flow) {
        // The main menu numbers the flows from 1, item 0 being the one loadThroughViewer() uses.
        // The first entry of the flow's own menu leads to its map.
        choose(flow).choose(0);
        hm.escape();  // the zoom box or the cross-hair
        choose(numericItem());
        line("5");
        // Flow 4 draws a Dragon, which has no such dialog, just as in zoom().
        if (flow != 4) {
            choose(0);  // method 1, or " Normal "
        }
        hm.escape();  // the end of the render
        // The flows are numbered like the kinds they produce. The kind stored in the map must not
        // survive: a map of type 99 used by flow 1 has to end as kind 1.
        const auto type = static_cast<int16_t>(flow);
        expectDisplayMenu(type, "after the map");
        then([this, type] { EXPECT_EQ(app.state.fractalType, type); });
        // Needed for the next round, which starts by choosing from the main menu.
        choose("Main Menu");
    }
};

TEST_P(HostileOverviewMap, EveryFlowPointsAtTheMapAndDraws) {
    const Hostile& c = GetParam();
    // Both map names get the same header, so each flow meets the case's values whichever of the
    // two it loads.
    writeScreenFile("mandelbr.map", c.state());
    writeScreenFile("dragland.map", c.state());
    // All four flows run in one session, so anything one of them leaves in the state is carried
    // into the next.
    for (int flow = 1; flow <= 4; ++flow) {
        mapFlow(flow);
    }
    then([this] { EXPECT_EQ(hm.textAt(6, 36, 9), "MAIN MENU"); });
    ASSERT_TRUE(run()) << screen();
    EXPECT_TRUE(hm.scriptDone()) << screen();
}

// Every fractalType here lies outside 1..4, so the kind check after each flow cannot pass on a
// value left over from the map. The other fields mainly put the region and the steps at their
// extremes.
const Hostile kHostileMaps[] = {
    {.name = "NaNRegion",
     .fractalType = -1,
     .realStart = kNaN,
     .imagStart = kNaN,
     .imagSide = kNaN,
     .realStep = kNaN,
     .imagStep = kNaN,
     .resumeRow = 32767},
    {.name = "InfiniteSteps",
     .fractalType = 5,
     .realStart = kInf,
     .imagStart = -kInf,
     .realStep = kInf,
     .imagStep = -kInf,
     .useFloat = true},
    {.name = "ZeroAndNegativeZeroSteps",
     .fractalType = 32767,
     .realStart = -0.0,
     .realStep = 0.0,
     .imagStep = -0.0,
     .customRegion = 7,
     .palette = kWildPalette},
    {.name = "HugeSteps",
     .fractalType = 99,
     .realStart = 1e300,
     .imagStart = -1e300,
     .realStep = -1e300,
     .imagStep = 1e300,
     .useFloat = true},
    {.name = "TinySteps",
     .fractalType = 0,
     .maxIterations = -32768,
     .realStart = 1e-300,
     .imagStart = -1e-300,
     .realStep = 1e-300,
     .imagStep = -1e-300,
     .cpu = platform::CpuModel::I8086},
    {.name = "MillionAndLargeValues",
     .fractalType = -32768,
     .realStart = 1e6,
     .imagStart = 128,
     .imagSide = -128,
     .realStep = 128,
     .imagStep = -128,
     .resumeRow = -32768},
};

// A separate table from the one above: these cases need no completion or mirror choice, only a
// header to point at.
INSTANTIATE_TEST_SUITE_P(Maps, HostileOverviewMap, ::testing::ValuesIn(kHostileMaps),
                         [](const ::testing::TestParamInfo<Hostile>& info) {
                             return std::string(info.param.name);
                         });

// A name that is no plain file (here a pipe nobody writes to) is refused at once, as a file that
// could not be opened, instead of waiting for input for ever.
class PipeAsScreenFile : public ProgramSession {};

TEST_F(PipeAsScreenFile, IsReportedAsNotOpened) {
    // Must succeed for the test to mean anything: if the pipe were missing, the program would show
    // the same message for a file that does not exist. Mode 0600 lets the owner read it, so the
    // refusal cannot come from the permissions.
    ASSERT_EQ(::mkfifo("pipe.kxt", 0600), 0);
    choose(0).choose(0);
    line("pipe.kxt");
    // Opening a pipe for reading normally blocks until a writer appears, so a program that did so
    // would hang here instead of failing a check.
    ASSERT_TRUE(run());
    const std::string message = "The file \"pipe.kxt\" was not found or could not be opened.";
    // The message is centred in the 80 columns: it has 57 characters, so it starts at (80 - 57) /
    // 2 = 11.
    EXPECT_EQ(hm.textAt(12, (80 - static_cast<int>(message.size())) / 2,
                        static_cast<int>(message.size())),
              message)
        << screen();
}

}  // namespace
}  // namespace ixoral
