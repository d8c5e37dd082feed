// Exact decimal numbers as text: the way deep views keep their coordinates, on the command line
// and in screen files alike. A decimal is an optional sign, digits with at most one point among
// them (at least one digit), and an optional exponent: "e" or "E", an optional sign and one to
// four digits. Nothing else is accepted, not even spaces.
#pragma once

#include <cstddef>
#include <string_view>

namespace ixoral {

// The longest decimal that is kept: far more digits than any depth a picture is computed at.
inline constexpr size_t kLongestDecimal = 4096;

bool isDecimal(std::string_view text);
// A decimal above zero.
bool isPositiveDecimal(std::string_view text);

}  // namespace ixoral
