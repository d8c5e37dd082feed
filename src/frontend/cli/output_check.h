// The files a command line names, looked at before any work: no output may be one of the
// command's inputs or another of its outputs, and each must be one the command can write.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "platform/files/file_system.h"

namespace ixoral::cli {

struct NamedFile {
    std::string what;  // how the message calls it: "--png", "the screen file x.kxt", ...
    std::string path;
};

struct OutputRefusal {
    int status = 0;  // 2: the names clash; 1: an output cannot be written
    std::string message;
};

// Why `path` cannot be written now ("cannot create PATH: REASON" for a name of no file yet,
// else "cannot write ..."), or nothing when it can.
std::optional<std::string> cannotWrite(platform::FileSystem& files, const std::string& path);

// The first reason not to go ahead: an output that leads to the same file as an input, or as an
// output before it (status 2); an output that is refused or cannot be made, with the system's
// reason (status 1).
std::optional<OutputRefusal> checkOutputs(platform::FileSystem& files,
                                          std::span<const NamedFile> inputs,
                                          std::span<const NamedFile> outputs);

// What a name leads to, as a text that is the same for two names exactly when they lead to the
// same file or (for names of no file yet) to the same name.
std::string fileKey(platform::FileSystem& files, const std::string& path);
bool sameName(platform::FileSystem& files, const std::string& a, const std::string& b);

}  // namespace ixoral::cli
