// The views of a picture computed in deep arithmetic worked out exactly, as view_region.h works
// out those of the record in doubles: zoomed about a pixel, moved with the picture, told in
// the status with the digits the depth needs, written as text and read back from text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/deep_view.h"
#include "model/fractal_state.h"

namespace ixoral::explore {

// The view `factor` times as deep (below 1: zoomed out) about pixel (x, y) of its 640 x 350
// picture, whose point stays where it is.
DeepView zoomedExactly(const DeepView& view, int x, int y, double factor);

// The view moved with the picture by (dx, dy) pixels: what was under pixel (x, y) is then under
// pixel (x + dx, y + dy).
DeepView pannedExactly(const DeepView& view, int dx, int dy);

// Why the view is not computed in deep arithmetic, or nothing: a side beyond the digits kept.
std::optional<std::string> exactRefusal(const DeepView& view);

// Why a view of the kind is not computed, or nothing: as regionRefusal (view_region.h) tells
// for a region in doubles; an exact view is refused as far out, and no deeper than its digits go.
std::optional<std::string> viewRefusal(int16_t fractalType, const Region& region,
                                       const DeepView* exact);

// "centre -0.74364388703715870475 +0.13182590420531197049i  side 1e-17  x3e17": each part of
// the centre to the digits that tell one pixel from the next (in exponent form, so that a large
// value never takes more), the side to three; a Julia set adds its parameter, a dragon lambda.
std::string describeExactly(const DeepView& view);

// The view of a picture in doubles (its record's region, exactly) with the fewest digits whose
// nearest doubles are that region again: what its text is best written with.
DeepView shortestView(const DeepView& exact, const Region& region);

// The view as text for the clipboard: "--centre RE IM --side S", with "--param RE IM" for a
// Julia set or a dragon and "--iters N", the numbers in full.
std::string viewText(const DeepView& view);

// The numbers a text gives for a view of the kind: `--centre RE IM --side S` (the order free,
// `--param RE IM` and `--iters N` optional, `--opt=VALUE` as well), as viewText writes them. The
// parts a text leaves out are those of `current`. Nothing for any other text (`why` then tells
// what is wrong).
std::optional<DeepView> parseViewText(std::string_view text, const DeepView& current,
                                      std::string& why);

}  // namespace ixoral::explore
