// ixoral-png: Ixoral screen files to PNG images.
#include <signal.h>

#include <iostream>
#include <string>
#include <vector>

#include "frontend/cli/convert_cli.h"
#include "platform/files/temporary_names.h"

int main(int argc, char** argv) {
    // An interrupted output leaves nothing of itself.
    const ixoral::platform::TemporaryNamesRemovedOnSignals cleanup{SIGINT, SIGTERM, SIGHUP};
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return ixoral::cli::runConverter("ixoral-png", args, std::cout, std::cerr);
}
