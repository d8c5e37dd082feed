// The rows of a poster through the worker pool, and the PNG they make.
#include "frontend/poster/poster_render.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <exception>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "deep/deep_render.h"
#include "frontend/image/image_output.h"
#include "frontend/output/output_formats.h"
#include "iterate/coloring.h"
#include "platform/host/events.h"
#include "render/deep_picture.h"

namespace ixoral::poster {

namespace {

// Decodes an sRGB byte to linear light, 0 to 1, where samples can be averaged as light. Byte 128
// is 0.502 encoded but about 0.216 linear.
double toLinear(uint8_t encoded) {
    const double c = encoded / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Linear light in 65536 steps back to the 8-bit sRGB encoding.
constexpr size_t kLinearSteps = 65536;
// Built on the first call and shared from then on; the language makes the initialization of a
// local static wait for other threads, so makers may be created anywhere. Entry 0 is 0 and entry
// 65535 is 255, and a table lookup replaces a pow for each channel of each output pixel.
const std::vector<uint8_t>& encodingTable() {
    static const std::vector<uint8_t> table = [] {
        std::vector<uint8_t> t(kLinearSteps);
        for (size_t i = 0; i < kLinearSteps; ++i) {
            const double l = static_cast<double>(i) / (kLinearSteps - 1);
            const double c = l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1.0 / 2.4) - 0.055;
            t[i] = static_cast<uint8_t>(std::lround(std::clamp(c, 0.0, 1.0) * 255.0));
        }
        return t;
    }();
    return table;
}

// One output row: the grid rows under it, their samples summed in linear light per pixel.
class RowMaker {
  public:
    // The grid is finer than the output by the sample count on both axes: a 100 x 50 poster with 3
    // samples walks 300 x 150 points. The 16 colours are linearised once here, so that a sample
    // costs one lookup and three additions.
    RowMaker(const PosterPicture& picture, const PosterRun& run)
        : grid_(picture, run.size.width * run.samples, run.size.height * run.samples),
          width_(run.size.width),
          samples_(run.samples),
          encode_(encodingTable()) {
        const std::array<platform::Rgb, 16> colors = paletteColors(picture);
        for (size_t i = 0; i < colors.size(); ++i) {
            linear_[i] = {static_cast<float>(toLinear(colors[i].r)),
                          static_cast<float>(toLinear(colors[i].g)),
                          static_cast<float>(toLinear(colors[i].b))};
        }
    }

    // With one sample a pixel stays a palette index of one byte; averaged pixels can have colours
    // outside the palette and take three RGB bytes.
    size_t rowBytes() const { return static_cast<size_t>(width_) * (samples_ == 1 ? 1 : 3); }

    // Const, with its scratch memory per thread, so that many workers can call it on one maker at
    // once. With 2 samples, output row 5 is made from grid rows 10 and 11.
    void make(int32_t y, uint8_t* out) const {
        if (samples_ == 1) {
            grid_.indexRow(y, std::span(out, static_cast<size_t>(width_)));
            return;
        }
        thread_local std::vector<uint8_t> indices;
        const auto columns = static_cast<size_t>(grid_.columns());
        indices.resize(columns * static_cast<size_t>(samples_));
        for (int32_t j = 0; j < samples_; ++j) {
            grid_.indexRow(y * samples_ + j,
                           std::span(indices.data() + columns * static_cast<size_t>(j), columns));
        }
        fromIndices(indices.data(), out);
    }

