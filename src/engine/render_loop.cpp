#include "engine/render_loop.h"

#include <algorithm>

#include "draw/ega_screen.h"
#include "engine/color_ahead.h"
#include "platform/keyboard/keyboard.h"

namespace ixoral {

int16_t firstRow(const FractalState& state) {
    return std::max<int16_t>(state.resumeRow, 0);
}

void startPicture(RenderContext& ctx) {
    setDrawColor(ctx.screen, 15);
    if (firstRow(ctx.state) == 0) {
        fillRect(ctx.screen, 0, 0, kPictureColumns - 1, kPictureRows - 1);
    }
}

void countIterations(RenderValues& values, uint64_t pixels) {
    values.iterationTotal += pixels * static_cast<uint64_t>(std::max<int16_t>(values.iterCount, 0));
}

bool escapeAfterRow(RenderContext& ctx, int16_t y) {
    platform::Keyboard& keyboard = ctx.keyboard;
    if (!keyboard.keyWaiting() || keyboard.readByte() != platform::kEscape) {
        return false;
    }
    backupScreenRect(ctx.screen, 0, 0, kPictureColumns - 1, kPictureRows - 1);
    ctx.state.resumeRow = static_cast<int16_t>(y + 1);
    return true;
}

int16_t finishPicture(RenderContext& ctx) {
    backupScreenRect(ctx.screen, 0, 0, kPictureColumns - 1, kPictureRows - 1);
    ctx.state.resumeRow = 0;
    const platform::ActivityScope waiting(ctx.activity, platform::EscapeWait{});
    while (ctx.keyboard.readByte() != platform::kEscape) {
    }
    return 1;
}

void summariseRow(const Coloring& coloring, RowPixels& pixels, ComputedRow& row) {
    row.colorsAhead = true;
    row.everyPixelColored = true;
    row.iterations = 0;
    row.pixelsBeforeFirstCount = 0;
    const int16_t* count = nullptr;
    for (size_t x = 0; x < kPictureColumns; ++x) {
        PixelValues& values = pixels[x];
        const int16_t color = colorAhead(coloring, values);
        if (values.writes & PixelValues::kIterCount) {
            count = &values.iterCount;
        }
        if (count == nullptr) {
            ++row.pixelsBeforeFirstCount;
        } else {
            row.iterations += static_cast<uint64_t>(std::max<int16_t>(*count, 0));
        }
        row.colors[x] = color;
        row.colorsAhead = row.colorsAhead && color != kColorAtCommit;
        row.everyPixelColored =
            row.everyPixelColored && color != kColorAtCommit && color != kNoColor;
        if (x == 0) {
            row.summary = values;
        } else {
            applyPixelValues(values, row.summary);
        }
    }
}

void commitRow(RenderContext& ctx, const ComputedRow& row, int16_t y, bool mirror,
               RowColors& drawn) {
    if (ctx.iterationWork != nullptr) {
        *ctx.iterationWork += row.work;
    }
    int16_t inForce = drawColorInForce(ctx.screen);
    if (row.colorsAhead) {
        countIterations(ctx.render, row.pixelsBeforeFirstCount);
        ctx.render.iterationTotal += row.iterations;
        applyPixelValues(row.summary, ctx.render);
        if (row.everyPixelColored) {
            plotPixelRow(ctx.screen, y, row.colors, mirror);
            return;
        }
        for (size_t x = 0; x < kPictureColumns; ++x) {
            inForce = drawnColor(ctx, row.colors[x], inForce);
            drawn[x] = inForce;
        }
    } else {
        for (size_t x = 0; x < kPictureColumns; ++x) {
            applyPixelValues(row.pixels[x], ctx.render);
            countIterations(ctx.render, 1);
            inForce = drawnColor(ctx, row.colors[x], inForce);
            drawn[x] = inForce;
        }
    }
    plotPixelRow(ctx.screen, y, drawn, mirror);
}

int32_t rowWindow(const WorkerPool& pool, const RowRange& range) {
    // Many rows per thread keep the others busy while one thread is slow with its row (or
    // descheduled, on a machine shared with other programs) and the program's thread waits for
    // it: with all cores, the whole picture.
    const int32_t ahead = static_cast<int32_t>(pool.threadCount()) * 24;
    return std::clamp<int32_t>(range.limit - range.first, 1, std::max<int32_t>(ahead, 1));
}

}  // namespace ixoral
