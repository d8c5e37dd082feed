#include "render/deep_picture.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "deep/deep_render.h"
#include "deep/exact.h"
#include "deep/tiles.h"
#include "deep/view_points.h"
#include "draw/ega_row_plot.h"
#include "draw/ega_screen.h"
#include "engine/color_ahead.h"
#include "iterate/coloring.h"
#include "iterate/region_steps.h"
#include "model/decimal_text.h"
#include "platform/keyboard/keyboard.h"
#include "render/deep_reference.h"
#include "render/deep_rows.h"

namespace ixoral {

namespace {

constexpr int kColumns = kPictureColumns;
constexpr int kRows = kPictureRows;

// The decimal of `value` with the significant digits of `bits` bits and three more.
std::string decimalOf(const deep::Real& value, mpfr_prec_t bits) {
    if (mpfr_zero_p(value.get())) {
        return "0";
    }
    const int digits =
        std::min<int>(static_cast<int>(std::ceil(static_cast<double>(bits) * std::log10(2.0))) + 3,
                      static_cast<int>(kLongestDecimal) - 16);
    const int length = mpfr_snprintf(nullptr, 0, "%.*Re", digits, value.get());
    std::vector<char> text(static_cast<size_t>(std::max(length, 0)) + 1);
    mpfr_snprintf(text.data(), text.size(), "%.*Re", digits, value.get());
    return text.data();
}

// How often the program's thread looks at the keyboard (and lets the window show) while it
// waits for the rows computed beside it.
constexpr std::chrono::milliseconds kWatchPeriod{50};

// The rows of the picture from `first` on, computed beside the program's thread in the deep
// arithmetic's tiles, a band of tiles high at a time in order (the reference first, the kept one
// when it is the view's): the program's thread takes each row once it is there, while the rest
// are computed. A failure (a view that is no picture) is handed to the program's thread; the
// destructor stops the computation and waits for it.
class RowsAhead {
  public:
    RowsAhead(WorkerPool& workers, const DeepView& view, int16_t first)
        : pixels_(static_cast<size_t>(kColumns) * kRows), ready_(first) {
        worker_ = std::thread([this, &workers, &view, first] { compute(workers, view, first); });
    }
    ~RowsAhead() {
        cancel_ = true;
        worker_.join();
    }
    RowsAhead(const RowsAhead&) = delete;
    RowsAhead& operator=(const RowsAhead&) = delete;

    // Waits until row y is there, at most one watch period: true when it is. Rethrows a failure.
    bool await(int16_t y) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, kWatchPeriod, [&] { return ready_ > y || finished_; });
        if (failure_) {
            std::rethrow_exception(failure_);
        }
        return ready_ > y;
    }
    const deep::DeepPixel* row(int16_t y) const {
        return pixels_.data() + static_cast<size_t>(y) * kColumns;
    }

  private:
    void compute(WorkerPool& workers, const DeepView& view, int16_t first) {
        try {
            const auto reference = referenceFor(view, kColumns, kRows, &cancel_);
            if (reference != nullptr) {
                computeDeepRows(view, kColumns, kRows, first, kRows - first,
                                std::span(pixels_).subspan(static_cast<size_t>(first) * kColumns),
                                workers, *reference, &cancel_, [this, first](int rows) {
                                    const std::lock_guard lock(mutex_);
                                    ready_ = first + rows;
                                    changed_.notify_one();
                                });
            }
        } catch (...) {
            const std::lock_guard lock(mutex_);
            failure_ = std::current_exception();
        }
        const std::lock_guard lock(mutex_);
        finished_ = true;
        changed_.notify_one();
    }

    std::vector<deep::DeepPixel> pixels_;
    std::atomic<bool> cancel_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    int ready_;  // the rows before are there
    bool finished_ = false;
    std::exception_ptr failure_;
    std::thread worker_;
};

bool abandonedNow(const RenderContext& ctx) {
    return ctx.abandoned != nullptr && *ctx.abandoned;
}

// The key test after a row, as every renderer makes it: true when Esc was read.
bool escapeAfterRow(RenderContext& ctx, int16_t y) {
    platform::Keyboard& keyboard = ctx.keyboard;
    const bool escape = keyboard.keyWaiting() && keyboard.readByte() == platform::kEscape;
    if (!escape && !abandonedNow(ctx)) {
        return false;
    }
    backupScreenRect(ctx.screen, 0, 0, kColumns - 1, kRows - 1);
    ctx.state.resumeRow = static_cast<int16_t>(y + 1);
    return true;
}

