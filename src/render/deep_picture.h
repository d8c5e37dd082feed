// Pictures computed in deep arithmetic on the screen: the exact view a picture goes with, the
// renderer that draws it as the other renderers draw theirs, and the views the zoom box gives.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "deep/view_record.h"
#include "engine/render_context.h"
#include "engine/render_loop.h"
#include "model/deep_view.h"
#include "model/fractal_state.h"

namespace ixoral {

// The view of the picture in the record, when it has one (ctx.deepView, describing the record).
const DeepView* deepViewOf(const RenderContext& ctx);

// Renders the view from resumeRow on as the other renderers do: the steps stored (a parameter
// plane keeps no parameter in the record), the colour-15 fill of a new picture, the rows computed
// ahead on the workers in bands, each row coloured by colorFn and plotted in order, the key test
// after each row (an Esc typed while a row is computed is read after it). ctx.abandoned set
// stops it at once, resumeRow the row it waited for. The reference orbit of the last picture is
// used again for the same view (a picture completed).
RenderResult renderDeepPicture(RenderContext& ctx, const DeepView& view);

// The view of the zoom box over a 640 x 350 picture of `view`: its upper left corner at pixel
// (boxX, boxY), `boxHeight` rows high, as the zoom box's region is taken from the record; the new
// side is rounded far below the new pixels' step.
DeepView zoomedView(const DeepView& view, int16_t boxX, int16_t boxY, int16_t boxHeight);

// The picture the cross-hair leads to from a 640 x 350 picture of the parameter plane `plane`:
// the kind `next` in its standard view (given as a region of its own, customRegion 1), its
// parameter the exact point of pixel (x, y), rounded far below the plane's step.
DeepView pickedView(const DeepView& plane, int16_t x, int16_t y, FractalKind next);

// The view of rows firstRow .. firstRow + rows - 1 of the width x height grid of `view`, as a
// grid of width x rows: the same pixels, each band of a poster on its own. All the rows give the
// view itself; a band's side and centre are rounded far below its pixels' step.
DeepView rowsOfView(const DeepView& view, int width, int height, int firstRow, int rows);

// Row `row` of a width x height grid of square pixels over `view` (its rows span the side, its
// columns are as far apart, centred on the view's centre), as a view of that one row in the
// kind's own steps: a grid of width x 1. Its side and centre are rounded far below the step.
DeepView squareRowOfView(const DeepView& view, int width, int height, int row);

// The view of kind `kind` whose upper left pixel lies at the decimals (realStart,
// imagStart) and whose rows span the decimal `side`, as a region is typed in; parameter "0" and
// no limit. The decimals must be numbers.
DeepView viewFromCorner(FractalKind kind, const std::string& realStart,
                        const std::string& imagStart, const std::string& side);

}  // namespace ixoral
