/*
 * Hands out numbered PNG names in a folder and writes the display's picture under one of them. The
 * name is settled first, by an exclusive create that leaves an empty file, and the image is
 * written to that path afterwards, so the number stays taken while the picture is made. One
 * Screenshot value carries the result through both stages, and its empty error string is what
 * marks success.
 */
#include "frontend/image/screenshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

#include "frontend/image/png_image.h"

namespace ixoral::image {

namespace {

constexpr int kMostScreenshots = 99999;

// Claims the name by creating the file, so that two screenshots taken at once (or another
// program) never write the same name. The descriptor is closed at once; the PNG replaces the
// empty file.
bool claim(const std::filesystem::path& path, int& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        // errno is copied at once, before another library call can overwrite it.
        error = errno;
        return false;
    }
    ::close(fd);
    return true;
}

std::string numberedName(const std::string& prefix, int number) {
    // %04d pads but does not cut: 7 gives 0007 and 12345 stays 12345. Sixteen bytes hold the
    // longest int with its sign and terminator.
    std::array<char, 16> digits{};
    std::snprintf(digits.data(), digits.size(), "%04d", number);
    return prefix + digits.data() + ".png";
}

}  // namespace

std::string screenshotName(int number) {
    return numberedName("ixoral-", number);
}

Screenshot claimNumberedName(const std::filesystem::path& directory, const std::string& prefix) {
    Screenshot claimed;
    for (int number = 1; number <= kMostScreenshots; ++number) {
        const std::filesystem::path path = directory / numberedName(prefix, number);
        int error = 0;
        if (claim(path, error)) {
            claimed.path = path;
            return claimed;
        }
        // Only a name already in use moves the search on. A missing folder or a denied permission
        // would fail alike for the numbers that follow, so it ends the search with its reason.
        if (error != EEXIST) {
            claimed.error = "cannot create " + path.string() + ": " + std::strerror(error);
            return claimed;
        }
    }
    claimed.error = "no free name " + prefix + "NNNN.png left in " + directory.string();
    return claimed;
}

Screenshot takeScreenshot(const platform::Machine& machine,
                          const std::filesystem::path& directory) {
    Screenshot shot;
    try {
        shot = claimNumberedName(directory, "ixoral-");
        if (!shot.taken()) {
            return shot;
        }
        shot.error = saveDisplayPng(machine, shot.path.string(), false);
        if (!shot.taken()) {
            std::remove(shot.path.c_str());
            shot.path.clear();
        }
    } catch (const std::exception& error) {
        shot.error = error.what();
    }
    return shot;
}

}  // namespace ixoral::image
