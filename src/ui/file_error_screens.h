// The screens that report a screen file that could not be written or read.
#pragma once

#include <string_view>

#include "platform/files/file_system.h"
#include "ui/session.h"

namespace ixoral {

// Each returns when the user picks " Return to last menu ". A name refused for what it leads to
// (`notAFile`) is told on a line of its own below the message.
void writeErrorAction(Session& session, std::string_view fileName,
                      platform::NotAFile notAFile = platform::NotAFile::None);
void readErrorAction(Session& session, std::string_view fileName);

}  // namespace ixoral
