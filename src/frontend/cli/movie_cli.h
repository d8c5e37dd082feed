// ixoral-render's movies: --movie FLIGHT, or a flight planned from one screen file's view to
// another's (or to or from the overview), written as a video or a folder of PNG frames.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "frontend/cli/render_options.h"
#include "platform/files/file_system.h"

namespace ixoral::cli {

// The movie of `request` (which has one). The exit status: 0 written (or stopped with the
// frames so far written), 1 failed, 2 bad arguments.
int runMovie(std::string_view program, const RenderRequest& request, std::ostream& err,
             bool errIsTerminal, platform::FileSystem& files);

}  // namespace ixoral::cli
