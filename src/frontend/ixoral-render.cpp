// ixoral-render: one Ixoral picture computed without a window, written as a screen file.
#include <signal.h>

#include <iostream>
#include <string>
#include <vector>

#include "frontend/cli/progress_bar.h"
#include "frontend/cli/render_cli.h"
#include "platform/files/temporary_names.h"

int main(int argc, char** argv) {
    // An interrupted output leaves nothing of itself.
    const ixoral::platform::TemporaryNamesRemovedOnSignals cleanup{SIGINT, SIGTERM, SIGHUP};
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return ixoral::cli::runRenderer("ixoral-render", args, std::cout, std::cerr,
                                    ixoral::cli::standardErrorIsTerminal());
}
