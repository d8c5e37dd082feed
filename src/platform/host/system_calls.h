// Helpers around the system's calls for the units that make them.
#pragma once

#include <cerrno>

namespace ixoral::platform {

// Repeats a system call that a signal interrupted.
template <class Call>
auto retrying(Call call) {
    decltype(call()) result;
    do {
        result = call();
    } while (result < 0 && errno == EINTR);
    return result;
}

}  // namespace ixoral::platform
