// Numbers in the run-time's formatted-output conversions ("%lf", "%2d", ...), into a string.
#pragma once

#include <cstdio>
#include <string>

namespace ixoral {

template <typename... Args>
std::string printfText(const char* format, Args... args) {
    const int length = std::snprintf(nullptr, 0, format, args...);
    if (length <= 0) {
        return {};
    }
    std::string text(static_cast<size_t>(length), '\0');
    std::snprintf(text.data(), text.size() + 1, format, args...);
    return text;
}

}  // namespace ixoral
