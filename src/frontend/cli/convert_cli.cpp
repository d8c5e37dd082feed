/*
 * Decodes saved screen files and writes each as a PNG, or prints its header with --info.
 * runConverter parses and checks the options, convertAll settles the questions that concern
 * several files at once, and convertOne takes a single file from bytes to planes to an RGB frame
 * to the scaled PNG. Name clashes are refused before the folder is made and the first file is
 * converted. After that a failure is a returned text or a caught exception, which marks the exit
 * status and lets the next file go on.
 */
#include "frontend/cli/convert_cli.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "frontend/cli/command_line.h"
#include "frontend/cli/option_values.h"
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
constexpr int32_t kLargestSize = 4096;
// The shapes of the image: as a 4:3 monitor shows the screen, and the screen's own pixels.
constexpr PixelSize kShownShape{640, 480};
constexpr PixelSize kRawShape{640, 350};

// checkOptions guarantees what later code relies on: at least one file, `output` and `directory`
// not both set, `output` only with a single file, and nothing but files beside `info`.
struct Options {
    std::vector<std::string> files;
    std::optional<std::string> output;
    std::optional<std::string> directory;
    std::optional<SizeValue> size;
    bool raw = false;
    bool info = false;
};

// The options, in the order the help lists them.
const auto kOptions = std::to_array<Option<Options>>({
    {{"-o", "", 1, "OUT.png",
      "the PNG to write (only with one FILE); default: FILE with the extension .png"},
     [](Options& options, std::string_view, Values values) {
         options.output = std::string(values[0]);
     }},
    {{"-d", "", 1, "DIR", "write the PNGs into the folder DIR (made if missing), named FILE.png"},
     [](Options& options, std::string_view, Values values) {
         options.directory = std::string(values[0]);
     }},
    {{"--raw", "", 0, "",
      "the screen's 640 x 350 pixels as they are; default: 640 x 480, the shape a 4:3 monitor "
      "shows, each new row the area-weighted average of the rows it covers"},
     [](Options& options, std::string_view, Values) { options.raw = true; }},
    {{"--size", "", 1, "SIZE",
      "scale the image to WxH pixels, or so that its longer side has N pixels (1 to 4096), as a "
      "thumbnail: each pixel the area-weighted average of those it covers"},
     [](Options& options, std::string_view option, Values values) {
         options.size = sizeValue(option, values[0], kLargestSize);
     }},
    {{"--info", "", 0, "",
      "print the header of each file instead: kind, region, steps, parameter, iterations, "
      "colouring, resume row (and whether the picture is complete), palette and colour "
      "boundaries; nothing is written"},
     [](Options& options, std::string_view, Values) { options.info = true; }},
});

// The screen files are the arguments that are no option.
constexpr bool kTakesFiles = true;

// The options that go together; throws UsageError.
void checkOptions(const Options& options) {
    if (options.files.empty()) {
        refuse("no screen file given");
    }
    if (options.output && options.directory) {
        refuse("-o and -d exclude each other");
    }
    if (options.output && options.files.size() > 1) {
        refuse("-o names one output file, but " + std::to_string(options.files.size()) +
               " screen files are given (use -d DIR)");
    }
    if (options.info && (options.output || options.directory || options.raw || options.size)) {
        refuse(
            "--info only describes the files; it writes nothing (leave out -o, -d, --raw and "
            "--size)");
    }
}

// Works on the path text alone. Only the last extension changes: "pics/a.old.scr" becomes
// "pics/a.old.png", and with -d out it becomes "out/a.old.png", the input's own folder being
// dropped. Two inputs can thus get one output name, which outputRefusal looks for.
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

// The picture as the display shows it: at 4:3 or raw, at the --size asked for.
platform::RgbImage shownImage(const platform::RgbImage& frame, const Options& options) {
    // `shape` fixes the proportions that a single-number --size keeps: 320 gives 320 x 240
    // normally and 320 x 175 with --raw.
    const PixelSize shape = options.raw ? kRawShape : kShownShape;
    const PixelSize size = options.size ? options.size->of(shape) : shape;
    if (size.width == frame.width && size.height == frame.height) {
        return frame;
    }
    return image::resizeImage(frame, size.width, size.height);
}

// The inputs of the command, by what each name leads to.
using InputKeys = std::map<std::string, std::string>;

// A PNG that would replace an input of the command, or two inputs whose PNGs would have one
// name: the message, else nothing.
std::optional<std::string> outputRefusal(platform::FileSystem& files, const Options& options,
                                         const InputKeys& inputs) {
    const std::string hint =
        options.output || options.directory ? "" : " (name the PNG with -o, or a folder with -d)";
    std::map<std::string, const std::string*> writers;  // by what the output leads to
    for (const std::string& input : options.files) {
        const std::string output = outputFor(input, options);
        const std::string key = fileKey(files, output);
        // Every input counts, not just this one: given a.scr and a.png, the PNG of a.scr would be
        // a.png and replace the other input.
        if (const auto read = inputs.find(key); read != inputs.end()) {
            // The file itself: an input already named a.png maps to its own name.
            if (read->first == fileKey(files, input)) {
                return input + ": its PNG " + output + " would replace the file itself" + hint;
            }
            return input + ": its PNG " + output + " would replace the input " + read->second +
                   hint;
        }
        // emplace leaves an earlier entry in place, so `earlier` is the input that claimed the
        // name first. With -d out, x/a.scr and y/a.scr both claim out/a.png; one file given twice
        // clashes in the same way.
        const auto [earlier, first] = writers.emplace(key, &input);
        if (!first) {
            return *earlier->second + " and " + input + " would both be written to " + output +
                   " (convert them one at a time)";
        }
    }
    return std::nullopt;
}

