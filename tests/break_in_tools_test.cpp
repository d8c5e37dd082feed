// Ctrl-C in the middle of a render on the worker pool and at the waits of the DISPLAY menu's
// tools: a fresh MAIN MENU with the picture and the record as they were before, and the next
// action works as if nothing had happened.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "draw/ega_screen.h"
#include "model/fractal_kind.h"
#include "platform/ega/ega.h"
#include "program_session.h"
#include "screen_file_fixture.h"

namespace ixoral {
namespace {

using testing::ProgramSession;
using testing::writeScreenFile;
namespace scan = platform::scan;

// A picture that shows whether any byte of it moved: every row a different run of literal
// bytes (all below C0h), so the shadow page compares byte for byte with what was loaded.
std::vector<uint8_t> patternPicture() {
    std::vector<uint8_t> bytes;
    for (int row = 0; row < 350; ++row) {
        for (int i = 0; i < 320; ++i) {
            bytes.push_back(static_cast<uint8_t>((row * 7 + i * 13) % 0xC0));
        }
    }
    return bytes;
}

// An interrupted picture of each kind: rows 0..9 finished.
FractalState interruptedPicture(int16_t type) {
    FractalState s;
    s.fractalType = type;
    s.maxIterations = 40;
    s.resumeRow = 10;
    s.palette = defaultPalette;
    for (size_t k = 2; k <= 14; ++k) {
        s.colorBounds[k] = static_cast<int16_t>(2 * k);
    }
    switch (type) {
        case kind::kMandelbrot:
            s.colorMethod = 1;
            s.realStart = -2.25;
            s.imagStart = 1.25;
            s.imagSide = 2.5;
            s.customRegion = 1;
            break;
        case kind::kJulia:
            s.colorMethod = 4;
            s.paramReal = -0.75;
            s.paramImag = 0.1;
            s.realStart = -2.0;
            s.imagStart = 1.5;
            s.imagSide = 3.0;
            s.customRegion = 0;
            break;
        case kind::kDragonland:
            s.colorMethod = 2;
            s.realStart = -2.0;
            s.imagStart = 2.25;
            s.imagSide = 4.5;
            s.customRegion = 1;
            break;
        default:
            s.colorMethod = 3;
            s.paramReal = 2.9;
            s.paramImag = 0.4;
            s.realStart = -0.4;
            s.imagStart = 0.8;
            s.imagSide = 1.6;
            s.customRegion = 0;
            break;
    }
    // The steps its renderer left.
    s.imagStep = s.imagSide / 350;
    s.realStep = type == kind::kDragon ? s.imagSide * 1.8 / 1024 : s.imagStep * pixelAspect;
    return s;
}

class BreakSession : public ProgramSession {
  protected:
    explicit BreakSession(platform::CpuModel cpu = platform::CpuModel::I386) : ProgramSession(cpu) {
        app.workers.setThreadCount(4);
        hm.onKeyTest = [this](headless::HeadlessMachine& m) {
            if (breakAfter_ > 0 && --breakAfter_ == 0) {
                m.machine().keyboard().pushBreak();
            }
        };
    }

    // The shadow page, all four planes.
    std::vector<uint8_t> shadowPage() const {
        std::vector<uint8_t> bytes;
        const platform::Ega& ega = hm.machine().ega();
        for (int p = 0; p < 4; ++p) {
            for (int i = kShadowPageRow * 80; i < (kShadowPageRow + 350) * 80; ++i) {
                bytes.push_back(ega.planeByte(p, static_cast<uint16_t>(i)));
            }
        }
        return bytes;
    }

    void loadThroughViewer(const std::string& name) {
        choose(0).choose(0);
        line(name);
        hm.escape();
    }

  public:
    // Picks item `index` and arms a break after `keyTests` key tests from then on.
    void chooseAndBreakAfter(int index, int keyTests) {
        hm.stage([this, index, keyTests](platform::Keyboard& keyboard) {
            breakAfter_ = keyTests;
            for (int i = 0; i < index; ++i) {
                keyboard.pushExtended(scan::kDown);
            }
            keyboard.pushByte(platform::kEnter);
        });
    }

