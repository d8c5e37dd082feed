/*
 * Finds out whether a command's outputs can go ahead before anything is computed. checkOutputs
 * takes the outputs in order and compares each with the inputs and the earlier outputs by the key
 * fileKey gives it; only an output that clashes with none of them is tried for writing. The first
 * trouble found ends the check.
 */
#include "frontend/cli/output_check.h"

#include <cstring>
#include <filesystem>

#include "platform/files/output_file.h"
#include "platform/host/events.h"

namespace ixoral::cli {

namespace {

namespace fs = std::filesystem;

// The name an output would be written under, its links followed, as one spelling.
std::string resolvedName(platform::FileSystem& files, const std::string& path) {
    const std::string target = files.saveTarget(path).path;
    std::error_code error;
    // weakly_canonical follows the links of the part of the path that exists and tidies the rest,
    // so it also works for a file not made yet.
    const fs::path canonical = fs::weakly_canonical(fs::absolute(target, error), error);
    return error ? target : canonical.string();
}

}  // namespace

std::string fileKey(platform::FileSystem& files, const std::string& path) {
    // Device and inode match for hard links and for different spellings of one path. The "file "
    // and "name " prefixes keep the two kinds of key from ever being equal.
    if (const std::optional<platform::FileId> id = files.identify(path)) {
        return "file " + std::to_string(id->device) + ":" + std::to_string(id->inode);
    }
    return "name " + resolvedName(files, path);
}

bool sameName(platform::FileSystem& files, const std::string& a, const std::string& b) {
    return fileKey(files, a) == fileKey(files, b);
}

std::optional<std::string> cannotWrite(platform::FileSystem& files, const std::string& path) {
    platform::OutputFile out(files);
    if (out.check(path)) {
        return std::nullopt;
    }
    // The reason is fetched before identify makes another call on `files`, so that it still
    // belongs to the failed check.
    const std::string reason = files.reason();
    return (files.identify(path) ? "cannot write " : "cannot create ") + path + ": " + reason;
}

std::optional<OutputRefusal> checkOutputs(platform::FileSystem& files,
                                          std::span<const NamedFile> inputs,
                                          std::span<const NamedFile> outputs) {
    try {
        for (size_t i = 0; i < outputs.size(); ++i) {
            const NamedFile& output = outputs[i];
            for (const NamedFile& input : inputs) {
                if (sameName(files, output.path, input.path)) {
                    return OutputRefusal{2, output.what + " " + output.path + " names the file " +
                                                input.what + " " + input.path +
                                                " reads: it would be lost"};
                }
            }
            // Looking only at earlier outputs covers each pair once and keeps an output from
            // clashing with itself.
            for (size_t j = 0; j < i; ++j) {
                if (sameName(files, output.path, outputs[j].path)) {
                    return OutputRefusal{2, outputs[j].what + " " + outputs[j].path + " and " +
                                                output.what + " " + output.path +
                                                " name one file: one would replace the other"};
                }
            }
            if (std::optional<std::string> refusal = cannotWrite(files, output.path)) {
                return OutputRefusal{1, std::move(*refusal)};
            }
        }
    } catch (const platform::DeviceErrorEvent& event) {
        return OutputRefusal{1, std::string("device error: ") + std::strerror(event.error)};
    }
    return std::nullopt;
}

}  // namespace ixoral::cli
