/*
 * Queues keys on a headless machine, then calls one dialog function and checks what it returned,
 * what it stored in the App and what it left on the screen. The keys must be queued before the
 * call, because the dialog reads them as it runs. A dialog that wants more keys than were queued
 * ends with InputExhausted, and several tests provoke this to look at a menu, editor or prompt
 * that is still displayed. Tests that loop over cases build a new machine and App each time, so
 * that no text, beep or setting carries over; the others use the fixture's hm and app.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "dialogs/option_dialogs.h"
#include "model/fractal_kind.h"
#include "platform/host/events.h"
#include "platform/keyboard/keyboard.h"

namespace ixoral {
namespace {

// Exactly 40 characters, the width IterationLimitsRefused reads from row 23; the two are compared
// for equality, so text and width must change together.
constexpr const char* kInputError = "Input error - press Enter to continue...";

class OptionDialogsTest : public DialogTest {
  protected:
    // Moves the highlight down `downs` items and chooses the item.
    void choose(int downs) {
        // Nothing moves yet: the keys wait in hm until a dialog called afterwards reads them. With
        // 0 downs only Enter is queued, which takes the item highlighted on opening.
        for (int i = 0; i < downs; ++i) {
            hm.key(platform::scan::kDown);
        }
        hm.enter();
    }
};

TEST_F(OptionDialogsTest, NumericType) {
    struct Case {
        int downs;
        DialogResult result;
        std::optional<bool> useFloat;  // none: left as it was
    };
    for (const Case c : {Case{0, DialogResult::Chosen, false}, Case{1, DialogResult::Chosen, true},
                         Case{2, DialogResult::MainMenu, std::nullopt}}) {
        // Both starting values are tried so that a choice equal to the old value cannot hide a
        // missing assignment.
        for (const bool before : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.downs << " " << before);
            headless::HeadlessMachine machine;
            App dialog(machine.machine());
            dialog.settings.useFloat = before;
            for (int i = 0; i < c.downs; ++i) {
                machine.key(platform::scan::kDown);
            }
            machine.enter();
            EXPECT_EQ(chooseNumericType(dialog), c.result);
            // An empty optional falls back to the starting value: for Main Menu with before true,
            // true is expected.
            EXPECT_EQ(dialog.settings.useFloat, c.useFloat.value_or(before));
        }
    }
}

// The title, the items at the menu's column and the three tail items.
TEST_F(OptionDialogsTest, TheMenusAsShown) {
    struct Case {
        std::function<void(App&)> dialog;
        const char* title;
        int16_t column;
        std::vector<std::string> items;
    };
    const std::vector<Case> cases = {
        {chooseNumericType,
         "SELECT TYPE OF NUMERIC COMPUTATIONS",
         22,
         {" Integer ", " Floating point "}},
        {chooseJuliaColoring,
         "SELECT COLORING METHOD FOR JULIA SET",
         21,
         {" Normal ", " Binary Decomposition "}},
        {chooseColorMethod,
         "SELECT TYPE OF COLORING METHOD",
         7,
         {" Method 1: Colors 1 - 14 repeat, changing at each iteration count ",
          " Method 2: Set boundaries for all 14 colors ",
          " Method 3: Colors 1 - 3 repeat, set boundaries for colors 4 - 14 "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        headless::HeadlessMachine machine;
        App dialog(machine.machine());
        // No key is queued, so the dialog draws its menu and runs out of input. The exception is
        // the expected way out; a normal return is the failure.
        try {
            c.dialog(dialog);
            ADD_FAILURE() << "left the menu";
        } catch (const headless::InputExhausted&) {
        }
        const std::string title = c.title;
        // Titles are centred on column 40 with the half width rounded down: 35 characters give 40
        // - 17, so the numeric title starts at column 23.
        EXPECT_EQ(machine.textAt(6, 40 - static_cast<int>(title.size()) / 2,
                                 static_cast<int>(title.size())),
                  title);
        std::vector<std::string> items = c.items;
        items.insert(items.end(),
                     {" Main Menu ", " Temporarily exit to DOS ", " Exit Ixoral program "});
        // Items fill consecutive rows from 9, so Main Menu is on row 11 after two own items and on
        // row 12 after three. The blanks around a label are part of the compared text.
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(machine.textAt(9 + static_cast<int>(i), c.column,
                                     static_cast<int>(items[i].size())),
                      items[i]);
        }
        EXPECT_EQ(machine.textAt(23, 5, 70),
                  "Move highlight with cursor keys, then Enter to select highlighted item");
    }
}

// The shell item (here cancelled on its notice) comes back to the same menu, which then
// answers as usual; the exit item ends the program.
TEST_F(OptionDialogsTest, TheTailItems) {
    struct Case {
        std::function<DialogResult(App&)> dialog;
        int ownItems;
    };
    const Case cases[] = {{chooseNumericType, 2}, {chooseJuliaColoring, 2}, {chooseColorMethod, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ownItems);
        {
            headless::HeadlessMachine machine;
            App dialog(machine.machine());
            // These steps pass the own items and Main Menu: with two own items the highlight goes
            // from item 0 to item 3, the shell item.
            for (int i = 0; i < c.ownItems + 1; ++i) {
                machine.key(platform::scan::kDown);
            }
            machine.enter().escape();
            // The menu must come back with its first item highlighted. With two own items there
            // are five in all, so three Ups go from 0 round to 4, then 3, then 2, which is Main
            // Menu. Had the highlight stayed on item 3, they would end on item 0 and the result
            // would be Chosen.
            machine.key(platform::scan::kUp).key(platform::scan::kUp).key(platform::scan::kUp);
            machine.enter();
            EXPECT_EQ(c.dialog(dialog), DialogResult::MainMenu);
        }
        {
            headless::HeadlessMachine machine;
            App dialog(machine.machine());
            // One Up from the first item wraps round to the last, the exit item, which leaves by
            // an exception and so returns no DialogResult.
            machine.key(platform::scan::kUp).enter();
            EXPECT_THROW(c.dialog(dialog), platform::ProgramExit);
        }
    }
}

TEST_F(OptionDialogsTest, JuliaColoring) {
    struct Case {
        bool useFloat;
        int downs;
        DialogResult result;
        ColorFn colorFn;
        int16_t colorMethod;
        std::optional<bool> binaryDecomposition;  // none: left as it was
    };
    // The arithmetic set beforehand decides between the Int and Float color functions; the method
    // number depends on the item alone, 3 for Normal and 4 for Binary Decomposition.
    const Case cases[] = {
        {false, 0, DialogResult::Chosen, ColorFn::InteriorInt, 3, false},
        {true, 0, DialogResult::Chosen, ColorFn::InteriorFloat, 3, false},
        {false, 1, DialogResult::Chosen, ColorFn::BinaryInt, 4, true},
        {true, 1, DialogResult::Chosen, ColorFn::BinaryFloat, 4, true},
        {true, 2, DialogResult::MainMenu, ColorFn::Method1, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        for (const bool before : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.useFloat << " " << c.downs << " " << before);
            headless::HeadlessMachine machine;
            App dialog(machine.machine());
            // These values differ from what either coloring choice stores, so a skipped assignment
            // shows up.
            dialog.state.fractalType = kind::kMandelbrot;
            dialog.state.colorMethod = 1;
            dialog.settings.colorFn = ColorFn::Method1;
            dialog.settings.binaryDecomposition = before;
            dialog.settings.useFloat = c.useFloat;
            for (int i = 0; i < c.downs; ++i) {
                machine.key(platform::scan::kDown);
            }
            machine.enter();
            EXPECT_EQ(chooseJuliaColoring(dialog), c.result);
            // Holds for Main Menu too: the kind becomes Julia even when the coloring is left
            // alone.
            EXPECT_EQ(dialog.state.fractalType, kind::kJulia);
            EXPECT_EQ(dialog.settings.colorFn, c.colorFn);
            EXPECT_EQ(dialog.state.colorMethod, c.colorMethod);
            EXPECT_EQ(dialog.settings.binaryDecomposition, c.binaryDecomposition.value_or(before));
        }
    }
}

TEST_F(OptionDialogsTest, Method1NeedsNoBoundaries) {
    // Set beforehand to show that Method 1 leaves it alone, unlike the choices in
    // chooseJuliaColoring.
    app.settings.binaryDecomposition = 1;
    choose(0);
    EXPECT_EQ(chooseColorMethod(app), DialogResult::Chosen);
    EXPECT_EQ(app.settings.colorFn, ColorFn::Method1);
    EXPECT_EQ(app.state.colorMethod, 1);
    EXPECT_EQ(app.settings.binaryDecomposition, 1);
}

TEST_F(OptionDialogsTest, Methods2And3OpenTheBoundaryEditor) {
    struct Case {
        int downs;
        ColorFn colorFn;
        int16_t colorMethod;
        int firstBoundary;
    };
    // Method 3 is stored as number 5, since 3 and 4 are what chooseJuliaColoring stores. Its
    // colors 1 to 3 repeat, so its first boundary belongs to color 4.
    for (const Case c : {Case{1, ColorFn::Method2, 2, 2}, Case{2, ColorFn::Method3, 5, 4}}) {
        SCOPED_TRACE(c.colorMethod);
        headless::HeadlessMachine machine;
        App dialog(machine.machine());
        dialog.state.maxIterations = 50;
        for (int i = 0; i < c.downs; ++i) {
            machine.key(platform::scan::kDown);
        }
        // Enter opens the editor and the Up goes to it, after which the input ends with the editor
        // still displayed.
        machine.enter().key(platform::scan::kUp);
        try {
            chooseColorMethod(dialog);
            ADD_FAILURE() << "left the editor";
        } catch (const headless::InputExhausted&) {
        }
        EXPECT_EQ(dialog.settings.colorFn, c.colorFn);
        EXPECT_EQ(dialog.state.colorMethod, c.colorMethod);
        EXPECT_EQ(machine.textAt(6, 30, 20), "SET COLOR BOUNDARIES");
        EXPECT_EQ(dialog.state.colorBounds[c.firstBoundary], 1);
        // Compares two truth values: the marker must be there for Method 3 and must be absent for
        // Method 2.
        EXPECT_EQ(machine.textAt(10, 5, 14) == "<-repeating-->", c.firstBoundary == 4);
    }
    // The second Enter is read by the editor and closes it, so the dialog returns normally.
    hm.key(platform::scan::kDown).enter().enter();
    EXPECT_EQ(chooseColorMethod(app), DialogResult::Chosen);
}

TEST_F(OptionDialogsTest, IterationLimitAsked) {
    // Without an Enter the input ends in mid-line. The 36 characters of the prompt fill columns 20
    // to 55, the digits 56 and 57, and the cursor waits at 58; no limit is stored yet.
    hm.type("12");
    EXPECT_TRUE(runUntilInputEnds([&] { askMaxIterations(app); }));
    EXPECT_EQ(text(15, 20, 36), "Enter maximum number of iterations: ");
    EXPECT_EQ(text(15, 56, 2), "12");
    EXPECT_TRUE(blank(15, 58, 73));
    EXPECT_EQ(hm.machine().bios().cursorColumn(), 58);
    EXPECT_EQ(app.state.maxIterations, 0);
}

TEST_F(OptionDialogsTest, IterationLimitsAccepted) {
    struct Case {
        const char* typed;
        int16_t value;
    };
    // Leading blanks and tabs are skipped, a plus is allowed, and reading stops at the first
    // character that is no digit, so "7 8" gives 7. Escape discards the line typed so far. Its
    // literal is split because a hex escape takes in every hex digit after it, including the 3.
    for (const Case c : {Case{"250", 250}, Case{" 250", 250}, Case{"   250", 250},
                         Case{"250abc", 250}, Case{"+250", 250}, Case{"1", 1}, Case{"32767", 32767},
                         Case{"00042", 42}, Case{"7 8", 7}, Case{"25\t0", 25}, Case{"\t250", 250},
                         Case{"12\x1b"
                              "3",
                              3}}) {
        SCOPED_TRACE(c.typed);
        headless::HeadlessMachine machine;
        App dialog(machine.machine());
        dialog.state.maxIterations = 99;
        machine.type(std::string(c.typed) + "\r");
        askMaxIterations(dialog);
        EXPECT_EQ(dialog.state.maxIterations, c.value);
        EXPECT_EQ(machine.beeps(), 0);
    }
}

// Each is refused with a beep and the message; after Enter the question comes again.
TEST_F(OptionDialogsTest, IterationLimitsRefused) {
    // The accepted range is 1 to 32767. 32768 and 40000 do not fit int16_t and must be refused,
    // not wrapped to a negative number; the last entry exceeds 64 bits as well.
    for (const char* typed : {"0", "-5", "abc", "-", "+", "+-3", "40000", "32768", "-32768",
                              "99999999999999999999999999999999999999999"}) {
        SCOPED_TRACE(typed);
        // Without the extra Enter the run stops with the message displayed; with it the message
        // row is cleared and the 8 is accepted.
        for (const bool pressEnter : {false, true}) {
            headless::HeadlessMachine machine;
            App dialog(machine.machine());
            machine.type(std::string(typed) + "\r");
            if (pressEnter) {
                machine.enter().type("8\r");
            }
            try {
                askMaxIterations(dialog);
                EXPECT_TRUE(pressEnter);
            } catch (const headless::InputExhausted&) {
                EXPECT_FALSE(pressEnter);
            }
            EXPECT_EQ(machine.beeps(), 1);
            if (pressEnter) {
                EXPECT_EQ(dialog.state.maxIterations, 8);
                EXPECT_EQ(machine.textAt(23, 1, 78), std::string(78, ' '));
            } else {
                EXPECT_EQ(machine.textAt(23, 20, 40), kInputError);
            }
        }
    }
}

TEST_F(OptionDialogsTest, AnEmptyLineAsksAgainSilently) {
    app.state.maxIterations = 500;
    // Two empty lines must neither beep nor keep the old 500; only the 9 ends the question.
    hm.enter().enter().type("9\r");
    askMaxIterations(app);
    EXPECT_EQ(app.state.maxIterations, 9);
    EXPECT_EQ(hm.beeps(), 0);
    EXPECT_TRUE(blank(23, 1, 78));
}

}  // namespace
}  // namespace ixoral
