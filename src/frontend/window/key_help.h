// The keys of every screen, the mouse and the window's own keys, as the window's F1 list shows
// them: lines of at most 80 characters, plain ASCII.
#pragma once

#include <span>
#include <string_view>

namespace ixoral::window {

std::span<const std::string_view> keyHelpLines();

}  // namespace ixoral::window
