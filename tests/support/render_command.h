// ixoral-render as a test calls it: the arguments after the program name, the exit status, and
// what it said on standard error.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "frontend/cli/render_cli.h"

namespace ixoral::testing {

inline int renderCommand(std::vector<std::string> args, std::string* messages = nullptr) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = cli::runRenderer("ixoral-render", args, out, err);
    if (messages != nullptr) {
        *messages = err.str();
    }
    return status;
}

}  // namespace ixoral::testing
