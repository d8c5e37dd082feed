// The palette editor and the colour animation over a picture.
#include <gtest/gtest.h>

#include "draw/ega_screen.h"
#include "frontend/headless/headless_machine.h"
#include "model/run_settings.h"
#include "program/app.h"
#include "tools/color_animation.h"
#include "tools/palette_editor.h"

namespace ixoral {
namespace {

class PaletteTools : public ::testing::Test {
  protected:
    PaletteTools() : app(hm.machine()) {
        app.state.palette = defaultPalette;
        enterGraphicsMode(app.screen, app.state.palette, 1);
        // A picture of vertical bands in colours 0..15.
        for (int16_t color = 0; color < 16; ++color) {
            setDrawColor(app.screen, color);
            fillRect(app.screen, static_cast<int16_t>(color * 40), 0,
                     static_cast<int16_t>(color * 40 + 39), 349);
        }
        backupScreenRect(app.screen, 0, 0, 639, 349);
    }

    void runEditor() {
        try {
            paletteEditor(app);
        } catch (const headless::InputExhausted&) {
            FAIL() << "the editor waited for more keys";
        }
    }

    headless::HeadlessMachine hm;
    App app;
};

TEST_F(PaletteTools, PlusWrapsFrom63To0AndMinusBack) {
    app.state.palette[1] = 63;
    setPaletteRegister(app.screen, 1, 63);
    hm.type("+").enter().escape();
    runEditor();
    EXPECT_EQ(app.state.palette[1], 0);
    EXPECT_EQ(hm.paletteRegister(1), 0);

    hm.type("-").enter().escape();
    runEditor();
    EXPECT_EQ(app.state.palette[1], 63);
    EXPECT_EQ(hm.paletteRegister(1), 63);
}

TEST_F(PaletteTools, LeftFromRegister1SelectsRegister14) {
    hm.key(platform::scan::kLeft).type("==").enter().escape();
    runEditor();
    EXPECT_EQ(app.state.palette[14], 0);  // 62 + 2 runs round past 63
    EXPECT_EQ(app.state.palette[1], defaultPalette[1]);
    hm.key(platform::scan::kLeft)
        .key(platform::scan::kRight)
        .key(platform::scan::kRight)
        .type("+")
        .enter()
        .escape();
    runEditor();
    EXPECT_EQ(app.state.palette[2], defaultPalette[2] + 1);
}

TEST_F(PaletteTools, EditorTextsAndMarkAreGoneAfterEnterAndThePixelsAreUntouched) {
    hm.type("+").enter();
    try {
        paletteEditor(app);
    } catch (const headless::InputExhausted&) {
    }
    // Waiting for Esc: the picture is back, only the colour of register 1 changed.
    for (int x = 0; x < 640; x += 7) {
        for (int y = 0; y < 350; y += 5) {
            ASSERT_EQ(hm.pixel(x, y), x / 40) << x << "," << y;
        }
    }
    EXPECT_EQ(hm.paletteRegister(1), defaultPalette[1] + 1);
    EXPECT_EQ(hm.paletteRegister(15), defaultPalette[15]);
    EXPECT_EQ(hm.paletteRegister(0), defaultPalette[0]);
}

TEST_F(PaletteTools, RegisterMarkIsAnXorRectangleUnderTheNumber) {
    toggleRegisterMark(app, 1);
    // x = 72..87, y = 29..39 toggled with 15; the band of colour 1 spans x 40..79, colour
    // 2 80..119.
    EXPECT_EQ(hm.pixel(72, 29), 1 ^ 15);
    EXPECT_EQ(hm.pixel(87, 39), 2 ^ 15);
    EXPECT_EQ(hm.pixel(71, 29), 1);
    EXPECT_EQ(hm.pixel(72, 28), 1);
    EXPECT_EQ(hm.pixel(88, 30), 2);
    toggleRegisterMark(app, 1);
    EXPECT_EQ(hm.pixel(72, 29), 1);
}

// Runs the animation and records the registers after each frame (each frame ends with the load
// of register n, which the key test of the next frame follows).
std::vector<std::array<int, 16>> animate(headless::HeadlessMachine& hm, App& app, int16_t n,
                                         int frames) {
    std::vector<std::array<int, 16>> seen;
    uint64_t tests = 0;
    hm.onKeyTest = [&](headless::HeadlessMachine& m) {
        if (tests++ > 0) {
            std::array<int, 16> registers{};
            for (int i = 0; i < 16; ++i) {
                registers[i] = m.paletteRegister(i);
            }
            seen.push_back(registers);
        }
        if (static_cast<int>(seen.size()) == frames) {
            m.machine().keyboard().pushByte(platform::kEscape);
        }
    };
    hm.type("\x1b").enter();  // Esc before Enter does nothing
    animateColors(app, n);
    hm.onKeyTest = nullptr;
    return seen;
}

TEST_F(PaletteTools, AnimationOfThreeRotatesOnlyRegisters1To3AndPutsThemBack) {
    app.state.palette[1] = 8;
    app.state.palette[2] = 1;
    app.state.palette[3] = 9;
    for (int16_t i = 1; i <= 3; ++i) {
        setPaletteRegister(app.screen, i, app.state.palette[i]);
    }
    const auto frames = animate(hm, app, 3, 4);
    ASSERT_EQ(frames.size(), 4u);
    const std::array<std::array<int, 3>, 4> expected = {
        {{8, 9, 1}, {1, 8, 9}, {9, 1, 8}, {8, 9, 1}}};
    for (size_t f = 0; f < frames.size(); ++f) {
        for (int k = 1; k <= 3; ++k) {
            EXPECT_EQ(frames[f][k], expected[f][k - 1]) << "frame " << f << " register " << k;
        }
        for (int k = 4; k < 16; ++k) {
            EXPECT_EQ(frames[f][k], app.state.palette[k]) << "frame " << f << " register " << k;
        }
        EXPECT_EQ(frames[f][0], app.state.palette[0]);
    }
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(hm.paletteRegister(k), app.state.palette[k]);
    }
}

TEST_F(PaletteTools, AnimationOfFourteenHasAFourteenFrameCycle) {
    const auto frames = animate(hm, app, 14, 15);
    ASSERT_EQ(frames.size(), 15u);
    // First frame: the reversed order rotated once: register 1 holds palette[1], register 2
    // palette[14].
    EXPECT_EQ(frames[0][1], app.state.palette[1]);
    EXPECT_EQ(frames[0][2], app.state.palette[14]);
    EXPECT_EQ(frames[14], frames[0]);
    EXPECT_EQ(frames[0][15], app.state.palette[15]);
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(hm.paletteRegister(k), app.state.palette[k]);
    }
}

TEST_F(PaletteTools, SpeedKeysChangeTheDelayInStepsOf100) {
    // '+' at full speed changes nothing; each '-' adds 100 polls to a frame. Frames are told
    // apart by register 1 changing between two key tests.
    std::vector<uint64_t> changes;
    int lastValue = hm.paletteRegister(1);
    hm.onKeyTest = [&](headless::HeadlessMachine& m) {
        if (m.keyTests() == 1) {
            m.machine().keyboard().pushText("+--");
        }
        if (m.paletteRegister(1) != lastValue) {
            lastValue = m.paletteRegister(1);
            changes.push_back(m.keyTests());
        }
        if (changes.size() == 6) {
            m.machine().keyboard().pushByte(platform::kEscape);
        }
    };
    hm.enter();
    animateColors(app, 3);
    hm.onKeyTest = nullptr;
    ASSERT_GE(changes.size(), 6u);
    // Frame 1 polls once (reading '+'), frame 2 reads both '-' and polls 201 times in all.
    EXPECT_EQ(changes[1] - changes[0], 201u);
    EXPECT_EQ(changes[4] - changes[3], 201u);
}

}  // namespace
}  // namespace ixoral
