// The menu driver: shows the MenuPage and returns the index of the item chosen with Enter.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "ui/session.h"

namespace ixoral {

int16_t runMenu(Session& session);

// Fills the whole MenuPage for the next runMenu: the title, the items (at most 13, each shown
// from `column`), their count and standardHelp as the help line.
void fillMenuPage(Session& session, std::string_view title, std::span<const std::string_view> items,
                  int16_t column);
void fillMenuPage(Session& session, std::string_view title,
                  std::initializer_list<std::string_view> items, int16_t column);

// The menus of a flow or a tool end with " Main Menu ", " Temporarily exit to DOS " and " Exit
// Ixoral program ". What such a menu answered besides one of its own items:
inline constexpr int16_t kMainMenuChosen = -1;
// The nested shell has ended; the caller shows its menu again.
inline constexpr int16_t kShellDone = -2;

// Fills the MenuPage with the own items (at most 10) and the three tail items.
void fillMenuWithTail(Session& session, std::string_view title,
                      std::span<const std::string_view> items, int16_t column);
// Acts on a choice of such a menu with `ownItems` items of its own: returns an own item's index
// as it is, kMainMenuChosen, or kShellDone once the nested shell has ended. The exit item does
// not return.
int16_t actOnMenuTail(Session& session, int16_t choice, int16_t ownItems);
// fillMenuWithTail, runMenu and actOnMenuTail.
int16_t runMenuWithTail(Session& session, std::string_view title,
                        std::initializer_list<std::string_view> items, int16_t column);

}  // namespace ixoral
