// Code page 437, the character set of the text screen, and its Unicode equivalents.
#pragma once

#include <cstdint>
#include <optional>

namespace ixoral::platform {

// The Unicode character a CP437 code shows (code 0 shows as a blank).
char32_t cp437ToUnicode(uint8_t code);
// The CP437 code that shows a Unicode character, where one exists.
std::optional<uint8_t> unicodeToCp437(char32_t character);

}  // namespace ixoral::platform
