// The program's lifecycle: the entry routine with its start-up order and recovery point, and the
// MAIN MENU. The nested command interpreter and the orderly exit are the text screens' own
// (ui/dos_shell.h, ui/program_exit.h).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "program/app.h"
#include "ui/dos_shell.h"
#include "ui/program_exit.h"

namespace ixoral {

// The entry routine: start-up, then the MAIN MENU until the program ends. Returns the exit
// status (through the ProgramExit event of quitProgram). Breaks and device errors come back to
// the MAIN MENU inside. With `screenFile`, that saved screen is shown first, as the saved-screen
// viewer shows it (or its read error screen), and the MAIN MENU follows.
int runProgram(App& app, const std::optional<std::string>& screenFile = std::nullopt);

void mainMenu(App& app);
bool detectCpu386(App& app);

// The steps of start-up. startUp is everything the entry routine does before the
// recovery point: the user's screen kept, text mode and the default palette, the processor
// test, both pages blanked, no picture.
void startUp(App& app);
// Composes the banner, sets text mode and loads the default palette into `palette` and the
// palette registers.
void initVideo(App& app);
// The Device Error screen: waits for Enter, then returns to the recovery in runProgram.
void criticalErrorHandler(App& app);

}  // namespace ixoral