// Decodes one file and writes its PNG or describes it. The reason on failure, else nothing.
std::optional<std::string> convertOne(std::string_view program, const std::string& input,
                                      const Options& options, platform::FileSystem& files,
                                      std::ostream& out, std::ostream& err) {
    // The reasons returned from here on carry neither program nor file name; convertAll adds both.
    // Warnings go straight to `err` and do not count as failure, so a file with missing rows still
    // leaves the status at 0.
    const std::string output = outputFor(input, options);
    if (!options.info) {
        // No work is done for a name that cannot be written.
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
    screen_file::DeepAddition addition;
    switch (screen_file::decodeScreenFile(*bytes, state, *picture, &addition)) {
        case screen_file::HeaderStatus::NoSignature:
            return "not an Ixoral screen file (it does not begin with \"KXT\")";
        case screen_file::HeaderStatus::CutShort:
            return "the header is cut short (" + std::to_string(bytes->size()) + " of " +
                   std::to_string(screen_file::kHeaderBytes) + " bytes)";
        case screen_file::HeaderStatus::Complete:
            break;
    }
    // Must follow the switch: cutting off kHeaderBytes needs a buffer at least that long, and
    // CutShort has returned by now. Rows count from 0, so 100 whole rows mean that row 100 is the
    // first one missing.
    if (const int whole =
            screen_file::wholeRows(std::span(*bytes).subspan(screen_file::kHeaderBytes));
        whole < screen_file::kRows) {
        warn(std::string(program) + ": " + input,
             "the picture data is cut short: rows " + std::to_string(whole) + " to " +
                 std::to_string(screen_file::kRows - 1) + " are missing and show colour 15",
             err);
    }
    // Damage to the deep addition costs the exact view and nothing else: the planes decoded above
    // are still converted.
    if (addition.status == screen_file::AdditionStatus::Damaged) {
        warn(std::string(program) + ": " + input,
             addition.problem + "; the picture is shown as a plain one", err);
    }
    // Comes after the warnings, so --info reports damage too. The deep view is printed when the
    // decoder delivered one.
    if (options.info) {
        out << input << ":\n";
        printScreenFileInfo(state, out);
        if (addition.view) {
            printDeepViewInfo(*addition.view, out);
        }
        return std::nullopt;
    }
    // The palette is applied before scaling, since the average of two RGB colours is a colour
    // while the average of two palette numbers is not.
    const platform::RgbImage frame = image::pictureImage(*picture, state.palette);
    const platform::RgbImage shown = shownImage(frame, options);
    // The pixel aspect follows from the size written, not from that of the decoded frame. An empty
    // text means success.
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
    // The order matters: all input keys first, so that an output is compared with later inputs
    // too; then the refusal; then the folder, so that a refused command leaves none behind; then
    // the files one by one.
    InputKeys inputs;
    for (const std::string& input : options.files) {
        // emplace keeps the first name if two lead to one file; that name appears in the message.
        inputs.emplace(fileKey(files, input), input);
    }
    // --info writes nothing, so no name can clash and a file may be given twice.
    if (!options.info) {
        if (const std::optional<std::string> refusal = outputRefusal(files, options, inputs)) {
            err << program << ": " << *refusal << "\n";
            return kUsageStatus;
        }
    }
    // An existing folder is no error. Failure here ends the command, since the PNGs would have
    // nowhere to go.
    if (options.directory) {
        std::error_code error;
        fs::create_directories(*options.directory, error);
        if (error) {
            err << program << ": " << *options.directory << ": " << error.message() << "\n";
            return 1;
        }
    }
    int status = 0;
    for (const std::string& input : options.files) {
        std::optional<std::string> problem;
        // Caught inside the loop, so that one bad file does not keep the rest from being
        // converted.
        try {
            problem = convertOne(program, input, options, files, out, err);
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

// The option list comes from kOptions, the table the parser reads, so a new row shows up in both.
std::string convertUsage(std::string_view program) {
    const std::string name(program);
    return "Usage: " + name + " FILE... [-o OUT.png | -d DIR] [--raw] [--size SIZE]\n" +  //
           "       " + name + " --info FILE...\n" + R"(
Turns Ixoral screen files (saved pictures and the overview maps) into PNG images. Each file is
read by Ixoral's own reader and shown exactly as Ixoral shows it, in its own palette: a file
whose picture data stops early shows colour 15 where the rows are missing.

)" + optionsHelp(kOptions, kTakesFiles) +
           R"(
Each option's value may also follow it as --option=VALUE. A file that cannot be read
(missing, not a screen file, header cut short) is named on standard error with the reason; the
other files are converted all the same. A file whose picture data is cut short is converted
with a warning that names the rows missing. The picture of a deep screen file is its planes, as
of any other; --info tells its exact view too, and a damaged view is said with a warning. A PNG that would replace one of the files given,
or a folder, a device, a FIFO or a loop of links, is refused. Exit status: 0 all done, 1 some
file could not be converted, 2 bad arguments, or a PNG that would replace a file given or that
two files would both be written to (nothing is written).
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
    try {
        // Help and version return before checkOptions, which would refuse a command that has no
        // FILE. `options` is filled by readCommandLine before the answer is considered.
        if (answerHelpOrVersion(
                readCommandLine(kOptions, args, options, &options.files), program,
                [&] { return convertUsage(program); }, out)) {
            return 0;
        }
        checkOptions(options);
    } catch (const UsageError& error) {
        return reportUsageError(program, error.message, err);
    }
    // For a device error raised before the loop, as when the keys are made; those of a single file
    // are caught in convertAll.
    try {
        return convertAll(program, options, files, out, err);
    } catch (const platform::DeviceErrorEvent& event) {
        err << program << ": device error: " << std::strerror(event.error) << "\n";
        return 1;
    }
}

}  // namespace ixoral::cli