  protected:
    // The MAIN MENU in text mode with the registers the text mode sets.
    void expectFreshMainMenu() {
        then([this] {
            EXPECT_EQ(hm.textAt(6, 36, 9), "MAIN MENU") << screen();
            EXPECT_EQ(hm.machine().bios().mode(), platform::VideoMode::Text);
            const platform::Ega& ega = hm.machine().ega();
            EXPECT_EQ(ega.graphicsRegister(platform::gc::kDataRotate), 0);
            EXPECT_EQ(ega.graphicsRegister(platform::gc::kMode), 0);
            EXPECT_EQ(ega.graphicsRegister(platform::gc::kEnableSetReset), 0);
            EXPECT_EQ(ega.graphicsRegister(platform::gc::kBitMask), 0xFF);
            EXPECT_EQ(ega.sequencerRegister(platform::seq::kMapMask), 0x0F);
            EXPECT_EQ(breakAfter_, 0);
        });
    }

    int breakAfter_ = 0;
};

struct RenderBreak {
    int16_t type;
    bool useFloat;
    platform::CpuModel cpu;
};

class BreakInRenderer : public BreakSession, public ::testing::WithParamInterface<RenderBreak> {
  protected:
    BreakInRenderer() : BreakSession(GetParam().cpu) {}
    int numericItem() const { return GetParam().useFloat ? 1 : 0; }
};

// The completion of an interrupted picture is broken off after a few rows: the shadow page and
// resumeRow are those of before; completing it then gives the file that an unbroken completion
// gives.
TEST_P(BreakInRenderer, LeavesThePictureAsBeforeAndTheNextRenderWorks) {
    const int16_t type = GetParam().type;
    const FractalState loaded = interruptedPicture(type);
    writeScreenFile("part.kxt", loaded, patternPicture());
    std::vector<uint8_t> before;

    loadThroughViewer("part.kxt");
    then([&] { before = shadowPage(); });
    choose("Complete graphics screen");
    chooseAndBreakAfter(numericItem(), 25);  // the render, broken off after 25 rows
    expectFreshMainMenu();
    then([&] {
        EXPECT_TRUE(shadowPage() == before);
        EXPECT_EQ(app.state.resumeRow, loaded.resumeRow);
        EXPECT_EQ(app.state.fractalType, type);
    });
    choose("Display the graphics screen");
    hm.escape();
    choose(5);
    choose(numericItem());
    hm.escape();  // the end of the completed picture
    then([&] { EXPECT_EQ(app.state.resumeRow, 0); });
    choose(0);
    line("broken.kxt");
    hm.enter();
    choose(isParameterPlane(type) ? 9 : 8);

    loadThroughViewer("part.kxt");
    choose(5);
    choose(numericItem());
    hm.escape();
    choose(0);
    line("whole.kxt");
    hm.enter();
    ASSERT_TRUE(run()) << screen();
    EXPECT_TRUE(hm.scriptDone()) << screen();
    EXPECT_FALSE(file("whole.kxt").empty());
    EXPECT_TRUE(file("broken.kxt") == file("whole.kxt"));
}

std::string renderBreakName(const ::testing::TestParamInfo<RenderBreak>& info) {
    static constexpr const char* kNames[] = {"", "Mandelbrot", "Julia", "Dragonland", "Dragon"};
    return std::string(kNames[info.param.type]) + (info.param.useFloat ? "Float" : "Integer") +
           (info.param.cpu == platform::CpuModel::I8086 ? "16" : "");
}

INSTANTIATE_TEST_SUITE_P(
    Renderers, BreakInRenderer,
    ::testing::Values(RenderBreak{kind::kMandelbrot, true, platform::CpuModel::I386},
                      RenderBreak{kind::kMandelbrot, false, platform::CpuModel::I386},
                      RenderBreak{kind::kJulia, true, platform::CpuModel::I386},
                      RenderBreak{kind::kJulia, false, platform::CpuModel::I386},
                      RenderBreak{kind::kDragonland, true, platform::CpuModel::I386},
                      RenderBreak{kind::kDragonland, false, platform::CpuModel::I8086},
                      RenderBreak{kind::kDragon, true, platform::CpuModel::I386},
                      RenderBreak{kind::kDragon, false, platform::CpuModel::I8086}),
    renderBreakName);

// One tool of the DISPLAY menu of a Mandelbrot picture, broken off at one of its waits.
struct ToolBreak {
    const char* name;
    std::function<void(BreakSession&)> keys;
    // What the tool had already stored when the break came: nothing, the zoom box's region, or
    // the cross-hair's point with the Julia colouring dialog's kind.
    enum class Stored { Nothing, Region, JuliaParameter } stored = Stored::Nothing;
};

void PrintTo(const ToolBreak& c, std::ostream* os) {
    *os << c.name;
}

class BreakInTool : public BreakSession, public ::testing::WithParamInterface<ToolBreak> {};

TEST_P(BreakInTool, LeavesAConsistentProgram) {
    const ToolBreak& c = GetParam();
    const FractalState loaded = interruptedPicture(kind::kMandelbrot);
    writeScreenFile("part.kxt", loaded, patternPicture());
    std::vector<uint8_t> before;

    loadThroughViewer("part.kxt");
    then([&] { before = shadowPage(); });
    c.keys(*this);
    expectFreshMainMenu();
    then([&] {
        EXPECT_TRUE(shadowPage() == before);
        EXPECT_EQ(app.state.resumeRow, loaded.resumeRow);
        EXPECT_EQ(app.state.realStart == loaded.realStart, c.stored != ToolBreak::Stored::Region);
        EXPECT_EQ(app.state.paramReal == loaded.paramReal,
                  c.stored != ToolBreak::Stored::JuliaParameter);
        EXPECT_EQ(app.state.fractalType,
                  c.stored == ToolBreak::Stored::JuliaParameter ? kind::kJulia : kind::kMandelbrot);
    });
    // The picture comes back unmarked, in the colours of the record.
    choose("Display the graphics screen");
    then([&] {
        const platform::Ega& ega = hm.machine().ega();
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(hm.paletteRegister(i), app.state.palette[i] & 0x3F) << i;
        }
        for (int p = 0; p < 4; ++p) {
            for (int i = 0; i < 350 * 80; i += 7) {
                ASSERT_EQ(ega.planeByte(p, static_cast<uint16_t>(i)),
                          ega.planeByte(p, static_cast<uint16_t>(i + kShadowPageRow * 80)))
                    << "plane " << p << " byte " << i;
            }
        }
    });
    hm.escape();
    // The tools draw as before: the white border, then the completed picture.
    choose(2);
    then([&] {
        for (const auto& [x, y] : {std::pair{0, 0}, {639, 0}, {0, 349}, {639, 349}, {320, 0}}) {
            EXPECT_EQ(hm.pixel(x, y), 15) << x << "," << y;
        }
    });
    hm.escape();
    choose(5);
    choose(0);
    hm.escape();
    then([&] { EXPECT_EQ(app.state.resumeRow, 0); });
    ASSERT_TRUE(run()) << screen();
    EXPECT_TRUE(hm.scriptDone()) << screen();
}

void paletteEditorBreak(BreakSession& s) {
    s.choose(1);
    s.hm.type("+").key(scan::kRight).ctrlC();
}
void animationStartBreak(BreakSession& s) {
    s.choose(3);
    s.hm.ctrlC();  // at "Enter key to start"
}
void animationBreak(BreakSession& s) {
    s.choose(3);
    s.chooseAndBreakAfter(0, 5);  // Enter starts it; the break comes in the fifth frame
}
void zoomBoxBreak(BreakSession& s) {
    s.choose(7);
    s.hm.key(scan::kRight, platform::shift::kLeft).type("+").ctrlC();
}
void zoomDialogBreak(BreakSession& s) {
    s.choose(7);
    s.hm.escape().ctrlC();  // at the numeric type menu
}
void crossHairBreak(BreakSession& s) {
    s.choose(8);
    s.hm.key(scan::kDown).key(scan::kLeft, platform::shift::kRight).ctrlC();
}
void redisplayBreak(BreakSession& s) {
    s.choose(6);
    s.hm.ctrlC();
}
void saveNameBreak(BreakSession& s) {
    s.choose(0);
    s.hm.type("half").ctrlC();
}
void mirrorMenuBreak(BreakSession& s) {
    s.choose(4);
    s.hm.key(scan::kDown).ctrlC();
}
void cursorIterationsBreak(BreakSession& s) {
    s.choose(8);
    s.hm.escape();
    s.choose(0).choose(0);  // integer, " Normal "
    s.hm.type("12").ctrlC();
}

using Stored = ToolBreak::Stored;
INSTANTIATE_TEST_SUITE_P(
    Tools, BreakInTool,
    ::testing::Values(ToolBreak{"PaletteEditor", paletteEditorBreak},
                      ToolBreak{"AnimationStart", animationStartBreak},
                      ToolBreak{"Animation", animationBreak}, ToolBreak{"ZoomBox", zoomBoxBreak},
                      ToolBreak{"ZoomDialog", zoomDialogBreak, Stored::Region},
                      ToolBreak{"CrossHair", crossHairBreak},
                      ToolBreak{"Redisplay", redisplayBreak}, ToolBreak{"SaveName", saveNameBreak},
                      ToolBreak{"MirrorMenu", mirrorMenuBreak},
                      ToolBreak{"CursorIterations", cursorIterationsBreak, Stored::JuliaParameter}),
    [](const ::testing::TestParamInfo<ToolBreak>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ixoral
