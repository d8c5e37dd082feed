// ixoral-png: Ixoral screen files to PNG images.
#include <iostream>
#include <string>
#include <vector>

#include "frontend/cli/convert_cli.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return ixoral::cli::runConverter("ixoral-png", args, std::cout, std::cerr);
}
