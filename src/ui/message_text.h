// Messages built around a name the user typed: bounded to one screen line and centred on it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ixoral {

// The longest message a row of the frame shows: the frame's message lines hold 79 characters.
inline constexpr size_t kMaxMessageLength = 79;

// prefix + name + suffix, with the name cut at its end so that the whole message is at most
// kMaxMessageLength characters; the prefix and the suffix (the closing quote) are always kept.
std::string quotedMessage(std::string_view prefix, std::string_view name, std::string_view suffix);

// The column that centres a text on the 80-column screen, the fraction dropped.
int16_t centredColumn(std::string_view text);

}  // namespace ixoral
