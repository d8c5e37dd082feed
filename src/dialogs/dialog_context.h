// What the dialogs work on: the session, the run settings they fill in, and the line buffer for
// typed numbers.
#pragma once

#include <string>

#include "model/run_settings.h"
#include "ui/session.h"

namespace ixoral {

struct DialogContext : Session {
    using Session::Session;

    RunSettings settings;
    // The line buffer for typed numbers: 55 characters.
    std::string inputLine;
};

}  // namespace ixoral
