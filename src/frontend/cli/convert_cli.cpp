#include "frontend/cli/convert_cli.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "frontend/cli/output_check.h"
#include "frontend/cli/screen_file_info.h"
#include "frontend/image/picture_image.h"
#include "frontend/image/png_image.h"
#include "platform/files/file_system.h"
#include "platform/host/events.h"
#include "screen_file/screen_file_bytes.h"
#include "screen_file/screen_file_codec.h"

namespace ixoral::cli {

namespace {

namespace fs = std::filesystem;

// The longest side that --size takes.
constexpr int kLargestSize = 4096;

struct Options {
    std::vector<std::string> files;
    std::optional<std::string> output;
    std::optional<std::string> directory;
    std::optional<int> size;
    bool raw = false;
    bool info = false;
    bool help = false;
};

// The options, or the reason they are refused.
std::optional<std::string> readOptions(std::span<const std::string> args, Options& options) {
    bool filesOnly = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (filesOnly || arg.size() < 2 || arg.front() != '-') {
            options.files.push_back(arg);
        } else if (arg == "--") {
            filesOnly = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--raw") {
            options.raw = true;
        } else if (arg == "--info") {
            options.info = true;
        } else if (arg == "--size") {
            if (i + 1 >= args.size()) {
                return "--size: missing the number of pixels";
            }
            const std::string& value = args[++i];
            int size = 0;
            const auto [end, error] =
                std::from_chars(value.data(), value.data() + value.size(), size);
            if (error != std::errc{} || end != value.data() + value.size() || size < 1 ||
                size > kLargestSize) {
                return "--size: '" + value + "' is not a number of pixels from 1 to " +
                       std::to_string(kLargestSize);
            }
            options.size = size;
        } else if (arg == "-o" || arg == "-d") {
            std::optional<std::string>& target = arg == "-o" ? options.output : options.directory;
            if (i + 1 >= args.size()) {
                return arg + ": missing " + (arg == "-o" ? "output file" : "output folder");
            }
            if (target) {
                return arg + ": given twice";
            }
            target = args[++i];
        } else {
            return "unknown option '" + arg + "'";
        }
    }
    if (options.help) {
        return std::nullopt;
    }
    if (options.files.empty()) {
        return "no screen file given";
    }
    if (options.output && options.directory) {
        return "-o and -d exclude each other";
    }
    if (options.output && options.files.size() > 1) {
        return "-o names one output file, but " + std::to_string(options.files.size()) +
               " screen files are given (use -d DIR)";
    }
    if (options.info && (options.output || options.directory || options.raw || options.size)) {
        return "--info only describes the files; it writes nothing (leave out -o, -d, --raw and "
               "--size)";
    }
    return std::nullopt;
}

std::string outputFor(const std::string& input, const Options& options) {
    if (options.output) {
        return *options.output;
    }
    fs::path name = fs::path(input).filename();
    name.replace_extension(".png");
    if (options.directory) {
        return (fs::path(*options.directory) / name).string();
    }
    return (fs::path(input).parent_path() / name).string();
}

// The picture as the display shows it: at 4:3 or raw, and with --size scaled so that its longer
// side has that many pixels.
platform::RgbImage shownImage(const platform::RgbImage& frame, const Options& options) {
    const int width = frame.width;
    const int height = options.raw ? frame.height : frame.width * 3 / 4;
    if (!options.size) {
        return options.raw ? frame : image::resizeImage(frame, width, height);
    }
    const int longest = std::max(width, height);
    const auto scaled = [&](int side) {
        return std::max(1, (*options.size * side + longest / 2) / longest);
    };
    return image::resizeImage(frame, scaled(width), scaled(height));
}

// Two inputs whose PNGs would have one name: the message naming both, else nothing.
std::optional<std::string> outputClash(platform::FileSystem& files, const Options& options) {
    std::map<std::string, const std::string*> writers;  // by what the output leads to
    for (const std::string& input : options.files) {
        const std::string output = outputFor(input, options);
        const auto [earlier, first] = writers.emplace(fileKey(files, output), &input);
        if (!first) {
            return *earlier->second + " and " + input + " would both be written to " + output +
                   " (convert them one at a time)";
        }
    }
    return std::nullopt;
}

// The inputs of the command, by what each name leads to.
using InputKeys = std::map<std::string, std::string>;

// Decodes one file and writes its PNG or describes it. The reason on failure, else nothing.
std::optional<std::string> convertOne(const std::string& input, const Options& options,
                                      const InputKeys& inputs, platform::FileSystem& files,
                                      std::ostream& out) {
    const std::string output = outputFor(input, options);
    if (!options.info) {
        // No input of the command is written over, nor the work done for a name that cannot
        // be written.
        if (const auto read = inputs.find(fileKey(files, output)); read != inputs.end()) {
            return "the PNG " + output + " would replace the screen file " + read->second +
                   " (use -o or -d)";
        }
        if (std::optional<std::string> refusal = cannotWrite(files, output)) {
            return refusal;
        }
    }
    std::optional<std::vector<uint8_t>> bytes;
    try {
        bytes = screen_file::readScreenFileBytes(files, input);
    } catch (const platform::DeviceErrorEvent& event) {
        return std::string("device error: ") + std::strerror(event.error);
    }
    if (!bytes) {
        return "cannot open: " + files.reason();
    }
    FractalState state;
    auto picture = std::make_unique<screen_file::PlanarPicture>();
    switch (screen_file::decodeScreenFile(*bytes, state, *picture)) {
        case screen_file::HeaderStatus::NoSignature:
            return "not an Ixoral screen file (it does not begin with \"KXT\")";
        case screen_file::HeaderStatus::CutShort:
            return "the header is cut short (" + std::to_string(bytes->size()) + " of " +
                   std::to_string(screen_file::kHeaderBytes) + " bytes)";
        case screen_file::HeaderStatus::Complete:
            break;
    }
    if (options.info) {
        out << input << ":\n";
        printScreenFileInfo(state, out);
        return std::nullopt;
    }
    const platform::RgbImage frame = image::pictureImage(*picture, state.palette);
    const platform::RgbImage shown = shownImage(frame, options);
    const std::string error =
        image::writePng(shown, output, files, image::displayPixelAspect(shown.width, shown.height));
    if (!error.empty()) {
        return error;
    }
    out << input << " -> " << output << "\n";
    return std::nullopt;
}

int convertAll(std::string_view program, const Options& options, platform::FileSystem& files,
               std::ostream& out, std::ostream& err) {
    if (options.directory) {
        std::error_code error;
        fs::create_directories(*options.directory, error);
        if (error) {
            err << program << ": " << *options.directory << ": " << error.message() << "\n";
            return 1;
        }
    }
    InputKeys inputs;
    for (const std::string& input : options.files) {
        inputs.emplace(fileKey(files, input), input);
    }
    int status = 0;
    for (const std::string& input : options.files) {
        std::optional<std::string> problem;
        try {
            problem = convertOne(input, options, inputs, files, out);
        } catch (const platform::DeviceErrorEvent& event) {
            problem = std::string("device error: ") + std::strerror(event.error);
        } catch (const std::exception& error) {
            problem = error.what();
        }
        if (problem) {
            err << program << ": " << input << ": " << *problem << "\n";
            status = 1;
        }
    }
    return status;
}

}  // namespace

