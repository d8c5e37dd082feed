/*
 * Checks text against the decimal grammar in one pass from left to right and never converts it to
 * a number, so no value can overflow or be rounded. The test for a positive number relies on the
 * syntax test first, then looks only at the sign and the mantissa's digits.
 */
#include "model/decimal_text.h"

namespace ixoral {

namespace {

constexpr size_t kLongestExponent = 4;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isSign(char c) {
    return c == '+' || c == '-';
}

// The digits of the mantissa (not the exponent) that are not zero.
bool mantissaIsZero(std::string_view text) {
    for (const char c : text) {
        // Exponent digits must not count: "0e5" is zero although a 5 follows the "e".
        if (c == 'e' || c == 'E') {
            break;
        }
        if (c >= '1' && c <= '9') {
            return false;
        }
    }
    return true;
}

}  // namespace

bool isDecimal(std::string_view text) {
    if (text.empty() || text.size() > kLongestDecimal) {
        return false;
    }
    size_t i = isSign(text[0]) ? 1 : 0;
    size_t digits = 0;
    bool point = false;
    for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
        if (isDigit(text[i])) {
            ++digits;
        } else if (text[i] == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (digits == 0) {
        return false;
    }
    if (i == text.size()) {
        return true;
    }
    ++i;  // the "e"
    if (i < text.size() && isSign(text[i])) {
        ++i;
    }
    // "1e+" leaves 0 characters here and "1e12345" leaves 5; both are refused.
    const size_t exponentDigits = text.size() - i;
    if (exponentDigits == 0 || exponentDigits > kLongestExponent) {
        return false;
    }
    for (; i < text.size(); ++i) {
        if (!isDigit(text[i])) {
            return false;
        }
    }
    return true;
}

bool isPositiveDecimal(std::string_view text) {
    // isDecimal() goes first because it refuses empty text, which makes text[0] valid.
    return isDecimal(text) && text[0] != '-' && !mantissaIsZero(text);
}

}  // namespace ixoral
