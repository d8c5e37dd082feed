// The menu driver: shows the MenuPage and returns the index of the item chosen with Enter.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "shell/app.h"

namespace ixoral {

int16_t runMenu(App& app);

// Fills the whole MenuPage for the next runMenu: the title, the items (at most 13, each shown
// from `column`), their count and standardHelp as the help line.
void fillMenuPage(App& app, std::string_view title, std::span<const std::string_view> items,
                  int16_t column);
void fillMenuPage(App& app, std::string_view title, std::initializer_list<std::string_view> items,
                  int16_t column);

}  // namespace ixoral