// The centre of a 640 x 350 picture of the view (its side set) whose upper left pixel lies at
// (re, im): pixel (320, 175), `bits` bits exact.
void setCentreFromCorner(DeepView& view, deep::Real& re, deep::Real& im, mpfr_prec_t bits) {
    deep::Real realStep(bits);
    deep::Real imagStep(bits);
    deep::gridSteps(view, kRows, realStep, imagStep);
    mpfr_mul_si(realStep.get(), realStep.get(), kColumns / 2, MPFR_RNDN);
    mpfr_mul_si(imagStep.get(), imagStep.get(), kRows / 2, MPFR_RNDN);
    mpfr_add(re.get(), re.get(), realStep.get(), MPFR_RNDN);
    mpfr_sub(im.get(), im.get(), imagStep.get(), MPFR_RNDN);
    view.centreRe = decimalOf(re, bits);
    view.centreIm = decimalOf(im, bits);
}

}  // namespace

const DeepView* deepViewOf(const RenderContext& ctx) {
    if (ctx.deepView == nullptr || !*ctx.deepView || !describes(**ctx.deepView, ctx.state)) {
        return nullptr;
    }
    return &**ctx.deepView;
}

RenderResult renderDeepPicture(RenderContext& ctx, const DeepView& view) {
    FractalState& state = ctx.state;
    const RegionSteps steps = computeSteps(storedCode(view.kind), state.imagSide);
    state.imagStep = steps.imagStep;
    state.realStep = steps.realStep;
    state.fractalType = storedCode(view.kind);
    if (isParameterPlane(state.fractalType)) {
        // Each pixel is its own parameter: none is kept in the record.
        state.paramReal = 0.0;
        state.paramImag = 0.0;
    }
    const int16_t first = firstRow(state);
    setDrawColor(ctx.screen, 15);
    if (first == 0) {
        fillRect(ctx.screen, 0, 0, kColumns - 1, kRows - 1);
    }
    platform::Computing progress{first, kPictureRows, false};
    const platform::ActivityScope computing(ctx.activity, progress);
    RowsAhead rows(ctx.workers, view, first);

    RowColors colors{};
    for (int16_t y = first; y < kPictureRows; ++y) {
        // While the row is computed the keyboard is watched (the window shows meanwhile); an Esc
        // typed then is read after the row, as every renderer reads it.
        while (!rows.await(y)) {
            ctx.keyboard.escapeTyped();
            if (abandonedNow(ctx)) {
                backupScreenRect(ctx.screen, 0, 0, kColumns - 1, kRows - 1);
                state.resumeRow = y;
                return RenderResult::Interrupted;
            }
        }
        progress.row = static_cast<int16_t>(y + 1);
        ctx.activity = progress;
        int16_t inForce = drawColorInForce(ctx.screen);
        uint64_t iterations = 0;
        const deep::DeepPixel* row = rows.row(y);
        for (int x = 0; x < kColumns; ++x) {
            const deep::DeepPixel& pixel = row[x];
            const DeepOutcome outcome{pixel.count, pixel.modulusSq, pixel.imagNegative};
            inForce =
                colorOfDeep(ctx.settings.colorFn, outcome, view.maxIterations, state.colorBounds)
                    .indexOr(inForce);
            colors[static_cast<size_t>(x)] = inForce;
            iterations += static_cast<uint64_t>(std::max<int64_t>(pixel.count, 0));
        }
        ctx.render.iterationTotal += iterations;
        if (ctx.iterationWork != nullptr) {
            ctx.iterationWork->computed += iterations;
            ctx.iterationWork->plain += iterations;
        }
        plotPixelRow(ctx.screen, y, colors, false);
        if (escapeAfterRow(ctx, y)) {
            return RenderResult::Interrupted;
        }
    }
    backupScreenRect(ctx.screen, 0, 0, kColumns - 1, kRows - 1);
    state.resumeRow = 0;
    return RenderResult::Finished;
}

