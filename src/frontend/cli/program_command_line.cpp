/*
 * Reads the windowed program's command line and settles where it works and which file it opens.
 * readProgramCommandLine answers help and version requests and usage errors with an exit status;
 * otherwise it returns a start that may name a screen file. With --picture-folder it also creates
 * the folder and makes it the current one for the whole process, so relative names used afterwards
 * resolve there. The folder is looked for in the environment, then in the user's user-dirs.dirs,
 * then as ~/Pictures.
 */
#include "frontend/cli/program_command_line.h"

#include <cstdlib>
#include <fstream>
#include <string_view>
#include <vector>

#include "frontend/cli/command_line.h"

namespace ixoral::cli {

namespace {

namespace fs = std::filesystem;

// `files` collects the arguments that are not options, so that more than one can be refused by
// name; `screenFile` is filled from it afterwards and stays unset when no file was given.
struct Options {
    bool pictureFolder = false;
    std::vector<std::string> files;
    std::optional<std::string> screenFile;
};

// The options, in the order the help lists them.
const auto kOptions = std::to_array<Option<Options>>({
    {{"--picture-folder", "", 0, "",
      "work in the folder Ixoral of the pictures folder (XDG_PICTURES_DIR, else ~/Pictures), "
      "made if missing, instead of the current folder"},
     [](Options& options, std::string_view, Values) { options.pictureFolder = true; }},
});

// A variable set to an empty text counts as not set, so the callers' fallbacks apply to it too.
std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::string(value);
}

// XDG_PICTURES_DIR as user-dirs.dirs writes it: "$HOME/Pictures" or an absolute path in
// double quotes.
std::optional<fs::path> picturesFromUserDirs(const fs::path& config, const fs::path& home) {
    // If the file cannot be opened, the loop reads no line and the result is nothing, which leaves
    // the caller with its default.
    std::ifstream in(config / "user-dirs.dirs");
    constexpr std::string_view kKey = "XDG_PICTURES_DIR=\"";
    constexpr std::string_view kHome = "$HOME";
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with(kKey) || !line.ends_with('"')) {
            continue;
        }
        // Takes what stands between the quotes: with the home /home/me, the line
        // XDG_PICTURES_DIR="$HOME/Bilder" gives $HOME/Bilder and then /home/me/Bilder.
        std::string value = line.substr(kKey.size(), line.size() - kKey.size() - 1);
        if (value.starts_with(kHome)) {
            value = home.string() + value.substr(kHome.size());
        }
        // A relative path is passed over and the search goes on; the first absolute one wins.
        if (fs::path(value).is_absolute()) {
            return fs::path(value);
        }
    }
    return std::nullopt;
}

ProgramStart exitWith(int status) {
    ProgramStart start;
    start.exitStatus = status;
    return start;
}

}  // namespace

fs::path pictureFolder() {
    const std::optional<std::string> home = environment("HOME");
    // An empty path tells the caller that HOME is not set; it is the only case that gives one,
    // since every other result ends in "Ixoral".
    if (!home) {
        return {};
    }
    fs::path pictures = fs::path(*home) / "Pictures";
    if (const auto fromEnvironment = environment("XDG_PICTURES_DIR")) {
        pictures = *fromEnvironment;
    } else {
        const fs::path config =
            environment("XDG_CONFIG_HOME").value_or((fs::path(*home) / ".config").string());
        pictures = picturesFromUserDirs(config, *home).value_or(pictures);
    }
    return pictures / "Ixoral";
}

std::string programUsage() {
    return R"(Usage: ixoral [--picture-folder] [FILE]
       ixoral --help | --version

Explores the Mandelbrot set, Julia sets, Dragonland and self-squared dragons on the screen of
a PC with a 16-colour EGA adapter, in a window. With FILE (a saved screen or an overview map)
the program starts with that picture shown, as "Display a previously saved screen" shows it:
Esc leads to the DISPLAY menu. The overview maps, the saved screens named without a folder and
the F12 screenshots go into the working folder.

)" + optionsHelp(kOptions, true) +
           R"(
Exit status: 0 after "Exit Ixoral program", 1 when no window, no console font or no working
folder could be had, 2 for bad arguments or a bad IXORAL_CPU.
)";
}

ProgramStart readProgramCommandLine(std::span<const std::string> args, std::ostream& out,
                                    std::ostream& err) {
    Options options;
    try {
        if (answerHelpOrVersion(readCommandLine(kOptions, args, options, &options.files), "ixoral",
                                programUsage, out)) {
            return exitWith(0);
        }
        // This test comes after the help and version answers, so those are given before the number
        // of files matters.
        if (options.files.size() > 1) {
            refuse("one screen file at a time ('" + options.files[0] + "' and '" +
                   options.files[1] + "' are given)");
        }
    } catch (const UsageError& error) {
        return exitWith(reportUsageError("ixoral", error.message, err));
    }
    if (!options.files.empty()) {
        options.screenFile = options.files.front();
    }
    if (options.pictureFolder) {
        const fs::path folder = pictureFolder();
        std::error_code error;
        if (options.screenFile && !options.screenFile->empty()) {
            // The name must be made absolute before the current folder changes: "a.kxt" typed in
            // /data has to stay /data/a.kxt and not be looked for in the pictures folder. An empty
            // name is left empty, so it does not turn into a folder's path.
            options.screenFile = fs::absolute(*options.screenFile, error).string();
        }
        if (folder.empty()) {
            err << "ixoral: --picture-folder: HOME is not set\n";
            return exitWith(kFailureStatus);
        }
        // A folder that is already there is no error. The step into it is taken only if this
        // succeeded, so the single test below reports whichever of the two failed.
        fs::create_directories(folder, error);
        if (!error) {
            fs::current_path(folder, error);
        }
        if (error) {
            err << "ixoral: " << folder.string() << ": " << error.message() << "\n";
            return exitWith(kFailureStatus);
        }
    }
    ProgramStart start;
    start.screenFile = options.screenFile;
    return start;
}

}  // namespace ixoral::cli
