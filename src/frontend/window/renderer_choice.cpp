#include "frontend/window/renderer_choice.h"

#include <SDL_hints.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace ixoral::window {

bool xServerOffersHardwareGl(std::span<const std::string_view> extensions) {
    constexpr std::array<std::string_view, 3> kDirect{"DRI3", "DRI2", "NV-GLX"};
    return std::ranges::any_of(extensions, [&](std::string_view name) {
        return std::ranges::find(kDirect, name) != kDirect.end();
    });
}

namespace {

// Whether `window` is an X11 window on a server without direct rendering.
bool glEmulatedFor(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    int count = 0;
    char** names = XListExtensions(info.info.x11.display, &count);
    if (names == nullptr) {
        return false;
    }
    const std::vector<std::string_view> extensions(names, names + count);
    const bool hardware = xServerOffersHardwareGl(extensions);
    XFreeExtensionList(names);
    return !hardware;
#else
    (void)window;
    return false;
#endif
}

}  // namespace

void preferSoftwareRendererWhereGlIsEmulated(SDL_Window* window) {
    if (!glEmulatedFor(window)) {
        return;
    }
    // Without the second hint SDL would still make an OpenGL texture of the window's surface,
    // for the software renderer the user named too. At normal priority: SDL's variables stand.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

}  // namespace ixoral::window
