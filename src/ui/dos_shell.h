// " Temporarily exit to DOS ": the notice, then the user's command interpreter in the text screen.
#pragma once

#include "ui/session.h"

namespace ixoral {

void shellToDos(Session& session);

}  // namespace ixoral
