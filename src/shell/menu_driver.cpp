// runMenu: the framed menu with its highlight bar, moved by Up and Down, chosen with Enter.
#include "shell/menu_driver.h"

#include <algorithm>
#include <array>

#include "platform/activity.h"
#include "platform/keyboard/keyboard.h"
#include "render/ega_screen.h"
#include "shell/program.h"
#include "shell/text_ui.h"

namespace ixoral {

namespace {

constexpr int16_t kFirstItemRow = 9;

// The bar is drawn by swapping the two halves of each attribute byte, so a second call on the same
// item removes it: 0x1E becomes 0xE1, then 0x1E again.
void highlightItem(App& app, int16_t index) {
    toggleHighlight(app, static_cast<int16_t>(kFirstItemRow + index), app.menu.menuColumn,
                    static_cast<int16_t>(app.menu.menuItems[index].size()));
}

}  // namespace

int16_t runMenu(App& app) {
    MenuPage& menu = app.menu;
    // Never more items than the record holds; a menu always has its first item to highlight.
    const auto count =
        static_cast<int16_t>(std::clamp<int>(menu.menuItemCount, 1, MenuPage::kMaxItems));

    enterTextMode(app.screen);
    drawTextFrame(app);
    clearMenuArea(app);
    clearHelpRow(app);
    showMenuTitle(app);
    for (int16_t i = 0; i < count; ++i) {
        writeTextAt(app, static_cast<int16_t>(kFirstItemRow + i), menu.menuColumn,
                    menu.menuItems[i]);
    }
    showHelpLine(app);
    placeCursor(app, 25, 0);  // below the last row: hidden

    int16_t selection = 0;
    highlightItem(app, selection);
    // The widest item is needed only for the activity record; the bar takes each item's own
    // length.
    int16_t width = 0;
    for (int16_t i = 0; i < count; ++i) {
        width = std::max(width, static_cast<int16_t>(menu.menuItems[i].size()));
    }
    // This scope must be open before the loop, because std::get below throws if the activity holds
    // anything but a MenuWait.
    const platform::ActivityScope choosing(
        app.machine.activity(),
        platform::MenuWait{kFirstItemRow, menu.menuColumn, width, count, 0});
    for (;;) {
        std::get<platform::MenuWait>(app.machine.activity()).selected = selection;
        const int key = readKey(app);
        if (key == platform::kEnter) {
            break;
        }
        // readKey adds kExtendedKey to the scan code of a key without a character, so an arrow
        // cannot be mistaken for a typed letter.
        const bool up = key == kExtendedKey + platform::scan::kUp;
        const bool down = key == kExtendedKey + platform::scan::kDown;
        if (!up && !down) {
            continue;
        }
        // The bar is taken off the old row before selection changes; otherwise both rows would
        // stay highlighted.
        highlightItem(app, selection);
        if (up) {
            // The bar wraps at both ends: with 8 items, Up on 0 goes to 7 and Down on 7 goes to 0.
            selection = selection == 0 ? static_cast<int16_t>(count - 1)
                                       : static_cast<int16_t>(selection - 1);
        } else {
            selection = selection == count - 1 ? int16_t{0} : static_cast<int16_t>(selection + 1);
        }
        highlightItem(app, selection);
    }
    // The caller gets an empty frame and can write its prompt there at once, as displaySavedScreen
    // does on row 10.
    clearMenuArea(app);
    clearHelpRow(app);
    return selection;
}

void fillMenuPage(App& app, std::string_view title, std::span<const std::string_view> items,
                  int16_t column) {
    MenuPage& menu = app.menu;
    const size_t count = std::min<size_t>(items.size(), MenuPage::kMaxItems);
    menu.menuTitle = title;
    // Every slot is written, so a shorter menu leaves no items of the previous one behind. The
    // record stores strings, so the caller's views need not outlive this call.
    for (size_t i = 0; i < MenuPage::kMaxItems; ++i) {
        menu.menuItems[i] = i < count ? items[i] : std::string_view();
    }
    menu.menuItemCount = static_cast<int16_t>(count);
    menu.menuColumn = column;
    menu.helpLine = standardHelp;
}

void fillMenuPage(App& app, std::string_view title, std::initializer_list<std::string_view> items,
                  int16_t column) {
    fillMenuPage(app, title, std::span<const std::string_view>(items.begin(), items.size()),
                 column);
}

void fillMenuWithTail(App& app, std::string_view title, std::span<const std::string_view> items,
                      int16_t column) {
    constexpr std::array<std::string_view, 3> kTail = {mainMenuItem, shellItem, exitItem};
    std::array<std::string_view, MenuPage::kMaxItems> all{};
    // Own items beyond the tenth are dropped so that the three tail items fit in the 13 slots.
    // With 2 own items the tail takes indexes 2, 3 and 4.
    const size_t own = std::min(items.size(), all.size() - kTail.size());
    std::copy_n(items.begin(), own, all.begin());
    std::copy(kTail.begin(), kTail.end(), all.begin() + static_cast<std::ptrdiff_t>(own));
    fillMenuPage(app, title, std::span(all.data(), own + kTail.size()), column);
}

// The tail follows the own items directly, so the choice is decoded relative to ownItems. With 1
// own item, 0 is returned as it is, 1 means the main menu, 2 runs the shell and 3 quits.
int16_t actOnMenuTail(App& app, int16_t choice, int16_t ownItems) {
    if (choice < ownItems) {
        return choice;
    }
    if (choice == ownItems) {
        return kMainMenuChosen;
    }
    if (choice == ownItems + 1) {
        shellToDos(app);
        return kShellDone;
    }
    quitProgram(app);
}

int16_t runMenuWithTail(App& app, std::string_view title,
                        std::initializer_list<std::string_view> items, int16_t column) {
    fillMenuWithTail(app, title, std::span(items.begin(), items.size()), column);
    return actOnMenuTail(app, runMenu(app), static_cast<int16_t>(items.size()));
}

}  // namespace ixoral