DeepView zoomedView(const DeepView& view, int16_t boxX, int16_t boxY, int16_t boxHeight) {
    // Far below the new picture's step, whose side is at least 1/350 of the old one.
    const mpfr_prec_t bits = deep::pixelBits(view, kColumns, kRows) + 64;
    deep::Real re(bits);
    deep::Real im(bits);
    // The box's corner: pixel (boxX, boxY) of the old picture.
    deep::pixelPoint(view, kColumns, kRows, boxX, boxY, re, im);
    DeepView zoomed = view;
    deep::Real side(bits);
    deep::parseNumber(side, view.side);
    mpfr_mul_si(side.get(), side.get(), boxHeight, MPFR_RNDN);
    mpfr_div_si(side.get(), side.get(), kRows, MPFR_RNDN);
    zoomed.side = decimalOf(side, bits);
    setCentreFromCorner(zoomed, re, im, bits);
    return zoomed;
}

DeepView pickedView(const DeepView& plane, int16_t x, int16_t y, FractalKind next) {
    const mpfr_prec_t bits = deep::pixelBits(plane, kColumns, kRows) + 64;
    deep::Real re(bits);
    deep::Real im(bits);
    deep::pixelPoint(plane, kColumns, kRows, x, y, re, im);
    FractalState standard;
    standard.fractalType = storedCode(next);
    setRegion(standard, describe(next).standardView.value_or(Region{}));
    standard.maxIterations = recordLimit(plane.maxIterations);
    DeepView picked = deep::deepViewOf(standard);
    picked.paramRe = decimalOf(re, bits);
    picked.paramIm = decimalOf(im, bits);
    picked.maxIterations = plane.maxIterations;
    return picked;
}

DeepView rowsOfView(const DeepView& view, int width, int height, int firstRow, int rows) {
    if (firstRow == 0 && rows == height) {
        return view;
    }
    const mpfr_prec_t bits = deep::pixelBits(view, width, height) + 64;
    deep::Real side(bits);
    deep::Real im(bits);
    deep::Real offset(bits);
    deep::parseNumber(side, view.side);
    deep::parseNumber(im, view.centreIm);
    // The band's centre lies (height - 2 firstRow - rows) / 2 rows above the grid's.
    mpfr_mul_si(offset.get(), side.get(), height - 2 * firstRow - rows, MPFR_RNDN);
    mpfr_div_si(offset.get(), offset.get(), 2 * height, MPFR_RNDN);
    mpfr_add(im.get(), im.get(), offset.get(), MPFR_RNDN);
    mpfr_mul_si(side.get(), side.get(), rows, MPFR_RNDN);
    mpfr_div_si(side.get(), side.get(), height, MPFR_RNDN);
    DeepView band = view;
    band.side = decimalOf(side, bits);
    band.centreIm = decimalOf(im, bits);
    return band;
}

DeepView squareRowOfView(const DeepView& view, int width, int height, int row) {
    const mpfr_prec_t bits = deep::pixelBits(view, width, height) + 64;
    deep::Real step(bits);
    deep::Real im(bits);
    deep::Real oneRow(bits);
    deep::Real ratio(bits);
    deep::parseNumber(step, view.side);
    deep::parseNumber(im, view.centreIm);
    mpfr_div_si(step.get(), step.get(), height, MPFR_RNDN);
    // A grid of one row steps its columns by ratio x its side (the column step of a one-row
    // grid of side 1).
    DeepView unit = view;
    unit.side.assign(1, '1');
    deep::gridSteps(unit, 1, ratio, oneRow);
    mpfr_div(oneRow.get(), step.get(), ratio.get(), MPFR_RNDN);
    // The row lies (height / 2 - row) steps above the centre; the one-row grid's row lies half
    // its side above its own centre.
    mpfr_mul_d(step.get(), step.get(), height / 2.0 - row, MPFR_RNDN);
    mpfr_add(im.get(), im.get(), step.get(), MPFR_RNDN);
    mpfr_div_ui(ratio.get(), oneRow.get(), 2, MPFR_RNDN);
    mpfr_sub(im.get(), im.get(), ratio.get(), MPFR_RNDN);
    DeepView line = view;
    line.side = decimalOf(oneRow, bits);
    line.centreIm = decimalOf(im, bits);
    return line;
}

DeepView viewFromCorner(FractalKind kind, const std::string& realStart,
                        const std::string& imagStart, const std::string& side) {
    DeepView view;
    view.kind = kind;
    view.side = side;
    view.centreRe = realStart;
    view.centreIm = imagStart;
    const mpfr_prec_t bits = deep::pixelBits(view, kColumns, kRows) + 64;
    deep::Real re(bits);
    deep::Real im(bits);
    deep::parseNumber(re, realStart);
    deep::parseNumber(im, imagStart);
    setCentreFromCorner(view, re, im, bits);
    return view;
}

}  // namespace ixoral
