// Which of SDL's renderers draws the window. Where the display's OpenGL would be drawn by the
// processor (an X server without direct rendering, such as Xvfb or a machine without a graphics
// card), SDL's own software renderer does the same work, linear scaling included, for a fraction
// of the processor time, and SDL need not load the OpenGL driver and its shader compiler at all.
// Elsewhere SDL chooses as it always does (its accelerated renderer). SDL's own variables
// (SDL_RENDER_DRIVER, SDL_FRAMEBUFFER_ACCELERATION) still choose over both, each for itself.
#pragma once

#include <SDL_video.h>

#include <span>
#include <string_view>

namespace ixoral::window {

// Whether an X server with these extensions lets its clients' OpenGL run on a graphics card:
// Mesa's drivers render through DRI3 or DRI2, NVIDIA's through its own GLX (NV-GLX). Without
// any of them OpenGL is emulated on the processor (or indirect, which is worse).
bool xServerOffersHardwareGl(std::span<const std::string_view> extensions);

// Before the window's renderer is created: makes the software renderer, drawing straight to the
// window's own surface, the default for `window` where its OpenGL would be emulated. Only an X11
// window is looked at (one round trip to the server).
void preferSoftwareRendererWhereGlIsEmulated(SDL_Window* window);

}  // namespace ixoral::window
