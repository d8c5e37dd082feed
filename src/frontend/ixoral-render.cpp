// ixoral-render: one Ixoral picture computed without a window, written as a screen file.
#include <iostream>
#include <string>
#include <vector>

#include "frontend/cli/progress_bar.h"
#include "frontend/cli/render_cli.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return ixoral::cli::runRenderer("ixoral-render", args, std::cout, std::cerr,
                                    ixoral::cli::standardErrorIsTerminal());
}
