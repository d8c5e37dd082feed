/*
 * Writes finished bytes to a path, and gives pictures numbered names in a directory. Failures come
 * back as text: a failed call is worded from the file system's last reason, a thrown device error
 * from its errno. Both naming functions count up from 1 to the same limit, but one only looks for
 * a free name while the other takes it.
 */
#include "frontend/image/image_output.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/host/events.h"

namespace ixoral::image {

namespace {

constexpr int kMostNumbered = 99999;

}  // namespace

std::string outputError(const std::string& name, const platform::FileSystem& files) {
    return "cannot write " + name + ": " + files.reason();
}

std::string deviceError(const std::string& name, int error) {
    return "cannot write " + name + ": device error: " + std::strerror(error);
}

std::string writeOutput(platform::FileSystem& files, const std::string& path,
                        std::span<const uint8_t> bytes) {
    try {
        platform::OutputFile out(files);
        if (!out.open(path)) {
            return outputError(path, files);
        }
        // A short write counts as a failure, and commit is not tried after one. The message is
        // built before `out` is destroyed, while the reason is still that of this failure.
        if (out.file().write(bytes.data(), bytes.size()) != bytes.size() || !out.commit()) {
            return outputError(path, files);
        }
    } catch (const platform::DeviceErrorEvent& event) {
        return deviceError(path, event.error);
    }
    return {};
}

std::string numberedName(const std::string& prefix, int number, const std::string& extension) {
    // Four digits is a minimum width: 7 gives 0007, 12345 stays 12345.
    std::array<char, 16> digits{};
    std::snprintf(digits.data(), digits.size(), "%04d", number);
    return prefix + digits.data() + extension;
}

std::filesystem::path firstFreeNumberedName(const std::filesystem::path& directory,
                                            const std::string& prefix,
                                            const std::string& extension) {
    for (int number = 1; number <= kMostNumbered; ++number) {
        const std::filesystem::path path = directory / numberedName(prefix, number, extension);
        std::error_code error;
        // The link itself is examined, not its target, so a dangling link counts as taken. The
        // error code keeps a failed look from throwing; such a name is returned as free.
        if (!std::filesystem::exists(std::filesystem::symlink_status(path, error))) {
            return path;
        }
    }
    // With every number taken this last name is returned although it exists.
    return directory / numberedName(prefix, kMostNumbered, extension);
}

NumberedFile commitNumbered(platform::OutputFile& out, platform::FileSystem& files,
                            const std::filesystem::path& directory, const std::string& prefix,
                            const std::string& extension) {
    NumberedFile named;
    try {
        for (int number = 1; number <= kMostNumbered && out.isOpen(); ++number) {
            const std::filesystem::path path = directory / numberedName(prefix, number, extension);
            // Trying to take the name is itself the test, which leaves no gap between finding it
            // free and using it.
            if (out.commitAsNew(path.string())) {
                named.path = path;
                return named;
            }
            // Only a name already taken is worth another number; other failures end the search
            // with their own reason.
            if (files.lastError() != EEXIST) {
                named.error = outputError(path.string(), files);
                return named;
            }
        }
    } catch (const platform::DeviceErrorEvent& event) {
        named.error = deviceError((directory / prefix).string() + "NNNN" + extension, event.error);
        return named;
    }
    named.error = "no free name " + prefix + "NNNN" + extension + " left in " + directory.string();
    return named;
}

}  // namespace ixoral::image
