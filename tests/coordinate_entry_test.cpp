/*
 * Drives the coordinate dialog with typed keys on a headless machine and checks the stored values,
 * the screen text and the beeps. The keys are queued before enterCoordinates runs and are consumed
 * until the final question is answered with y. If they run out earlier, the dialog is left by an
 * InputExhausted exception, and the tests inspect the screen and state as they stood at that
 * moment. state.fractalType selects the questions, so it is set first. Tests that loop over cases
 * mostly build a fresh machine and App for each, so that no text, beep or value carries over.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "dialog_fixture.h"
#include "dialogs/coordinate_entry.h"

namespace ixoral {
namespace {

// The text is 40 characters long, so centred on an 80-column row it starts at column 20, where the
// tests read it.
constexpr const char* kInputError = "Input error - press Enter to continue...";
// The blanks that follow an echoed number. A number padded to 17 characters plus these ten makes
// the 27 that the tests read.
const std::string kEchoTail(10, ' ');

class CoordinateEntryTest : public DialogTest {
  protected:
    // Call it before enterCoordinates: Mandelbrot and Dragonland ask for a region in three values,
    // Julia and Dragon for a parameter in two.
    void useKind(int16_t fractalType) { app.state.fractalType = fractalType; }
};

TEST_F(CoordinateEntryTest, RegionIsTypedEchoedAndAccepted) {
    useKind(kind::kMandelbrot);
    // The bare Enter enters zero for the third value. At the closing question x is neither an
    // answer nor an error: it is passed over without a beep, and y then accepts.
    hm.type("-2\r").type("1.25\r").type("\r").type("x").type("y");
    EXPECT_EQ(enterCoordinates(app), DialogResult::Chosen);

    EXPECT_EQ(app.state.realStart, -2.0);
    EXPECT_EQ(app.state.imagStart, 1.25);
    EXPECT_EQ(app.state.imagSide, 0.0);
    EXPECT_EQ(hm.beeps(), 0);
    EXPECT_EQ(text(6, 32, 17), "INPUT COORDINATES");
    EXPECT_EQ(text(12, 25, 27), "Enter starting REAL value: ");
    // Input starts right after the prompt, at 25 + 27 = 52. The longer prompts below start at
    // column 20 and are 32 wide, so they end at the same column.
    EXPECT_EQ(text(12, 52, 27), "    -2.0000000000" + kEchoTail);
    EXPECT_EQ(text(14, 20, 32), "Enter starting IMAGINARY value: ");
    EXPECT_EQ(text(14, 52, 27), "    +1.2500000000" + kEchoTail);
    EXPECT_EQ(text(16, 20, 32), "Enter length of IMAGINARY side: ");
    EXPECT_EQ(text(16, 52, 27), "    +0.0000000000" + kEchoTail);
    EXPECT_EQ(text(19, 20, 32), "Do you want to use these values?");
    EXPECT_EQ(text(20, 20, 18), "Press \"y\" or \"n\": ");
}

TEST_F(CoordinateEntryTest, TheCursorWaitsAtTheInputColumn) {
    useKind(kind::kDragonland);
    // No Enter follows, so the input ends while the line is still being typed; two characters put
    // the cursor at 52 + 2 = 54.
    hm.type("12");
    EXPECT_TRUE(runUntilInputEnds([&] { enterCoordinates(app); }));
    EXPECT_EQ(hm.machine().bios().cursorRow(), 12);
    EXPECT_EQ(hm.machine().bios().cursorColumn(), 54);
    EXPECT_EQ(text(12, 52, 2), "12");
}

TEST_F(CoordinateEntryTest, ParameterPlanesAskTwoValuesAtColumn43) {
    for (const int16_t fractalType : {kind::kJulia, kind::kDragon}) {
        SCOPED_TRACE(fractalType);
        headless::HeadlessMachine machine;
        App dynamic(machine.machine());
        dynamic.state.fractalType = fractalType;
        // A marker value: asking for a parameter must leave the region fields alone. Row 16
        // staying blank shows in the same way that no third question is asked.
        dynamic.state.realStart = 7.0;
        machine.type("-0.75\r").type(".1\r").type("Y");
        EXPECT_EQ(enterCoordinates(dynamic), DialogResult::Chosen);
        EXPECT_EQ(dynamic.state.paramReal, -0.75);
        EXPECT_EQ(dynamic.state.paramImag, 0.1);
        EXPECT_EQ(dynamic.state.realStart, 7.0);
        EXPECT_EQ(machine.textAt(12, 25, 18), "Enter REAL value: ");
        EXPECT_EQ(machine.textAt(12, 43, 27), "    -0.7500000000" + kEchoTail);
        EXPECT_EQ(machine.textAt(14, 20, 23), "Enter IMAGINARY value: ");
        EXPECT_EQ(machine.textAt(14, 43, 27), "    +0.1000000000" + kEchoTail);
        EXPECT_EQ(machine.textAt(16, 1, 78), std::string(78, ' '));
    }
}

// What the scan makes of lines that pass the character test.
TEST_F(CoordinateEntryTest, TheLongestNumberAtTheStartIsTaken) {
    struct Case {
        const char* typed;
        double value;
        const char* echo;
    };
    // The scan stops where the number can no longer go on, so 1.5.2 gives 1.5, and an empty line
    // counts as 0. The echo has a sign and ten decimals in at least 17 characters; 123456.25 needs
    // 18 and pushes past that width.
    const Case cases[] = {
        {"+.5", 0.5, "    +0.5000000000"}, {"1.5.2", 1.5, "    +1.5000000000"},
        {"7.", 7.0, "    +7.0000000000"},  {"-0", -0.0, "    -0.0000000000"},
        {"", 0.0, "    +0.0000000000"},    {"123456.25", 123456.25, "+123456.2500000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        headless::HeadlessMachine machine;
        App dynamic(machine.machine());
        dynamic.state.fractalType = kind::kJulia;
        // A value that no case types, so that the 0 of the empty line is seen to be stored and not
        // left over.
        dynamic.state.paramReal = 99.0;
        machine.type(std::string(c.typed) + "\r").type("0\r").type("y");
        enterCoordinates(dynamic);
        EXPECT_EQ(dynamic.state.paramReal, c.value);
        // -0.0 == 0.0 holds, so the comparison above cannot tell whether the sign survived.
        EXPECT_EQ(std::signbit(dynamic.state.paramReal), std::signbit(c.value));
        EXPECT_EQ(machine.textAt(12, 43, 27),
                  c.echo + std::string(27 - std::string(c.echo).size(), ' '));
        EXPECT_EQ(machine.beeps(), 0);
    }
}

// Each line is refused with a beep and the message centred on the help row; Enter clears the
// row and the same field is asked again.
TEST_F(CoordinateEntryTest, BadLinesGiveTheInputErrorAndAskAgain) {
    // Some lines fail on a character, such as 1e3 or 1,5. Others consist of permitted characters
    // but hold no digit, such as "+." or "..", and are refused because there is no number to take.
    for (const char* typed :
         {" 1", "1e3", "--1", "1-", "+", "-", ".", "..", "+.", "1,5", "0x1", "inf", "1 ", "1\t5"}) {
        SCOPED_TRACE(typed);
        // The first pass stops at the error to look at the message, the second goes on to see it
        // cleared.
        for (const bool pressEnter : {false, true}) {
            headless::HeadlessMachine machine;
            App dynamic(machine.machine());
            dynamic.state.fractalType = kind::kJulia;
            dynamic.state.paramReal = 99.0;
            machine.type(std::string(typed) + "\r");
            if (pressEnter) {
                // The x must not dismiss the message; only Enter does. The 3 then has to land in
                // the field that was refused, and the input ends at the next one.
                machine.type("x").enter().type("3\r");
            }
            try {
                // Both passes run out of keys before the closing question, so the exception is the
                // expected way out and a normal return is a failure.
                enterCoordinates(dynamic);
                ADD_FAILURE() << "left the dialog";
            } catch (const headless::InputExhausted&) {
            }
            EXPECT_EQ(machine.beeps(), 1);
            if (!pressEnter) {
                EXPECT_EQ(machine.textAt(23, 20, 40), kInputError);
                // A refused line stores nothing, so the old value is still there.
                EXPECT_EQ(dynamic.state.paramReal, 99.0);
            } else {
                EXPECT_EQ(machine.textAt(23, 1, 78), std::string(78, ' '));
                EXPECT_EQ(dynamic.state.paramReal, 3.0);
            }
        }
    }
}

TEST_F(CoordinateEntryTest, AnsweringNAsksTheWholeGroupAgain) {
    useKind(kind::kMandelbrot);
    // After n the dialog starts again with the first value and finds no more keys, which leaves
    // the cleared form on the screen.
    hm.type("1\r").type("2\r").type("3\r").type("n");
    EXPECT_TRUE(runUntilInputEnds([&] { enterCoordinates(app); }));
    // The values of the first pass stay until they are typed again.
    EXPECT_EQ(app.state.realStart, 1.0);
    EXPECT_EQ(app.state.imagSide, 3.0);
    EXPECT_EQ(text(12, 25, 27), "Enter starting REAL value: ");
    // Column 51 is the blank that ends the prompt, so the check runs from there across the whole
    // input area.
    EXPECT_TRUE(blank(12, 51, 78));
    EXPECT_TRUE(blank(14, 1, 78));
    EXPECT_TRUE(blank(16, 1, 78));
    EXPECT_TRUE(blank(19, 1, 78));
    EXPECT_TRUE(blank(20, 1, 78));
    EXPECT_EQ(text(6, 32, 17), "INPUT COORDINATES");
}

TEST_F(CoordinateEntryTest, TheLastPassIsKept) {
    useKind(kind::kMandelbrot);
    hm.type("1\r").type("2\r").type("3\r").type("N");
    hm.type("4\r").type("5\r").type("6\r").type("y");
    EXPECT_EQ(enterCoordinates(app), DialogResult::Chosen);
    EXPECT_EQ(app.state.realStart, 4.0);
    EXPECT_EQ(app.state.imagStart, 5.0);
    EXPECT_EQ(app.state.imagSide, 6.0);
}

TEST_F(CoordinateEntryTest, ALineStopsAt55Characters) {
    useKind(kind::kJulia);
    // 2 + 52 + 1 = 55 characters, with the 1 in the 53rd decimal place, hence 1e-53. The nines
    // typed after it are dropped without a beep; had they been kept, the value would be nearly
    // twice as large.
    const std::string kept = "0." + std::string(52, '0') + "1";  // 55 characters
    hm.type(kept + "99999\r").type("0\r").type("y");
    enterCoordinates(app);
    EXPECT_EQ(app.state.paramReal, 1e-53);
    EXPECT_EQ(hm.beeps(), 0);
}

// The echo and its ten blanks must fit in the 55 characters of the line buffer.
TEST_F(CoordinateEntryTest, AValueWhoseEchoIsTooWideIsRefused) {
    useKind(kind::kJulia);
    // The echo of 33 digits takes a sign, the digits, a point and ten decimals, 45 characters, and
    // the ten blanks bring it to 55. The extra 1 typed in front makes 56, one too many.
    const std::string widest = "1" + std::string(32, '0');  // 33 digits: the echo fills 55
    hm.type("1" + widest + "\r");
    EXPECT_TRUE(runUntilInputEnds([&] { enterCoordinates(app); }));
    EXPECT_EQ(hm.beeps(), 1);
    EXPECT_EQ(text(23, 20, 40), kInputError);
    EXPECT_EQ(app.state.paramReal, 0.0);
}

// The counterpart at the limit. The double nearest to 1e32 has the digits shown, and from column
// 43 the 55 characters fill the 37 columns left in row 12 and 18 of row 13.
TEST_F(CoordinateEntryTest, TheWidestEchoThatFitsIsAccepted) {
    useKind(kind::kJulia);
    const std::string widest = "1" + std::string(32, '0');
    hm.type(widest + "\r").type("0\r").type("y");
    enterCoordinates(app);
    EXPECT_EQ(app.state.paramReal, 1e32);
    EXPECT_EQ(hm.beeps(), 0);
    // The echo wraps into the next row, as a long typed line does.
    EXPECT_EQ(text(12, 43, 37) + text(13, 0, 18),
              "+100000000000000005366162204393472.0000000000" + kEchoTail);
}

TEST_F(CoordinateEntryTest, TheCharacterTest) {
    struct Case {
        const char* line;
        int16_t refused;
    };
    // A sign may stand only in first place, while points are not counted, so "+.." passes here and
    // is left to the number scan. "\xB3" covers a byte above 127, which is negative where char is
    // signed.
    for (const Case c : {Case{"", 0}, Case{"-1.2.3", 0}, Case{"+..", 0}, Case{"1+", 1},
                         Case{"-+1", 1}, Case{"1 ", 1}, Case{"e", 1}, Case{"\xB3", 1}}) {
        // The function takes its text from app.inputLine and returns 1 for a line to be refused, 0
        // otherwise.
        app.inputLine = c.line;
        EXPECT_EQ(hasNonNumericChar(app), c.refused) << c.line;
    }
}

}  // namespace
}  // namespace ixoral
