// The entry point of the ixoral program: the command line, the processor model from IXORAL_CPU,
// the font, the window, the machine, then the program until it exits.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontend/cli/command_line.h"
#include "frontend/cli/program_command_line.h"

#include "frontend/explore/live_explorer.h"
#include "frontend/poster/poster_picture.h"
#include "frontend/window/sdl_host.h"
#include "platform/bios/font.h"
#include "platform/cpu/cpu.h"
#include "platform/ega/retrace_clock.h"
#include "platform/files/temporary_names.h"
#include "platform/host/events.h"
#include "platform/machine/machine.h"
#include "program/app.h"
#include "program/program.h"

int main(int argc, char** argv) {
    using namespace ixoral;
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const cli::ProgramStart start = cli::readProgramCommandLine(args, std::cout, std::cerr);
    if (start.exitStatus) {
        return *start.exitStatus;
    }
    const std::optional<platform::CpuModel> cpu = platform::cpuModelFromEnvironment();
    if (!cpu) {
        std::fprintf(stderr, "ixoral: IXORAL_CPU must be 8086, 286 or 386 (or unset), not \"%s\"\n",
                     std::getenv("IXORAL_CPU"));
        return cli::kUsageStatus;
    }
    std::optional<platform::Font> font;
    try {
        font = platform::Font::load();
    } catch (const platform::FontError& error) {
        std::fprintf(stderr, "ixoral: %s\n", error.what());
        return cli::kFailureStatus;
    }
    // A poster or a screenshot interrupted by the end of the program leaves nothing of itself
    // (SIGINT is a break, taken by the window).
    const platform::TemporaryNamesRemovedOnSignals cleanup{SIGTERM, SIGHUP};
    std::string error;
    const std::unique_ptr<window::SdlHost> host = window::SdlHost::open(error);
    if (!host) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return cli::kFailureStatus;
    }
    platform::RealTimeRetrace clock;
    platform::Machine machine(*host, clock, std::move(*font), *cpu);
    App app(machine);
    explore::LiveExplorer explorer(*host);
    app.explorer = &explorer;
    host->setExplorer(&explorer);
    host->setPosterSource([&app] {
        return poster::pictureOf(app.state, app.settings, poster::paletteRegisters(app.machine),
                                 app.deepView ? &*app.deepView : nullptr);
    });
    host->setPreviewSource([&app](int x, int y) { return window::previewOf(app.state, x, y); });
    // The name on the command line is the host's: the program shows it in its code page, and
    // it still leads to the file.
    std::optional<std::string> screenFile;
    if (start.screenFile) {
        screenFile = machine.files().programName(*start.screenFile);
    }
    int status = 0;
    try {
        status = runProgram(app, screenFile);
    } catch (const platform::ProgramExit& exit) {
        status = exit.status;
    }
    host->finishPoster(machine);
    return status;
}
