// The program's lifecycle: the entry routine with its start-up order and recovery point, the
// MAIN MENU, the nested command interpreter and the orderly exit.
#pragma once

#include <cstdint>

#include "shell/app.h"

namespace ixoral {

// The entry routine: start-up, then the MAIN MENU until the program ends. Returns the exit
// status (through the ProgramExit event of quitProgram). Breaks and device errors come back to
// the MAIN MENU inside.
int runProgram(App& app);

void mainMenu(App& app);
void shellToDos(App& app);
// Does not return: throws platform::ProgramExit{0} after restoring the machine.
[[noreturn]] void quitProgram(App& app);
int16_t detectCpu386(App& app);

}  // namespace ixoral
