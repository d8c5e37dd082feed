// A screenshot: what the display shows at this moment (text or graphics, in the palette in
// force) written as a 640 x 480 PNG, named ixoral-NNNN.png with the first number not yet taken.
#pragma once

#include <filesystem>
#include <string>

namespace ixoral::platform {
class Machine;
}

namespace ixoral::image {

struct Screenshot {
    // The file written, or empty on failure.
    std::filesystem::path path;
    // What went wrong, or empty.
    std::string error;

    bool taken() const { return error.empty(); }
};

// The name for screenshot number `number`: ixoral-0001.png for 1.
std::string screenshotName(int number);

// Never throws: every failure (a folder that cannot be written, a full disk) is reported in the
// result, and no file is left behind by it. The name is taken only by the complete file.
Screenshot takeScreenshot(const platform::Machine& machine, const std::filesystem::path& directory);

}  // namespace ixoral::image