std::string convertUsage(std::string_view program) {
    const std::string name(program);
    return "Usage: " + name + " FILE... [-o OUT.png | -d DIR] [--raw] [--size N]\n" +  //
           "       " + name + " --info FILE...\n" + R"(
Turns Ixoral screen files (saved pictures and the overview maps) into PNG images. Each file is
read by Ixoral's own reader and shown exactly as Ixoral shows it, in its own palette: a file
whose picture data stops early shows colour 15 where the rows are missing.

  -o OUT.png   the PNG to write (only with one FILE); default: FILE with the extension .png
  -d DIR       write the PNGs into the folder DIR (made if missing), named FILE.png
  --raw        the screen's 640 x 350 pixels as they are; default: 640 x 480, the shape a 4:3
               monitor shows, each new row the area-weighted average of the rows it covers
  --size N     scale the image so that its longer side has N pixels (1 to 4096), as a
               thumbnail: each pixel the area-weighted average of those it covers
  --info       print the header of each file instead: kind, region, steps, parameter,
               iterations, colouring, resume row (and whether the picture is complete),
               palette and colour boundaries; nothing is written
  --           the arguments after it are file names, even if they begin with "-"
  -h, --help   this text

A file that cannot be read (missing, not a screen file, header cut short) is named on standard
error with the reason; the other files are converted all the same. A PNG that would replace one
of the screen files given, or a folder, a device, a FIFO or a loop of links, is refused. Exit
status: 0 all done, 1 some file could not be converted, 2 bad arguments, or two files that
would be written to one PNG (nothing is written).
)";
}

int runConverter(std::string_view program, std::span<const std::string> args, std::ostream& out,
                 std::ostream& err) {
    platform::FileSystem files;
    return runConverter(program, args, out, err, files);
}

int runConverter(std::string_view program, std::span<const std::string> args, std::ostream& out,
                 std::ostream& err, platform::FileSystem& files) {
    Options options;
    if (const auto refusal = readOptions(args, options)) {
        err << program << ": " << *refusal << "\n\n" << convertUsage(program);
        return 2;
    }
    if (options.help) {
        out << convertUsage(program);
        return 0;
    }
    try {
        if (!options.info) {
            if (const std::optional<std::string> clash = outputClash(files, options)) {
                err << program << ": " << *clash << "\n";
                return 2;
            }
        }
        return convertAll(program, options, files, out, err);
    } catch (const platform::DeviceErrorEvent& event) {
        err << program << ": device error: " << std::strerror(event.error) << "\n";
        return 1;
    }
}

}  // namespace ixoral::cli
