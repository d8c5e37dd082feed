// The screens that report a screen file that could not be written or read.
#pragma once

#include <string>
#include <string_view>

#include "platform/files/file_system.h"
#include "ui/session.h"

namespace ixoral {

// Each returns when the user picks " Return to last menu ". Why the file was not written
// (`reason`, from writeFailureReason) is told on a line of its own below the message.
void writeErrorAction(Session& session, std::string_view fileName, std::string_view reason = {});
void readErrorAction(Session& session, std::string_view fileName);

// The line of the write error screen for the last failure of `files`: what the name leads to
// where it is no file, else the step that failed and the system's reason; "" when the system
// gave none.
std::string writeFailureReason(const platform::FileSystem& files);

}  // namespace ixoral
