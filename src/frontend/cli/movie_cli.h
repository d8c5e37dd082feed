// ixoral-render's movies: --movie FLIGHT, or a flight planned from one screen file's view to
// another's (or to or from the overview), written as a video or a folder of PNG frames.
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "platform/files/file_system.h"

namespace ixoral::cli {

// Whether the arguments ask for a movie (--movie or --zoom-from / --zoom-to).
bool asksForMovie(std::span<const std::string> args);

// The movie options' lines of the usage text.
std::string movieUsage();

// The exit status: 0 written (or stopped with the frames so far written), 1 failed, 2 bad
// arguments.
int runMovie(std::string_view program, std::span<const std::string> args, std::ostream& err,
             bool errIsTerminal, platform::FileSystem& files);

}  // namespace ixoral::cli
