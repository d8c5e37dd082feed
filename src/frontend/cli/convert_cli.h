// The screen-file converter: each file is loaded by the program's own reader on a headless
// machine and what the display then shows is written as a PNG, or its header is described.
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "platform/files/file_system.h"

namespace ixoral::cli {

// The usage text, ending with a newline.
std::string convertUsage(std::string_view program);

// `args` are the arguments after the program name. Returns the exit status: 0 when every file
// was converted, 1 when some could not be (each one named on `err`, the others converted all
// the same), 2 for bad arguments (the reason and the way to the help on `err`).
// A PNG that would replace an input of the command, and two inputs whose PNGs would have one
// name, are refused before anything is written (status 2); a PNG that cannot be written is
// refused for its file before the file is read. A file whose picture data is cut short is
// converted with a warning naming the rows missing. Files are written through `files`.
int runConverter(std::string_view program, std::span<const std::string> args, std::ostream& out,
                 std::ostream& err, platform::FileSystem& files);
int runConverter(std::string_view program, std::span<const std::string> args, std::ostream& out,
                 std::ostream& err);

}  // namespace ixoral::cli
