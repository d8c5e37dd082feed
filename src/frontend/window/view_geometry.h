// Where the 4:3 picture lies in the window: as large as fits, centred, the rest black. The same
// geometry takes pointer positions back to pixels of the 640 x 350 screen.
#pragma once

#include <optional>

namespace ixoral::window {

struct Area {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Area&, const Area&) = default;
};

struct Pixel {
    int x = 0;
    int y = 0;
    friend bool operator==(const Pixel&, const Pixel&) = default;
};

// The largest area of `width` x `height` output pixels with the proportions 4:3, centred.
Area fitFourByThree(int width, int height);

// The screen pixel under a pointer at (x, y) of a window `windowWidth` x `windowHeight` whose
// output is `output` pixels (more than the window's size on a high-density display); nullopt
// outside the picture.
std::optional<Pixel> screenPixelAt(int x, int y, int windowWidth, int windowHeight,
                                   const Area& output);

}  // namespace ixoral::window
