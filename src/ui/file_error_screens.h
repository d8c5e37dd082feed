// The screens that report a screen file that could not be written or read.
#pragma once

#include <string_view>

#include "ui/session.h"

namespace ixoral {

// Each returns when the user picks " Return to last menu ".
void writeErrorAction(Session& session, std::string_view fileName);
void readErrorAction(Session& session, std::string_view fileName);

}  // namespace ixoral
