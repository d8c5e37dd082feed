// The regions of the views the explorer computes, worked out from the picture on the screen as the
// zoom box works them out: pixel (x, y) of the screen stands for realStart + x * realStep and
// imagStart - y * imagStep, the steps of the picture the renderer left in the record.
#pragma once

#include <optional>
#include <string>

#include "model/fractal_kind.h"

namespace ixoral::explore {

// The region under a box of the screen (its inside, `height` rows from row `y`, columns from
// `x`): the zoom box's region for a box at (x, y) of that height, bit for bit.
Region boxRegion(const FractalState& state, int x, int y, int height);

// The region `factor` times as deep (below 1: zoomed out) about the point under screen position
// (x, y), which stays where it is. A factor of 2 about (x, y) is the zoom box of half the
// picture's height at (x / 2, y / 2): for even x and y the same region bit for bit.
Region zoomedRegion(const FractalState& state, double x, double y, double factor);

// The region moved with the picture by (dx, dy) pixels: what was under pixel (x, y) is then under
// pixel (x + dx, y + dy).
Region pannedRegion(const FractalState& state, int dx, int dy);

// Why a view of the kind over `region` is not computed, or nothing: a side that is not a
// positive finite number a picture can resolve, a side so large that nothing of the set is left
// to see (and fixed point would wrap), or a centre so far off that nothing of the set is in view.
std::optional<std::string> regionRefusal(int16_t fractalType, const Region& region);

// The record as a renderer starts a picture of `region` from it: the region and its steps.
FractalState viewOf(const FractalState& state, const Region& region);

// The zoom box's shape for the picture: columns per row.
double boxAspect(const FractalState& state);

// The standard extent of the kind (the overview map's side, the standard view's side), against
// which a view's magnification is told.
double referenceSide(int16_t fractalType);

// "centre -0.7436 +0.1318i  side 0.0025  x1000", the centre being the point under pixel
// (320, 175), with as many digits as the view resolves; a Julia set adds its parameter
// ("c -0.75 +0.1i"), a dragon its lambda.
std::string describeView(const FractalState& state);

// Whether a picture of these steps computed in fixed point (not `useFloat`) has steps finer
// than fixed point resolves.
bool integerStepsTooFine(const FractalState& state, bool useFloat);

}  // namespace ixoral::explore
