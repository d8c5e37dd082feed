// runMenu: the highlight bar, its wrap-around, the keys it ignores, and the screen it leaves.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "frontend/headless/headless_machine.h"
#include "program/program.h"
#include "program_run.h"
#include "ui/menu_driver.h"
#include "ui/text_ui.h"

namespace ixoral {
namespace {

using headless::HeadlessMachine;
using platform::scan::kDown;
using platform::scan::kUp;
using testing::attributeRun;

// The first item's column, which the highlight checks need again to find each item's cells.
constexpr int16_t kColumn = 20;

// The items are 5, 13, 3 and 29 characters long, so a highlight bar of the wrong item's length
// shows up in the attribute checks.
void fillFourItems(App& app) {
    fillMenuPage(app, "TEST MENU",
                 {" One ", " Second item ", " 3 ", " The fourth and longest item "}, kColumn);
}

// Each case queues its keys and then Enter before runMenu starts, so the value returned is the
// index the keys had reached. With four items, Up from 0 gives 3, and four Downs go 1, 2, 3 and
// back to 0.
TEST(MenuDriver, KeysMoveTheSelectionWithWrapAroundAndEverythingElseIsIgnored) {
    using Script = std::function<void(HeadlessMachine&)>;
    struct Case {
        const char* what;
        Script keys;
        int16_t expected;
    };
    const std::vector<Case> cases = {
        {"Enter at once", [](HeadlessMachine&) {}, 0},
        {"Up from the first item", [](HeadlessMachine& hm) { hm.key(kUp); }, 3},
        {"Down past the last item",
         [](HeadlessMachine& hm) { hm.key(kDown).key(kDown).key(kDown).key(kDown); }, 0},
        {"Down, Down, Up", [](HeadlessMachine& hm) { hm.key(kDown).key(kDown).key(kUp); }, 1},
        {"letters, digits, Esc, Tab, Left, Right, F1, Home",
         [](HeadlessMachine& hm) {
             hm.type("aZ7\x1b\t ").key(platform::scan::kLeft).key(platform::scan::kRight);
             hm.key(platform::scan::kF1).key(platform::scan::kHome);
         },
         0},
        // The scan codes of Up and Down as plain bytes ('H', 'P') and Enter's value as a scan code.
        {"H, P and extended 0Dh", [](HeadlessMachine& hm) { hm.type("HP").key(0x0D); }, 0},
    };
    for (const Case& c : cases) {
        HeadlessMachine hm;
        App app(hm.machine());
        fillFourItems(app);
        c.keys(hm);
        hm.enter();
        EXPECT_EQ(runMenu(app), c.expected) << c.what;
        // The result alone can't show that a key was ignored: if Esc ended the menu at the first
        // item, the answer would still be 0, but the Enter would be left over in the script.
        EXPECT_TRUE(hm.scriptDone()) << c.what;
    }
}

// With a single item every move wraps round to the same one.
TEST(MenuDriver, OneItemStaysSelected) {
    HeadlessMachine hm;
    App app(hm.machine());
    fillMenuPage(app, "ONE", {" Only "}, 30);
    hm.key(kUp).key(kDown).key(kDown);
    // Without an Enter the script runs dry and runMenu ends with InputExhausted, which leaves the
    // screen as it was while waiting, so the bar can be inspected. " Only " is 6 cells long.
    EXPECT_THROW(runMenu(app), headless::InputExhausted);
    EXPECT_EQ(attributeRun(hm, 9, 30, 0x70), 6);
    hm.key(kUp).enter();
    EXPECT_EQ(runMenu(app), 0);
}

TEST(MenuDriver, HighlightCoversExactlyTheItemUnderIt) {
    HeadlessMachine hm;
    App app(hm.machine());
    initVideo(app);
    fillFourItems(app);
    // Wait with the highlight on each item in turn, starting from the first.
    for (int16_t moves = 0; moves < 5; ++moves) {
        for (int16_t i = 0; i < moves; ++i) {
            hm.key(kUp);
        }
        EXPECT_THROW(runMenu(app), headless::InputExhausted);
        // Up counts backwards: 1 move selects item 3 and 2 moves item 2. The outer remainder turns
        // the 4 that 0 or 4 moves give into 0.
        const int16_t selected = static_cast<int16_t>((4 - moves % 4) % 4);
        for (int16_t item = 0; item < 4; ++item) {
            const int row = 9 + item;
            const std::string& text = app.menu.menuItems[item];
            const auto length = static_cast<int>(text.size());
            EXPECT_EQ(hm.textAt(row, kColumn, length), text);
            const uint8_t expected = item == selected ? 0x70 : kTextAttribute;
            // The run must be exactly as long as the text, both for the bar and for the items it
            // has left, so no highlighted cell may stay behind or spill over on the right. The
            // cell before the column checks the left side.
            EXPECT_EQ(attributeRun(hm, row, kColumn, expected), length)
                << "moves " << moves << " item " << item;
            EXPECT_EQ(hm.attributeAt(row, kColumn - 1), kClearedAttribute);
        }
    }
}

TEST(MenuDriver, ShowsTheWholeMenuAndClearsTheWorkAreaAfterTheChoice) {
    HeadlessMachine hm;
    App app(hm.machine());
    initVideo(app);
    // What was on the screen before is replaced.
    hm.machine().bios().writeString(10, 10, 0x1F, "left over");
    fillFourItems(app);
    EXPECT_THROW(runMenu(app), headless::InputExhausted);
    EXPECT_EQ(hm.textAt(0, 0, 1), "\xC9");
    EXPECT_EQ(hm.textAt(1, 37, 6), "IXORAL");
    EXPECT_EQ(hm.textAt(6, 36, 9), "TEST MENU");
    EXPECT_EQ(hm.textAt(10, 10, 9), std::string(9, ' '));
    EXPECT_EQ(hm.textAt(23, 5, 70), standardHelp);
    EXPECT_FALSE(hm.machine().text().cursorVisible());

    // The earlier call never got a choice, so the menu runs once more with the Enter. Afterwards
    // the work area and help line must be blank between columns 1 and 78, while the title and the
    // frame stay.
    hm.enter();
    runMenu(app);
    for (int row = 5; row <= 21; ++row) {
        EXPECT_EQ(hm.textAt(row, 1, 78), std::string(78, ' ')) << row;
    }
    EXPECT_EQ(hm.textAt(23, 1, 78), std::string(78, ' '));
    EXPECT_EQ(hm.attributeAt(9, kColumn), kClearedAttribute);
    EXPECT_EQ(hm.textAt(1, 37, 6), "IXORAL");
    EXPECT_EQ(hm.textAt(22, 0, 1), "\xC7");
}

// Going from four items to two must empty the slots past the new count: index 2 held " 3 " before.
TEST(MenuDriver, FillingAMenuReplacesEveryEarlierItem) {
    HeadlessMachine hm;
    App app(hm.machine());
    fillFourItems(app);
    fillMenuPage(app, "SHORT", {" A ", " B "}, 5);
    EXPECT_EQ(app.menu.menuItemCount, 2);
    EXPECT_EQ(app.menu.menuItems[2], "");
    EXPECT_EQ(app.menu.helpLine, standardHelp);
    EXPECT_EQ(app.menu.menuColumn, 5);
}

}  // namespace
}  // namespace ixoral
