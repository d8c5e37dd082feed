// runMenu: the framed menu with its highlight bar, moved by Up and Down, chosen with Enter.
#include "ui/menu_driver.h"

#include <algorithm>
#include <array>

#include "draw/ega_screen.h"
#include "platform/host/activity.h"
#include "platform/keyboard/keyboard.h"
#include "ui/dos_shell.h"
#include "ui/program_exit.h"
#include "ui/text_ui.h"

namespace ixoral {

namespace {

constexpr int16_t kFirstItemRow = 9;

// The bar covers just the item's own text, so its length differs from item to item.
// toggleHighlight swaps the two halves of each attribute byte, so a second call with the same
// index removes the bar.
void highlightItem(Session& session, int16_t index) {
    toggleHighlight(session, static_cast<int16_t>(kFirstItemRow + index), session.menu.menuColumn,
                    static_cast<int16_t>(session.menu.menuItems[index].size()));
}

}  // namespace

// Draws the page, then loops on readKey until Enter; Up and Down move the bar and wrap at both
// ends, and other keys are ignored. The MenuPage must be filled beforehand, and the returned index
// counts from 0.
int16_t runMenu(Session& session) {
    MenuPage& menu = session.menu;
    // Never more items than the record holds; a menu always has its first item to highlight.
    const auto count =
        static_cast<int16_t>(std::clamp<int>(menu.menuItemCount, 1, MenuPage::kMaxItems));

    enterTextMode(session.screen);
    drawTextFrame(session);
    clearMenuArea(session);
    clearHelpRow(session);
    showMenuTitle(session);
    for (int16_t i = 0; i < count; ++i) {
        writeTextAt(session, static_cast<int16_t>(kFirstItemRow + i), menu.menuColumn,
                    menu.menuItems[i]);
    }
    showHelpLine(session);
    placeCursor(session, 25, 0);  // below the last row: hidden

    int16_t selection = 0;
    highlightItem(session, selection);
    // The widest item's length goes into the reported activity; the bar itself does not use it.
    int16_t width = 0;
    for (int16_t i = 0; i < count; ++i) {
        width = std::max(width, static_cast<int16_t>(menu.menuItems[i].size()));
    }
    const platform::ActivityScope choosing(
        session.machine.activity(),
        platform::MenuWait{kFirstItemRow, menu.menuColumn, width, count, 0});
    for (;;) {
        // Refreshed before each wait so that the activity names the item now under the bar.
        std::get<platform::MenuWait>(session.machine.activity()).selected = selection;
        const int key = readKey(session);
        if (key == platform::kEnter) {
            break;
        }
        const bool up = key == kExtendedKey + platform::scan::kUp;
        const bool down = key == kExtendedKey + platform::scan::kDown;
        if (!up && !down) {
            continue;
        }
        // The old bar has to be toggled off while selection still names its row. Changing
        // selection first would leave the old row highlighted and toggle the new one twice, back
        // to plain.
        highlightItem(session, selection);
        if (up) {
            selection = selection == 0 ? static_cast<int16_t>(count - 1)
                                       : static_cast<int16_t>(selection - 1);
        } else {
            selection = selection == count - 1 ? int16_t{0} : static_cast<int16_t>(selection + 1);
        }
        highlightItem(session, selection);
    }
    clearMenuArea(session);
    clearHelpRow(session);
    return selection;
}

void fillMenuPage(Session& session, std::string_view title, std::span<const std::string_view> items,
                  int16_t column) {
    MenuPage& menu = session.menu;
    const size_t count = std::min<size_t>(items.size(), MenuPage::kMaxItems);
    menu.menuTitle = title;
    // Runs over all 13 slots, not just the first count, so that no text of a longer earlier menu
    // stays behind.
    for (size_t i = 0; i < MenuPage::kMaxItems; ++i) {
        menu.menuItems[i] = i < count ? items[i] : std::string_view();
    }
    menu.menuItemCount = static_cast<int16_t>(count);
    menu.menuColumn = column;
    menu.helpLine = standardHelp;
}

void fillMenuPage(Session& session, std::string_view title,
                  std::initializer_list<std::string_view> items, int16_t column) {
    fillMenuPage(session, title, std::span<const std::string_view>(items.begin(), items.size()),
                 column);
}

void fillMenuWithTail(Session& session, std::string_view title,
                      std::span<const std::string_view> items, int16_t column) {
    constexpr std::array<std::string_view, 3> kTail = {mainMenuItem, shellItem, exitItem};
    std::array<std::string_view, MenuPage::kMaxItems> all{};
    // Three of the 13 slots are reserved for the tail, leaving 10; own items beyond that are
    // dropped so that the tail still fits.
    const size_t own = std::min(items.size(), all.size() - kTail.size());
    std::copy_n(items.begin(), own, all.begin());
    std::copy(kTail.begin(), kTail.end(), all.begin() + static_cast<std::ptrdiff_t>(own));
    // The page keeps its items as strings of its own, so the local array may end with this
    // function.
    fillMenuPage(session, title, std::span(all.data(), own + kTail.size()), column);
}

// The tail follows directly after the own items: with ownItems 4, choices 0 to 3 come back
// unchanged, 4 is the main menu, 5 the shell and 6 the exit.
int16_t actOnMenuTail(Session& session, int16_t choice, int16_t ownItems) {
    if (choice < ownItems) {
        return choice;
    }
    if (choice == ownItems) {
        return kMainMenuChosen;
    }
    if (choice == ownItems + 1) {
        shellToDos(session);
        return kShellDone;
    }
    quitProgram(session);
}

int16_t runMenuWithTail(Session& session, std::string_view title,
                        std::initializer_list<std::string_view> items, int16_t column) {
    fillMenuWithTail(session, title, std::span(items.begin(), items.size()), column);
    return actOnMenuTail(session, runMenu(session), static_cast<int16_t>(items.size()));
}

}  // namespace ixoral
