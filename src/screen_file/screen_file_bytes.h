// The bytes of a screen file as the decoder takes them: everything up to the longest picture
// data a header can be followed by, and the longest deep addition after that. Tools read files
// through the program's file layer too, so that they refuse and report the same names the program
// does.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/file_system.h"

namespace ixoral::screen_file {

// Reads from the stream position on, at most kMaxReadBytes; a read error ends the bytes early
// (the decoder reads on as FFh).
std::vector<uint8_t> readScreenFileBytes(platform::File& file);
// Opens, reads and closes `path`: nullopt when it cannot be opened (files.lastError() says why).
// A device error throws DeviceErrorEvent.
std::optional<std::vector<uint8_t>> readScreenFileBytes(platform::FileSystem& files,
                                                        const std::string& path);

}  // namespace ixoral::screen_file
