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
        error = errno;
        return false;
    }
    ::close(fd);
    return true;
}

}  // namespace

std::string screenshotName(int number) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "ixoral-%04d.png", number);
    return text.data();
}

Screenshot takeScreenshot(const platform::Machine& machine,
                          const std::filesystem::path& directory) {
    Screenshot shot;
    try {
        for (int number = 1; number <= kMostScreenshots; ++number) {
            const std::filesystem::path path = directory / screenshotName(number);
            int error = 0;
            if (!claim(path, error)) {
                if (error == EEXIST) {
                    continue;
                }
                shot.error = "cannot create " + path.string() + ": " + std::strerror(error);
                return shot;
            }
            shot.error = saveDisplayPng(machine, path.string(), false);
            if (!shot.error.empty()) {
                std::remove(path.c_str());
                return shot;
            }
            shot.path = path;
            return shot;
        }
        shot.error = "no free screenshot name left in " + directory.string();
    } catch (const std::exception& error) {
        shot.error = error.what();
    }
    return shot;
}

}  // namespace ixoral::image
