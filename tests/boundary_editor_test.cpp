/*
 * Drives the colour boundary editor with queued keys and reads the result from the text screen,
 * the palette registers and the App's state. Keys must be queued before editColorBounds is called,
 * because the call does not return until Enter arrives or the keys run out. Tests that end with
 * Enter look at the values kept; those that let the input run out look at the screen of the
 * waiting editor. The two tables of key sequences build a new machine and App for each case, so
 * nothing carries over from one case to the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "dialogs/boundary_editor.h"
#include "draw/ega_screen.h"
#include "platform/keyboard/keyboard.h"

namespace ixoral {
namespace {

using platform::scan::kDown;
using platform::scan::kLeft;
using platform::scan::kRight;
using platform::scan::kUp;
// The shift keys need names of their own, because kLeft and kRight already stand for the cursor
// keys here.
constexpr uint8_t kLeftShift = platform::shift::kLeft;
constexpr uint8_t kRightShift = platform::shift::kRight;

class BoundaryEditorTest : public DialogTest {
  protected:
    // The limit of 100 is the highest value a boundary can take and is also shown at the right end
    // of the row of values.
    void SetUp() override {
        DialogTest::SetUp();
        app.state.maxIterations = 100;
        app.settings.colorFn = ColorFn::Method2;
    }

    // Opens the editor and leaves it waiting once the keys are used up.
    void openUntilInputEnds() {
        // A failed ASSERT leaves only this helper, so the calling test still goes on to its own
        // checks.
        ASSERT_TRUE(runUntilInputEnds([&] { editColorBounds(app); }));
    }

    // The field of boundary i is four columns wide from 5i - 3: columns 7 to 10 for boundary 2, 67
    // to 70 for boundary 14.
    std::string value(int index) const { return text(11, 5 * index - 3, 4); }
    // The boundary whose value is highlighted; 0 when none or more than one is.
    int highlighted() const {
        int found = 0;
        for (int i = 1; i <= 14; ++i) {
            // 0x70 is the normal attribute 0x07 with foreground and background exchanged. Looking
            // at the first column of each field is enough to find it.
            if (hm.attributeAt(11, 5 * i - 3) == 0x70) {
                if (found != 0) {
                    return 0;
                }
                found = i;
            }
        }
        return found;
    }
};

TEST_F(BoundaryEditorTest, TheScreenOfMethod2) {
    openUntilInputEnds();
    EXPECT_EQ(text(6, 30, 20), "SET COLOR BOUNDARIES");
    for (int i = 1; i <= 14; ++i) {
        SCOPED_TRACE(i);
        // Colour i fills columns 5i + 1 and 5i + 2, and the line of boundary i stands at 5i - 1,
        // to the left of it. Boundary 2, at column 9, thus separates colour 1 (columns 6 and 7)
        // from colour 2 (11 and 12).
        for (const int column : {5 * i + 1, 5 * i + 2}) {
            EXPECT_EQ(hm.machine().text().character(9, column), 0xDB);
            EXPECT_EQ(hm.attributeAt(9, column), i);
        }
        EXPECT_EQ(hm.machine().text().character(10, 5 * i - 1), 0xB3);
        EXPECT_EQ(value(i), "   0");
    }
    // The iteration limit stands where a fifteenth boundary would be: 5 * 15 - 1 is 74, and its
    // field starts at 72.
    EXPECT_EQ(hm.machine().text().character(10, 74), 0xB3);
    EXPECT_EQ(text(11, 72, 4), " 100");
    EXPECT_EQ(text(13, 5, 67),
              "A boundary is the inclusive upper limit for the color on it's left.");
    EXPECT_EQ(text(15, 5, 68),
              "Use the left and right cursor keys to select the boundary to change.");
    EXPECT_EQ(text(17, 5, 66),
              "Use the up and down cursor keys alone to change the boundary value");
    EXPECT_EQ(text(18, 5, 61), "by 1, or use them with a Shift key to change the value by 10.");
    EXPECT_EQ(text(20, 5, 71),
              "The fractal will be done in the colors shown.  The colors can be easily");
    EXPECT_EQ(text(21, 5, 51), "changed interactively when the fractal is complete.");
    EXPECT_EQ(text(23, 25, 30), "Press the Enter key when done.");
    EXPECT_EQ(highlighted(), 2);
    for (int column = 7; column <= 10; ++column) {
        EXPECT_EQ(hm.attributeAt(11, column), 0x70);
    }
    // The neighbouring columns prove that the highlight covers exactly the four columns of the
    // field.
    EXPECT_EQ(hm.attributeAt(11, 5), 0x07);
    EXPECT_EQ(hm.attributeAt(11, 6), 0x0F);
    EXPECT_EQ(hm.attributeAt(11, 11), 0x0F);
    EXPECT_FALSE(hm.machine().text().cursorVisible());
}

TEST_F(BoundaryEditorTest, Method3HidesBoundaries2And3) {
    app.settings.colorFn = ColorFn::Method3;
    openUntilInputEnds();
    // The text reaches from the line of boundary 1 at column 4 to that of boundary 4 at column 19
    // and so replaces the lines of boundaries 2 and 3.
    EXPECT_EQ(text(10, 4, 16), "\xB3<-repeating-->\xB3");
    EXPECT_TRUE(blank(11, 6, 15));
    EXPECT_EQ(value(1), "   0");
    EXPECT_EQ(value(4), "   0");
    EXPECT_EQ(highlighted(), 4);
    // The swatches of the repeating colours are shown all the same.
    EXPECT_EQ(hm.attributeAt(9, 11), 2);
    EXPECT_EQ(hm.attributeAt(9, 16), 3);
}

TEST_F(BoundaryEditorTest, SelectionMovesAndWrapsAround) {
    struct Case {
        ColorFn method;
        std::vector<int> keys;  // scan codes of extended keys, or plain characters + 0x100
        int expected;
    };
    // Plain K and M have the same codes as the scan codes of Left and Right, and the cases expect
    // them to move the selection too. The offset 0x100 marks plain characters in this table, the
    // reverse of kExtendedKey, which marks extended keys.
    constexpr int K = 0x100 + 'K';
    constexpr int M = 0x100 + 'M';
    const std::vector<Case> cases = {
        {ColorFn::Method2, {kLeft}, 14},
        {ColorFn::Method2, {kLeft, kRight}, 2},
        {ColorFn::Method2, {kRight, kRight, kRight}, 5},
        {ColorFn::Method2, std::vector<int>(13, kRight), 2},
        {ColorFn::Method2, {K}, 14},
        {ColorFn::Method2, {M, M}, 4},
        {ColorFn::Method2, {0x100 + 'k', 0x100 + 'm', 0x100 + 'H', 0x100 + 'P', 0x100 + 27}, 2},
        {ColorFn::Method2, {platform::scan::kHome, platform::scan::kEnd}, 2},
        {ColorFn::Method3, {kLeft}, 14},
        {ColorFn::Method3, {kLeft, kRight}, 4},
        {ColorFn::Method3, {kRight}, 5},
    };
    for (const Case& c : cases) {
        headless::HeadlessMachine machine;
        App editor(machine.machine());
        editor.state.maxIterations = 100;
        editor.settings.colorFn = c.method;
        for (const int key : c.keys) {
            if (key >= 0x100) {
                machine.type(std::string(1, static_cast<char>(key - 0x100)));
            } else {
                machine.key(static_cast<uint8_t>(key));
            }
        }
        // No Enter is queued, so running out of input is the expected end, and the screen keeps
        // the last selection.
        try {
            editColorBounds(editor);
        } catch (const headless::InputExhausted&) {
        }
        int found = 0;
        for (int i = 1; i <= 14; ++i) {
            if (machine.attributeAt(11, 5 * i - 3) == 0x70) {
                // A second highlighted field turns the result into -1, which no case expects.
                found = found == 0 ? i : -1;
            }
        }
        EXPECT_EQ(found, c.expected) << "case " << (&c - cases.data());
    }
}

TEST_F(BoundaryEditorTest, UpAndDownStepBy1OrBy10WithShiftWithinTheLimits) {
    struct Key {
        uint8_t scan;
        uint8_t shift;
    };
    struct Case {
        std::vector<Key> keys;
        int16_t expected;
    };
    // Steps are cut at the limits instead of being refused: from 20, Shift+Up gives 25 and not 30.
    // Holding both Shift keys still counts as one step of 10, so 10 - 1 leaves 9.
    std::vector<Case> cases = {
        {{{kUp, 0}, {kUp, 0}}, 2},
        {{{kUp, kLeftShift}, {kUp, kRightShift}, {kUp, 0}}, 21},
        {{{kUp, kLeftShift | kRightShift}, {kDown, 0}}, 9},
        // five below the limit of 25
        {{{kUp, kLeftShift}, {kUp, kLeftShift}, {kUp, kRightShift}}, 25},
        {{{kUp, kLeftShift}, {kUp, kLeftShift}, {kUp, kLeftShift}, {kUp, 0}}, 25},
        {{{kDown, 0}}, 0},
        {std::vector<Key>(7, {kUp, 0}), 7},
    };
    // Seven, then Shift+Down.
    Case fromSeven{std::vector<Key>(7, {kUp, 0}), 0};
    // From 7 a step of 10 down stops at 0.
    fromSeven.keys.push_back({kDown, kRightShift});
    cases.push_back(fromSeven);
    for (size_t n = 0; n < cases.size(); ++n) {
        headless::HeadlessMachine machine;
        App editor(machine.machine());
        editor.state.maxIterations = 25;
        editor.settings.colorFn = ColorFn::Method2;
        for (const Key& key : cases[n].keys) {
            machine.key(key.scan, key.shift);
        }
        machine.enter();
        editColorBounds(editor);
        EXPECT_EQ(editor.state.colorBounds[2], cases[n].expected) << "case " << n;
        char shown[8];
        std::snprintf(shown, sizeof shown, "%4d", cases[n].expected);
        EXPECT_EQ(machine.textAt(11, 7, 4), shown) << "case " << n;
        EXPECT_EQ(machine.attributeAt(11, 7), 0x70) << "case " << n;
    }
}

TEST_F(BoundaryEditorTest, BoundariesAreSetIndependentlyAndKept) {
    // Boundary 2 gets 20 and boundary 3 gets 1; two steps left from there pass boundary 2 and wrap
    // round to 14, which gets 3. Boundary 3 may stay below boundary 2, as no order is enforced.
    hm.key(kUp, kLeftShift).key(kUp, kLeftShift).key(kRight).key(kUp).key(kLeft).key(kLeft);
    hm.key(kUp).key(kUp).key(kUp).enter();
    editColorBounds(app);
    std::array<int16_t, 15> expected{};
    expected[2] = 20;
    expected[3] = 1;
    expected[14] = 3;
    EXPECT_EQ(app.state.colorBounds, expected);
    EXPECT_EQ(value(2), "  20");
    EXPECT_EQ(value(3), "   1");
    EXPECT_EQ(hm.attributeAt(11, 12), 0x07);
    EXPECT_EQ(highlighted(), 14);
}

TEST_F(BoundaryEditorTest, OpeningAgainStartsFromZero) {
    // With the old 33 kept, one Up would give 34; the 1 found below shows that the values were
    // cleared first.
    app.state.colorBounds.fill(33);
    hm.key(kUp).key(kRight).key(kUp).enter();
    editColorBounds(app);
    EXPECT_EQ(app.state.colorBounds[3], 1);
    openUntilInputEnds();
    for (int i = 1; i <= 14; ++i) {
        EXPECT_EQ(app.state.colorBounds[i], 0);
        EXPECT_EQ(value(i), "   0");
    }
    EXPECT_EQ(app.state.colorBounds[0], 0);
}

TEST_F(BoundaryEditorTest, PaletteEntries0To14AreResetAnd15IsKept) {
    for (int16_t i = 0; i < 16; ++i) {
        // Both the register and the remembered palette get a value of their own, so the test
        // notices if only one of the two is reset.
        setPaletteRegister(app.screen, i, 42);
        app.state.palette[i] = 42;
    }
    openUntilInputEnds();
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(hm.paletteRegister(i), defaultPalette[i]) << i;
        EXPECT_EQ(app.state.palette[i], defaultPalette[i]) << i;
    }
    EXPECT_EQ(hm.paletteRegister(15), 42);
    EXPECT_EQ(app.state.palette[15], 42);
}

}  // namespace
}  // namespace ixoral
