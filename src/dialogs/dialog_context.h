// What the dialogs work on: the session, the run settings they fill in, and the line buffer for
// typed numbers.
#pragma once

#include <cstdint>
#include <string>

#include "model/run_settings.h"
#include "ui/session.h"

namespace ixoral {

// What a dialog answers: the user made a choice (stored at once), or chose " Main Menu " (the
// caller then returns to the MAIN MENU).
enum class DialogResult : int16_t { Chosen = 0, MainMenu = 1 };

struct DialogContext : Session {
    using Session::Session;

    RunSettings settings;
    // The line buffer for typed numbers: 55 characters.
    std::string inputLine;
};

}  // namespace ixoral
