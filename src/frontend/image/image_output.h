// How the image writers put their files on the disk: through the file layer's one way of
// replacing a file (platform::OutputFile), with messages that carry the system's reason.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "platform/files/output_file.h"

namespace ixoral::image {

// "cannot write NAME: REASON", the reason being that of the file system's last failure.
std::string outputError(const std::string& name, const platform::FileSystem& files);
// The same for a device error, whose errno is `error`.
std::string deviceError(const std::string& name, int error);

// `bytes` as the new contents of what `path` leads to: the empty string, or what went wrong.
std::string writeOutput(platform::FileSystem& files, const std::string& path,
                        std::span<const uint8_t> bytes);

// The name NNNN of a numbered file: prefix0001.png for 1 (or another extension).
std::string numberedName(const std::string& prefix, int number,
                         const std::string& extension = ".png");
// The first name `prefix`NNNN.png in `directory` (from 0001 on) that nothing has yet (only a
// guess: another program may take it before the file is complete).
std::filesystem::path firstFreeNumberedName(const std::filesystem::path& directory,
                                            const std::string& prefix,
                                            const std::string& extension = ".png");

struct NumberedFile {
    std::filesystem::path path;  // the name the file got, or empty
    std::string error;           // what went wrong, or empty
};
// Gives the complete output of OutputFile::openNew the first free name `prefix`NNNN.png of
// `directory`: a name is taken only by a complete file, so two files made at once (or another
// program) never take the same name and no name shows an unfinished file.
NumberedFile commitNumbered(platform::OutputFile& out, platform::FileSystem& files,
                            const std::filesystem::path& directory, const std::string& prefix,
                            const std::string& extension = ".png");

}  // namespace ixoral::image
