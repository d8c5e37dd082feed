/*
 * Encodes the machine's display as a PNG in memory, then saves it in the given folder under a
 * numbered name. The picture is complete before an output is opened, and its number is settled
 * only once the bytes are written. Failures returned as text and exceptions caught here both end
 * up in the result's error.
 */
#include "frontend/image/screenshot.h"

#include <exception>
#include <vector>

#include "frontend/image/image_output.h"
#include "frontend/image/png_image.h"
#include "platform/host/events.h"

namespace ixoral::image {

namespace {

constexpr const char* kPrefix = "ixoral-";

}  // namespace

std::string screenshotName(int number) {
    return numberedName(kPrefix, number);
}

Screenshot takeScreenshot(const platform::Machine& machine,
                          const std::filesystem::path& directory) {
    Screenshot shot;
    try {
        std::string error;
        const std::vector<uint8_t> bytes =
            encodePng(stretchToFourThirds(platform::scanOut(machine, true)), error);
        // Number 1 serves only to open the output and word its errors; the path reported comes
        // from commitNumbered.
        const std::string name = (directory / screenshotName(1)).string();
        if (bytes.empty()) {
            shot.error = "cannot write " + name + ": " + error;
            return shot;
        }
        platform::FileSystem files;
        platform::OutputFile out(files);
        if (!out.openNew(name)) {
            shot.error = outputError(name, files);
            return shot;
        }
        if (out.file().write(bytes.data(), bytes.size()) != bytes.size()) {
            shot.error = outputError(name, files);
            return shot;
        }
        const NumberedFile named = commitNumbered(out, files, directory, kPrefix);
        shot.path = named.path;
        shot.error = named.error;
    } catch (const platform::DeviceErrorEvent& event) {
        // The final number may not be settled yet, so the message shows NNNN in its place.
        shot.error = deviceError((directory / kPrefix).string() + "NNNN.png", event.error);
    } catch (const std::exception& error) {
        shot.error = error.what();
    }
    return shot;
}

}  // namespace ixoral::image
