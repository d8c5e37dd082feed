// The framed text screen: frame, banner, placement of titles and help lines, the highlight.
#include <gtest/gtest.h>

#include <string>

#include "frontend/headless/headless_machine.h"
#include "program/program.h"
#include "ui/text_ui.h"

namespace ixoral {
namespace {

using headless::HeadlessMachine;

// gtest builds a new fixture for each test, so no screen content carries over. hm must stay
// declared before app, which is built on its machine; initVideo runs in the constructor body, when
// both exist.
class TextUi : public ::testing::Test {
  protected:
    TextUi() { initVideo(app); }
    HeadlessMachine hm;
    App app{hm.machine()};
};

TEST_F(TextUi, FrameFillsTheScreenWithoutScrollingAndCarriesTheBanner) {
    drawTextFrame(app);
    const std::string doubleLine(78, '\xCD');
    // The bytes are box-drawing characters of code page 437, and 1 + 78 + 1 of them make a full
    // row of 80. Had writing the last cell scrolled the screen, row 0 would no longer hold the top
    // border.
    EXPECT_EQ(hm.textRow(0), "\xC9" + doubleLine + "\xBB");
    EXPECT_EQ(hm.textRow(4), "\xCC" + doubleLine + "\xB9");
    EXPECT_EQ(hm.textRow(22), "\xC7" + std::string(78, '\xC4') + "\xB6");
    EXPECT_EQ(hm.textRow(24), "\xC8" + doubleLine + "\xBC");
    for (int row : {1, 2, 3, 5, 13, 21, 23}) {
        EXPECT_EQ(hm.textAt(row, 0, 1), "\xBA") << row;
        EXPECT_EQ(hm.textAt(row, 79, 1), "\xBA") << row;
    }
    for (int row = 0; row < 25; ++row) {
        EXPECT_EQ(hm.attributeAt(row, 0), kTextAttribute) << row;
        EXPECT_EQ(hm.attributeAt(row, 79), kTextAttribute) << row;
    }
    // Inside the frame the cells are blank with the cleared attribute.
    EXPECT_EQ(hm.textAt(10, 1, 78), std::string(78, ' '));
    EXPECT_EQ(hm.attributeAt(10, 1), kClearedAttribute);

    // Three centred banner rows; the composed rows fill their 15 and 42 characters.
    ASSERT_EQ(app.lifecycle.bannerLine2.size(), 15u);
    ASSERT_EQ(app.lifecycle.bannerLine3.size(), 42u);
    EXPECT_EQ(hm.textAt(1, 37, 6), "IXORAL");
    EXPECT_EQ(hm.textAt(2, 33, 15), app.lifecycle.bannerLine2);
    EXPECT_EQ(hm.textAt(3, 19, 42), app.lifecycle.bannerLine3);
    EXPECT_EQ(app.lifecycle.bannerLine3, "Mandelbrot, Julia, Dragonland and dragons.");
}

TEST_F(TextUi, TitlesAndHelpLinesAreCentredWithTheFractionDropped) {
    struct Case {
        std::string title;
        int column;
    };
    // The start column is 40 minus half the length, that half rounded down: 9 characters give 40 -
    // 4 = 36, 33 give 40 - 16 = 24, and 20 give 40 - 10 = 30.
    for (const Case& c :
         {Case{"MAIN MENU", 36}, Case{std::string(33, 'T'), 24}, Case{std::string(20, 'T'), 30}}) {
        // Without a redraw, the 33-character underline could still stand beside the 20-character
        // one and upset the checks for blanks on either side.
        drawTextFrame(app);
        app.menu.menuTitle = c.title;
        showMenuTitle(app);
        const auto length = static_cast<int>(c.title.size());
        EXPECT_EQ(hm.textAt(6, c.column, length), c.title);
        EXPECT_EQ(hm.textAt(7, c.column, length), std::string(c.title.size(), '\xCD'));
        EXPECT_EQ(hm.textAt(7, c.column + length, 1), " ");
        EXPECT_EQ(hm.textAt(7, c.column - 1, 1), " ");
    }

    app.menu.helpLine = standardHelp;
    showHelpLine(app);
    EXPECT_EQ(hm.textAt(23, 5, 70), standardHelp);
    clearHelpRow(app);
    app.menu.helpLine = pressEnterPrompt;
    showHelpLine(app);
    EXPECT_EQ(hm.textAt(23, 27, 26), pressEnterPrompt);
    EXPECT_EQ(hm.textAt(23, 0, 1), "\xBA");  // clearing the help row keeps the frame
}

TEST_F(TextUi, ClearOperationsBlankTheirRegionsOnly) {
    drawTextFrame(app);
    writeTextAt(app, 5, 1, "work area top left");
    writeTextAt(app, 21, 60, "bottom right");
    writeTextAt(app, 23, 1, "help");
    clearMenuArea(app);
    EXPECT_EQ(hm.textAt(5, 1, 18), std::string(18, ' '));
    EXPECT_EQ(hm.attributeAt(21, 78), kClearedAttribute);
    EXPECT_EQ(hm.textAt(23, 1, 4), "help");
    // Rows 4 and 22 border the menu area, which covers rows 5 to 21, so their lines must survive
    // the clearing.
    EXPECT_EQ(hm.textAt(4, 1, 1), "\xCD");
    EXPECT_EQ(hm.textAt(22, 1, 1), "\xC4");
    clearHelpRow(app);
    EXPECT_EQ(hm.textAt(23, 1, 4), "    ");
    clearTextScreen(app);
    EXPECT_EQ(hm.textRow(0), std::string(80, ' '));
    EXPECT_EQ(hm.attributeAt(24, 79), kClearedAttribute);
}

TEST_F(TextUi, WrittenTextUsesAttribute07AndWrapsToTheNextRow) {
    // Columns 76 to 79 take four characters; the other two go to columns 0 and 1 of row 4, which
    // leaves the cursor at column 2.
    writeTextAt(app, 3, 76, "abcdef");
    EXPECT_EQ(hm.textAt(3, 76, 4), "abcd");
    EXPECT_EQ(hm.textAt(4, 0, 2), "ef");
    EXPECT_EQ(hm.attributeAt(4, 1), kTextAttribute);
    EXPECT_EQ(hm.machine().text().cursorRow, 4);
    EXPECT_EQ(hm.machine().text().cursorColumn, 2);
}

TEST_F(TextUi, HighlightExchangesAttributeNibblesInPlace) {
    writeTextAt(app, 9, 22, " Item ");
    // A cell is a character byte followed by its attribute byte, so this is the attribute of
    // column 28, the last of the seven cells toggled from column 22. Its two nibbles differ from
    // the usual 07h, so only a true exchange yields E1h; setting a fixed inverse would not.
    hm.machine().text().cells[(9 * 80 + 28) * 2 + 1] = 0x1E;
    toggleHighlight(app, 9, 22, 7);
    EXPECT_EQ(hm.textAt(9, 22, 6), " Item ");
    EXPECT_EQ(hm.attributeAt(9, 22), 0x70);
    EXPECT_EQ(hm.attributeAt(9, 27), 0x70);
    EXPECT_EQ(hm.attributeAt(9, 28), 0xE1);
    EXPECT_EQ(hm.attributeAt(9, 29), 0x07);
    // Exchanging the nibbles twice restores them, so the same call also takes the highlight away.
    toggleHighlight(app, 9, 22, 7);
    EXPECT_EQ(hm.attributeAt(9, 22), 0x07);
    EXPECT_EQ(hm.attributeAt(9, 28), 0x1E);

    // A count running past the last cell stops at the end of the buffer.
    toggleHighlight(app, 24, 78, 10);
    // The start is cell 24 * 80 + 78 = 1998 of 2000, so only two of the ten cells exist, and this
    // is the last.
    EXPECT_EQ(hm.attributeAt(24, 79), 0x70);
}

TEST_F(TextUi, CursorIsPlacedThroughTheRememberedPosition) {
    placeCursor(app, 12, 40);
    EXPECT_EQ(hm.machine().text().cursorRow, 12);
    EXPECT_EQ(hm.machine().text().cursorColumn, 40);
    // This moves the cursor without going through placeCursor, so saveCursorPos has to read the
    // position back.
    hm.machine().bios().setCursor(3, 4);
    saveCursorPos(app);
    EXPECT_EQ(app.cursor.cursorRow, 3);
    EXPECT_EQ(app.cursor.cursorColumn, 4);
    // Row 25 is one below the last row, which hides the cursor.
    placeCursor(app, 25, 0);
    EXPECT_FALSE(hm.machine().text().cursorVisible());
}

TEST_F(TextUi, WaitForEnterShowsThePromptAndIgnoresOtherKeys) {
    drawTextFrame(app);
    // An extended key whose scan code is 0Dh is not Enter.
    hm.type("x\x1b").key(0x0D).key(platform::scan::kDown);
    // Running out of scripted keys is the proof that none of the four ended the wait.
    EXPECT_THROW(waitForEnter(app), headless::InputExhausted);
    EXPECT_EQ(hm.textAt(23, 27, 26), pressEnterPrompt);
    hm.type("a").enter();
    waitForEnter(app);
    EXPECT_TRUE(hm.scriptDone());
}

}  // namespace
}  // namespace ixoral
