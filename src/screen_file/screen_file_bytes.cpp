/*
 * Reads a screen file into one vector: the path overload opens the file, passes it to the stream
 * overload and closes it.
 */
#include "screen_file/screen_file_bytes.h"

#include <memory>

#include "screen_file/screen_file_codec.h"

namespace ixoral::screen_file {

std::vector<uint8_t> readScreenFileBytes(platform::File& file) {
    std::vector<uint8_t> bytes(kMaxReadBytes);
    // The vector shrinks to the count read returned, so a short file leaves no zero padding.
    bytes.resize(file.read(bytes.data(), bytes.size()));
    return bytes;
}

std::optional<std::vector<uint8_t>> readScreenFileBytes(platform::FileSystem& files,
                                                        const std::string& path) {
    std::unique_ptr<platform::File> file = files.open(path, platform::FileMode::Read);
    if (!file) {
        return std::nullopt;
    }
    std::vector<uint8_t> bytes = readScreenFileBytes(*file);
    file->close();
    return bytes;
}

}  // namespace ixoral::screen_file
