// Which X servers give OpenGL on a graphics card, as the window's choice of renderer reads them.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "frontend/window/renderer_choice.h"

namespace ixoral::window {
namespace {

TEST(RendererChoice, HardwareGlNeedsDirectRenderingOrTheVendorsOwnGlx) {
    struct Case {
        std::vector<std::string_view> extensions;
        bool hardware;
    };
    const std::vector<Case> cases = {
        // Xvfb: GLX, but only Mesa's software rasteriser behind it.
        {{"Generic Event Extension", "SHAPE", "MIT-SHM", "XInputExtension", "RENDER", "RANDR",
          "Composite", "Present", "XVideo", "GLX"},
         false},
        {{}, false},
        // The first direct rendering, which no current driver serves.
        {{"GLX", "XFree86-DRI", "MIT-SHM"}, false},
        // A desktop server with Mesa's drivers, an older one, and NVIDIA's driver.
        {{"GLX", "DRI3", "DRI2", "Present", "MIT-SHM"}, true},
        {{"MIT-SHM", "DRI2", "GLX"}, true},
        {{"GLX", "NV-GLX", "NV-CONTROL", "MIT-SHM"}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(xServerOffersHardwareGl(c.extensions), c.hardware)
            << (c.extensions.empty() ? "(none)" : c.extensions.back());
    }
}

}  // namespace
}  // namespace ixoral::window
