// The command line of the ixoral program: help and version, the folder to work in, and the
// screen file to show at start.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <string>

namespace ixoral::cli {

// What the program does after its command line was read.
struct ProgramStart {
    // Set when the program ends at once with this status: after --help or --version (printed on
    // `out`), or for arguments it refuses (the reason and the way to the help on `err`).
    std::optional<int> exitStatus;
    // The screen file to show before the MAIN MENU.
    std::optional<std::string> screenFile;
};

// The usage text, ending with a newline.
std::string programUsage();

// `args` are the arguments after the program name. With --picture-folder the working folder
// becomes the user's Ixoral picture folder (made if missing), and a screen file named relative
// to the folder the program was started in is made absolute first. Opens no window.
ProgramStart readProgramCommandLine(std::span<const std::string> args, std::ostream& out,
                                    std::ostream& err);

// The folder that --picture-folder works in: "Ixoral" in the user's pictures folder, which is
// XDG_PICTURES_DIR from the environment or from user-dirs.dirs in XDG_CONFIG_HOME (else
// ~/.config), else ~/Pictures. Empty when HOME is not set.
std::filesystem::path pictureFolder();

}  // namespace ixoral::cli
