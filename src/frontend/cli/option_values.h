// The values the command lines take: names from a table, numbers, sizes and sides, each read
// whole or refused with the option's name and the reason (UsageError).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ixoral::cli {

struct NamedValue {
    std::string_view name;
    int16_t value;
};

// The value named `text` in `table`; refused with the names there are.
int16_t namedValue(std::span<const NamedValue> table, std::string_view option,
                   std::string_view text);
// The name of `value` in `table`, or "?".
std::string_view nameOf(std::span<const NamedValue> table, int16_t value);

// A finite number, with one leading "+" allowed as in the program's dialogs, that the
// coordinate entry can echo.
double coordinateValue(std::string_view option, std::string_view text);
// A whole number (one leading "+" allowed), clamped to the 32-bit range.
int32_t wholeNumber(std::string_view option, std::string_view text);
// A whole number from `least` to `most`.
int32_t countValue(std::string_view option, std::string_view text, int32_t least, int32_t most);

// Why `side` cannot be the side of a picture ("is not greater than 0", ...), or nothing: it
// must be a positive finite number whose steps between pixels are normal numbers (1e-320's are
// not).
std::optional<std::string> badSide(double side);

struct PixelSize {
    int32_t width = 0;
    int32_t height = 0;
};
// --size: "WxH", or "N" for the longer side of a picture of whatever shape it has.
struct SizeValue {
    PixelSize exact;
    int32_t longer = 0;  // N; 0: WxH
    // The size of a picture of the shape `shape`: WxH, or N and the other side in proportion
    // (at least 1).
    PixelSize of(PixelSize shape) const;
};
// Every side 1..`largest`.
SizeValue sizeValue(std::string_view option, std::string_view text, int32_t largest);

}  // namespace ixoral::cli
