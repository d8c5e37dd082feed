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

// The first free name `prefix`NNNN.png in `directory` (from 0001 on), claimed by creating it
// empty, so that two files made at once (or another program) never take the same name: the
// path, or what went wrong.
Screenshot claimNumberedName(const std::filesystem::path& directory, const std::string& prefix);

// Never throws: every failure (a folder that cannot be written, a full disk) is reported in the
// result, and no file is left behind by it.
Screenshot takeScreenshot(const platform::Machine& machine, const std::filesystem::path& directory);

}  // namespace ixoral::image