    // The output row of the grid rows under it, their colour indices one row after the other
    // (samples rows of width x samples indices).
    void fromIndices(const uint8_t* rows, uint8_t* out) const {
        if (samples_ == 1) {
            std::copy(rows, rows + width_, out);
            return;
        }
        // Kept per thread so that its memory is reused from row to row; assign sets every sum back
        // to zero.
        thread_local std::vector<float> sums;
        const size_t n = static_cast<size_t>(samples_);
        const size_t columns = static_cast<size_t>(width_) * n;
        sums.assign(static_cast<size_t>(width_) * 3, 0.0f);
        for (size_t j = 0; j < n; ++j) {
            const uint8_t* indices = rows + j * columns;
            for (size_t x = 0; x < static_cast<size_t>(width_); ++x) {
                float* sum = &sums[x * 3];
                for (size_t i = 0; i < n; ++i) {
                    const std::array<float, 3>& c = linear_[indices[x * n + i]];
                    sum[0] += c[0];
                    sum[1] += c[1];
                    sum[2] += c[2];
                }
            }
        }
        // Divides by the n * n samples and maps to a table position in one step. With n = 2, two
        // white and two black samples sum to 2.0; times 65535 / 4 that is 32767.5, rounded to
        // entry 32768, which encodes to 188, not the 128 that averaging the encoded bytes would
        // give.
        const float scale = static_cast<float>(kLinearSteps - 1) / static_cast<float>(n * n);
        for (size_t k = 0; k < sums.size(); ++k) {
            const auto step = static_cast<size_t>(std::lround(sums[k] * scale));
            // Float sums may round to just above full white, so the position is held to the last
            // entry.
            out[k] = encode_[std::min(step, kLinearSteps - 1)];
        }
    }

