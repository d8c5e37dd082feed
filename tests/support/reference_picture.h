// The independently computed screen files under tests/data/reference for the picture tests:
// their bytes, their names, and their header fields and 640 x 350 colour indices.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/fractal_state.h"

namespace ixoral::testing {

struct ReferencePicture {
    FractalState state;
    // Colour index of pixel (x, y) at [y * 640 + x].
    std::vector<uint8_t> pixels;
    int pixel(int x, int y) const { return pixels[static_cast<size_t>(y) * 640 + x]; }
};

// The file `name` in the reference folder; nullopt when it cannot be read or is no screen file.
std::optional<ReferencePicture> loadReferencePicture(const std::string& name);

// The bytes of the file `name` in the reference folder (none when it cannot be read).
std::vector<uint8_t> referencePicture(const std::string& name);
// The names of every screen file in the reference folder, in name order.
std::vector<std::string> referencePictureNames();

}  // namespace ixoral::testing
