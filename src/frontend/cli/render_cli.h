// The batch renderer's command: arguments, the computation, the report of time and speed.
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "platform/files/file_system.h"

namespace ixoral::cli {

// `args` are the arguments after the program name. Returns the exit status: 0 written, 1 the
// files could not be written, 2 bad arguments (the reason and the way to the help on `err`, also
// for a --from file whose region makes no picture), after the warnings of the request. The time
// taken and the iterations computed and by plain iteration, with their rates, go to `err`, and
// while a poster is computed a progress bar when `errIsTerminal`.
// The outputs are looked at before the work: an output that is the input (--from) or the other
// output, or that cannot be written, ends the command at once (status 2 and 1). Files are
// written through `files`.
int runRenderer(std::string_view program, std::span<const std::string> args, std::ostream& out,
                std::ostream& err, bool errIsTerminal, platform::FileSystem& files);
int runRenderer(std::string_view program, std::span<const std::string> args, std::ostream& out,
                std::ostream& err, bool errIsTerminal = false);

// The warning of integer computation whose steps 8.24 fixed point cannot tell apart.
void warnFixedFloor(std::string_view program, std::ostream& err);

}  // namespace ixoral::cli