  private:
    PosterGrid grid_;
    int32_t width_;
    int samples_;
    const std::vector<uint8_t>& encode_;
    std::array<std::array<float, 3>, 16> linear_{};
};

}  // namespace

std::array<platform::Rgb, 16> paletteColors(const PosterPicture& picture) {
    std::array<platform::Rgb, 16> colors;
    for (size_t i = 0; i < colors.size(); ++i) {
        colors[i] = platform::egaColor(picture.palette[i]);
    }
    return colors;
}

namespace {

// A deep picture in bands of rows: each band's pixels computed on all cores at once, from the
// one reference of the whole grid where it serves, then coloured and handed on row by row.
bool streamDeepPoster(const PosterPicture& picture, const PosterRun& run, WorkerPool& pool,
                      const std::function<bool(int32_t y, std::span<const uint8_t> row)>& row) {
    // Used here for fromIndices alone: the indices come from the deep pixels, not from the maker's
    // own grid.
    const RowMaker maker(picture, run);
    const DeepView& view = *picture.deep;
    const int32_t height = run.size.height;
    const int samples = run.samples;
    const int columns = run.size.width * samples;
    const int gridRows = height * samples;
    // A band of rows takes at most this much memory for its pixels.
    constexpr size_t kBandBytes = size_t{64} << 20;
    const size_t outputRowBytes =
        static_cast<size_t>(columns) * static_cast<size_t>(samples) * sizeof(deep::DeepPixel);
    // Counted in output rows, each holding samples grid rows. The lower bound of 1 keeps the loop
    // moving when a single row is larger than the budget.
    const auto band = static_cast<int32_t>(
        std::clamp<size_t>(kBandBytes / outputRowBytes, 1, static_cast<size_t>(height)));
    const std::shared_ptr<const deep::Reference> reference =
        deep::buildReference(view, columns, gridRows, run.cancel);
    // Without a reference nothing is computed, and since no row has set an error, streamPng
    // reports this as "stopped".
    if (!reference) {
        return false;
    }
    std::vector<deep::DeepPixel> pixels;
    std::vector<uint8_t> indices;
    std::vector<uint8_t> out(maker.rowBytes());
    for (int32_t y0 = 0; y0 < height; y0 += band) {
        const int32_t rows = std::min(band, height - y0);
        pixels.resize(static_cast<size_t>(columns) * static_cast<size_t>(rows * samples));
        // The reference belongs to the whole grid, so each part is asked about on its own; a part
        // it does not serve is computed by the overload that takes no reference.
        const auto compute = [&](const DeepView& part, int partRows,
                                 std::span<deep::DeepPixel> into, WorkerPool& on) {
            if (deep::serves(*reference, part, columns, partRows)) {
                deep::computePixels(part, columns, partRows, into, on, *reference, run.cancel);
            } else {
                deep::computePixels(part, columns, partRows, into, on, run.cancel);
            }
        };
        if (picture.squarePixels) {
            // Square pixels: each grid row a view of its own, too narrow to spread over the
            // cores, so the rows are computed side by side, one thread each.
            const int gridBandRows = rows * samples;
            // Hands out the band's grid rows one by one. Each row writes its own stretch of
            // pixels, so the results need no lock.
            std::atomic<int> next{0};
            std::mutex failed;
            std::exception_ptr failure;
            const auto work = [&] {
                WorkerPool single;
                single.setThreadCount(1);
                for (int k = next++; k < gridBandRows; k = next++) {
                    try {
                        compute(squareRowOfView(view, columns, gridRows, y0 * samples + k), 1,
                                std::span(pixels).subspan(
                                    static_cast<size_t>(columns) * static_cast<size_t>(k),
                                    static_cast<size_t>(columns)),
                                single);
                    } catch (...) {
                        // An exception leaving a thread's function would end the program, so it is
                        // kept for the calling thread. Moving next to the end stops the others
                        // from taking further rows; if several rows fail, the last one stored is
                        // the one rethrown.
                        const std::lock_guard lock(failed);
                        failure = std::current_exception();
                        next = gridBandRows;
                    }
                }
            };
            {
                // The closing brace of this block joins the helpers, so failure and pixels are
                // read when no thread can still write them. The calling thread works too, which is
                // why the loop starts at 1: 8 threads and 3 grid rows make 2 helpers.
                std::vector<std::jthread> helpers;
                const auto threads =
                    std::min<unsigned>(pool.threadCount(), static_cast<unsigned>(gridBandRows));
                for (unsigned t = 1; t < threads; ++t) {
                    helpers.emplace_back(work);
                }
                work();
            }
            if (failure) {
                std::rethrow_exception(failure);
            }
        } else {
            compute(rowsOfView(view, columns, gridRows, y0 * samples, rows * samples),
                    rows * samples, pixels, pool);
        }
        // Looked at before colouring, so that a band during which the stop came is not handed on.
        if (run.cancel != nullptr && run.cancel->load(std::memory_order_relaxed)) {
            return false;
        }
        indices.resize(pixels.size());
        for (size_t i = 0; i < pixels.size(); ++i) {
            const deep::DeepPixel& pixel = pixels[i];
            // The limit is the deep view's own. As with the grid's rows, a pixel without an index
            // gets 15, and the low four bits keep it within the 16 linear colours.
            const PixelColor color = colorOfDeep(picture.coloring.colorFn,
                                                 {pixel.count, pixel.modulusSq, pixel.imagNegative},
                                                 view.maxIterations, picture.coloring.bounds);
            indices[i] = static_cast<uint8_t>(static_cast<uint16_t>(color.indexOr(15)) & 0x0F);
        }
        const size_t rowIndices = static_cast<size_t>(columns) * static_cast<size_t>(samples);
        for (int32_t j = 0; j < rows; ++j) {
            maker.fromIndices(indices.data() + rowIndices * static_cast<size_t>(j), out.data());
            if (!row(y0 + j, out)) {
                return false;
            }
            if (run.progress) {
                run.progress(y0 + j + 1, height);
            }
        }
    }
    return true;
}

}  // namespace

// Rows of all pictures are numbered in one int32_t, which limits how many pictures fit: at a
// height of 2160 that is 994205. The max avoids a division by zero.
int32_t mostPictures(PosterSize size) {
    return std::numeric_limits<int32_t>::max() / std::max(size.height, 1);
}

// Treats the pictures as one long run of rows: at a height of 100, item 250 is row 50 of picture
// 2. Workers compute rows ahead into a ring of slots while this thread takes them in order and
// passes them to row, so the callback sees strictly rising rows on the caller's thread. Returns
// false when cancelled or when row declines to go on; a count of zero or less succeeds with no
// rows.
bool streamPictures(int32_t count, const std::function<PosterPicture(int32_t)>& pictureOf,
                    const PosterRun& run, WorkerPool& pool, const PictureRow& row) {
    if (count <= 0) {
        return true;
    }
    const int32_t height = run.size.height;
    // The count is cut to the limit before multiplying, so the product cannot overflow.
    const int32_t rowsInAll = std::min(count, mostPictures(run.size)) * height;
    // The makers of the pictures whose rows may be computed now, made on this thread before
    // the window reaches them; a worker holds its own reference while it computes a row.
    std::mutex makersMutex;
    std::map<int32_t, std::shared_ptr<const RowMaker>> makers;
    int32_t made = 0;
    // Calls pictureOf once per picture, in rising order and on the calling thread, so it need not
    // be thread-safe. The lock covers the map insertion alone; building a maker does not hold up
    // the workers.
    const auto makeUpTo = [&](int32_t picture) {
        picture = std::min(picture, count - 1);
        while (made <= picture) {
            auto maker = std::make_shared<const RowMaker>(pictureOf(made), run);
            const std::lock_guard lock(makersMutex);
            makers.emplace(made++, std::move(maker));
        }
    };
    // The first maker is needed early for its row size, which holds for every picture because it
    // depends on run alone.
    makeUpTo(0);
    const size_t bytes = makers.at(0)->rowBytes();
    // Many rows ahead keep every core busy while one row takes longer or its thread is
    // descheduled, and spare the workers a sleep and a wake-up every few rows: as many as a
    // budget of memory holds, and at least a few per thread.
    constexpr size_t kAheadBytes = size_t{16} << 20;
    const auto budgetRows =
        static_cast<int32_t>(std::min<size_t>(kAheadBytes / bytes, kLargestSide));
    // For RGB rows 3840 pixels wide, 11520 bytes each, the budget gives 1456 rows. Very wide rows
    // fall back to four per thread even above the budget, and a short job is limited to its own
    // rows.
    const int32_t window = std::clamp<int32_t>(
        std::max(budgetRows, static_cast<int32_t>(pool.threadCount()) * 4), 1, rowsInAll);
    // Every picture the first window touches must have its maker before the run below can ask for
    // it.
    makeUpTo((window - 1) / height);
    // Declared before the run, like the makers and their mutex, so that the run is destroyed
    // first, while what its workers use still exists.
    std::vector<uint8_t> slots(bytes * static_cast<size_t>(WorkerPool::slotsFor(window)));
    WorkerPool::Run rows(pool, 0, rowsInAll, window, [&](int32_t item, int32_t slot) {
        std::shared_ptr<const RowMaker> maker;
        {
            const std::lock_guard lock(makersMutex);
            const auto found = makers.find(item / height);
            if (found == makers.end()) {
                // A late worker's row of a picture handed on whole already: nobody needs it.
                return;
            }
            // Copying the pointer under the lock keeps the maker alive after the map drops it, and
            // the long computation happens outside the lock.
            maker = found->second;
        }
        maker->make(item % height, slots.data() + bytes * static_cast<size_t>(slot));
    });
    for (int32_t item = 0; item < rowsInAll; ++item) {
        if (run.cancel != nullptr && run.cancel->load(std::memory_order_relaxed)) {
            return false;
        }
        const int32_t picture = item / height;
        const int32_t y = item % height;
        const int32_t slot = rows.await(item);
        // The span points into the slot and holds good until release; a callback that needs the
        // bytes later must copy them.
        const bool goOn = row(picture, y, std::span(slots.data() + bytes * slot, bytes));
        // Releasing the slot lets the window reach one row further.
        makeUpTo((item + window) / height);
        if (y == height - 1) {
            const std::lock_guard lock(makersMutex);
            makers.erase(picture);
        }
        rows.release();
        if (!goOn) {
            return false;
        }
        // Progress counts within the current picture and starts again at 1 with the next.
        if (run.progress) {
            run.progress(y + 1, height);
        }
    }
    return true;
}

bool streamPoster(const PosterPicture& picture, const PosterRun& run, WorkerPool& pool,
                  const std::function<bool(int32_t y, std::span<const uint8_t> row)>& row) {
    // A deep picture needs its own arithmetic and bands; all others go through the shared path as
    // a run of one picture.
    if (picture.deep) {
        return streamDeepPoster(picture, run, pool, row);
    }
    return streamPictures(
        1, [&picture](int32_t) { return picture; }, run, pool,
        [&row](int32_t, int32_t y, std::span<const uint8_t> bytes) { return row(y, bytes); });
}

namespace {

// The poster's rows into the open output's file, as a PNG image through the PNG row of the
// output formats: the empty string, or what went wrong.
std::string streamPng(const PosterPicture& picture, const PosterRun& run, WorkerPool& pool,
                      platform::FileSystem& files, platform::File& file, const std::string& name) {
    const std::array<platform::Rgb, 16> colors = paletteColors(picture);
    output::WriterTarget target{files, &file, name, {}, {}};
    target.shape.width = run.size.width;
    target.shape.height = run.size.height;
    target.shape.squarePixels = picture.squarePixels;
    // The palette's presence must match the rows: with one sample they are indices into it, with
    // more they are RGB and the palette stays empty.
    if (run.samples == 1) {
        target.shape.palette.assign(colors.begin(), colors.end());
    }
    std::string error;
    const std::unique_ptr<output::FrameWriter> png =
        output::formatNamed("png")->open(target, error);
    if (!png) {
        return error;
    }
    // A write error is kept in error and stops the computation at that row, so a full disk does
    // not cost the rest of the poster.
    const bool done = streamPoster(picture, run, pool, [&](int32_t, std::span<const uint8_t> row) {
        error = png->writeRow(row);
        return error.empty();
    });
    // An empty error here means the writer did not fail, so the rows ended for another reason,
    // such as a cancel.
    if (!done) {
        return error.empty() ? "stopped" : error;
    }
    // finish runs only after the frame has closed without error; its own result then decides the
    // outcome.
    error = png->endFrame();
    return error.empty() ? png->finish() : error;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count();
}

}  // namespace

// The file is committed only when every row and the PNG's end were written without error. Path and
// time are filled in on success alone, so a failed result carries just its error. Exceptions other
// than a device error pass to the caller.
PosterResult writePoster(const PosterPicture& picture, const PosterRun& run, WorkerPool& pool,
                         const std::string& path, platform::FileSystem& files) {
    PosterResult result;
    const auto start = std::chrono::steady_clock::now();
    try {
        platform::OutputFile out(files);
        if (!out.open(path)) {
            result.error = image::outputError(path, files);
            return result;
        }
        result.error = streamPng(picture, run, pool, files, out.file(), path);
        if (result.error.empty() && !out.commit()) {
            result.error = image::outputError(path, files);
        }
    } catch (const platform::DeviceErrorEvent& event) {
        result.error = image::deviceError(path, event.error);
    }
    if (result.error.empty()) {
        result.path = path;
        result.seconds = secondsSince(start);
    }
    return result;
}

PosterResult writeNumberedPoster(const PosterPicture& picture, const PosterRun& run,
                                 WorkerPool& pool, const std::filesystem::path& directory,
                                 const std::string& prefix, platform::FileSystem& files) {
    PosterResult result;
    const auto start = std::chrono::steady_clock::now();
    // A provisional name, used for opening and in error messages; another file may take it while
    // the poster is computed.
    const std::string name = image::firstFreeNumberedName(directory, prefix).string();
    try {
        platform::OutputFile out(files);
        if (!out.openNew(name)) {
            result.error = image::outputError(name, files);
            return result;
        }
        result.error = streamPng(picture, run, pool, files, out.file(), name);
        if (result.error.empty()) {
            // The final name is settled at the commit, so the path reported comes from here and
            // can have a higher number than the one opened.
            const image::NumberedFile named = image::commitNumbered(out, files, directory, prefix);
            result.error = named.error;
            result.path = named.path;
        }
    } catch (const platform::DeviceErrorEvent& event) {
        result.error = image::deviceError(name, event.error);
    }
    if (result.error.empty()) {
        result.seconds = secondsSince(start);
    }
    return result;
}

}  // namespace ixoral::poster
