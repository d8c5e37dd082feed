/*
 * Reads the texts of command-line options into names, numbers and sizes, and checks that a picture
 * side can be computed with. The number readers share one pattern: std::from_chars parses the
 * text, and the parse must end exactly at the text's last character, so "12abc" is refused and not
 * read as 12. countValue builds on wholeNumber and adds a range; the readers report a bad text
 * through refuse, which does not come back to them. badSide instead hands its reason to the
 * caller.
 */
#include "frontend/cli/option_values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "dialogs/dialog_answers.h"
#include "frontend/cli/command_line.h"

namespace ixoral::cli {

namespace {

// The finest step of a picture as a part of its side: the real step of the dragon, 1.8 / 1024
// of the side (the others step 1 / 350 of it, and 0.73 of that across).
constexpr double kFinestStepRatio = 1.8 / 1024.0;

// One leading "+" is allowed, as in the program's dialogs.
std::string_view withoutPlus(std::string_view text) {
    // std::from_chars takes no leading plus, so it is cut off here. "+5" becomes "5", while "+",
    // "++5" and "+-5" keep theirs and then fail to parse.
    if (text.size() > 1 && text.front() == '+' && text[1] != '+' && text[1] != '-') {
        text.remove_prefix(1);
    }
    return text;
}

std::string quoted(std::string_view option, std::string_view text) {
    return std::string(option) + ": '" + std::string(text) + "'";
}

}  // namespace

int16_t namedValue(std::span<const NamedValue> table, std::string_view option,
                   std::string_view text) {
    for (const NamedValue& entry : table) {
        if (entry.name == text) {
            return entry.value;
        }
    }
    std::string known;
    for (const NamedValue& entry : table) {
        known += known.empty() ? "" : ", ";
        known += entry.name;
    }
    refuse(std::string(option) + ": unknown value '" + std::string(text) + "' (one of " + known +
           ")");
}

std::string_view nameOf(std::span<const NamedValue> table, int16_t value) {
    for (const NamedValue& entry : table) {
        if (entry.value == value) {
            return entry.name;
        }
    }
    return "?";
}

double coordinateValue(std::string_view option, std::string_view text) {
    const std::string_view digits = withoutPlus(text);
    double value = 0.0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The finite test is needed because std::from_chars also accepts "inf" and "nan" as numbers.
    if (error != std::errc{} || end != digits.data() + digits.size() || !std::isfinite(value)) {
        refuse(quoted(option, text) + " is not a number");
    }
    if (!coordinateEcho(value)) {
        refuse(quoted(option, text) + " is too large for the coordinate entry");
    }
    return value;
}

int32_t wholeNumber(std::string_view option, std::string_view text) {
    const std::string_view digits = withoutPlus(text);
    int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Only a number beyond 64 bits ends here; one that merely exceeds 32 bits parses and is
    // clamped below, so 5000000000 gives 2147483647.
    if (error == std::errc::result_out_of_range) {
        refuse(quoted(option, text) + " is out of range");
    }
    if (error != std::errc{} || end != digits.data() + digits.size()) {
        refuse(quoted(option, text) + " is not a whole number");
    }
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

int32_t countValue(std::string_view option, std::string_view text, int32_t least, int32_t most) {
    const int32_t value = wholeNumber(option, text);
    if (value < least || value > most) {
        refuse(std::string(option) + ": " + std::to_string(value) + " is outside " +
               std::to_string(least) + ".." + std::to_string(most));
    }
    return value;
}

std::optional<std::string> badSide(double side) {
    if (std::isnan(side) || std::isinf(side)) {
        return "is not a finite number";
    }
    if (side <= 0.0) {
        return "is not greater than 0";
    }
    // A side can be a normal double while its finest step is not: 1e-305 times 1.8 / 1024 is about
    // 1.76e-308, below the smallest normal double of about 2.2e-308.
    if (!std::isnormal(side * kFinestStepRatio)) {
        return "is too small: the steps between its pixels would be below the smallest normal "
               "double";
    }
    return std::nullopt;
}

PixelSize SizeValue::of(PixelSize shape) const {
    if (longer == 0) {
        return exact;
    }
    const int64_t wide = std::max(shape.width, shape.height);
    const auto scaled = [&](int32_t length) {
        // Adding half the divisor rounds to the nearest pixel: N = 1000 for a 640x350 shape gives
        // (350000 + 320) / 640 = 547 rows. The product is taken in 64 bits so that it cannot
        // overflow, and `shape` needs a side above 0 because the longer one is the divisor.
        return static_cast<int32_t>(
            std::max<int64_t>(1, (int64_t{longer} * length + wide / 2) / wide));
    };
    return {scaled(shape.width), scaled(shape.height)};
}

SizeValue sizeValue(std::string_view option, std::string_view text, int32_t largest) {
    const auto side = [&](std::string_view digits) {
        int32_t value = 0;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size() ||
            value < 1 || value > largest) {
            refuse(quoted(option, text) + " is not N or WIDTHxHEIGHT with sides 1.." +
                   std::to_string(largest));
        }
        return value;
    };
    // The text is split at its first "x", so in "640x350x2" the second part is "350x2" and is
    // refused. A parsed N is at least 1, which leaves longer == 0 free to mark an exact size.
    if (const size_t x = text.find('x'); x != text.npos) {
        return {{side(text.substr(0, x)), side(text.substr(x + 1))}, 0};
    }
    return {{}, side(text)};
}

}  // namespace ixoral::cli
