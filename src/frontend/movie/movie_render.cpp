/*
 * Turns a flight and its key pictures into a movie. writeMovie plans the frame count, opens the
 * target and writer, and has streamFrames pull each frame from movieFrame, render it and pass its
 * rows on. movieFrame takes the view from the flight's path and everything else from the key
 * picture in force, then chooses deep or ordinary arithmetic frame by frame. Errors travel as text
 * in the result, and an output file is committed only after the writer has finished without one.
 */
#include "frontend/movie/movie_render.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>

#include "deep/deep_render.h"
#include "deep/view_points.h"
#include "engine/render_loop.h"
#include "frontend/image/image_output.h"
#include "frontend/movie/flight_path.h"
#include "frontend/movie/flight_view.h"
#include "platform/files/output_file.h"
#include "platform/host/events.h"

namespace ixoral::movie {

namespace {

// The colours each frame's indices stand for, when the frames are written as RGB.
std::vector<platform::Rgb> colorsOf(const poster::PosterPicture& picture) {
    const std::array<platform::Rgb, 16> colors = poster::paletteColors(picture);
    return {colors.begin(), colors.end()};
}

// One palette for all keys lets the writer take colour indices with a single table; otherwise
// streamFrames expands the indices to RGB.
bool onePalette(const MovieRequest& request) {
    return std::all_of(request.keyPictures.begin(), request.keyPictures.end(),
                       [&](const poster::PosterPicture& picture) {
                           return picture.palette == request.keyPictures.front().palette;
                       });
}

// Without a precision, to_chars gives the fewest characters that read back as the same double, so
// 0.1 becomes "0.1". No double needs more than 24 of them, so the buffer is always large enough.
std::string shortest(double value) {
    std::array<char, 32> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    return std::string(text.data(), result.ptr);
}

// The exact view of a frame: its decimals, and the key picture's parameter and limit (a deep
// picture's own, else those of its doubles).
DeepView exactView(FractalKind kind, const poster::PosterPicture& key, const FlightView& view) {
    DeepView exact;
    exact.kind = kind;
    exact.centreRe = view.centreReal;
    exact.centreIm = view.centreImag;
    exact.side = view.side;
    if (key.deep) {
        exact.paramRe = key.deep->paramRe;
        exact.paramIm = key.deep->paramIm;
        exact.maxIterations = key.deep->maxIterations;
    } else {
        exact.paramRe = shortest(key.paramReal);
        exact.paramIm = shortest(key.paramImag);
        exact.maxIterations = key.coloring.maxIterations;
    }
    return exact;
}

// keyAt returns a reference into flight.keys, so the pointer difference is the key's index. The
// request's keyPictures must be in the same order as the keys for this to pick the right one.
size_t keyIndex(const Flight& flight, double seconds) {
    return static_cast<size_t>(&keyAt(flight, seconds) - flight.keys.data());
}

// The frames of a stretch in the one arithmetic, made ahead: at most this many at once.
constexpr int32_t kStretchFrames = 240;

// The frames' rows into an open writer; what went wrong, or empty. The frames of floating-point
// and integer arithmetic stream in stretches, the next frames' rows computed while one is
// finished; a frame in deep arithmetic is a poster of its own, from its own reference orbit.
std::string streamFrames(const MovieRequest& request, WorkerPool& pool, output::FrameWriter& writer,
                         const output::PictureShape& shape, MovieResult& result) {
    const int32_t frames = result.framesPlanned;
    poster::PosterRun run;
    run.size = request.size;
    run.samples = request.samples;
    // Indices turned into RGB here when the frames' palettes differ.
    const bool expand = request.samples == 1 && shape.palette.empty();
    std::vector<uint8_t> rgb;
    std::string error;
    // One row of a frame into the writer; false to stop.
    const auto writeRow = [&](const MovieFrame& frame, int32_t y, std::span<const uint8_t> row) {
        // The buffer is kept outside the lambda and reused from row to row; `row` is pointed at it
        // until the writer has taken the row.
        if (expand) {
            const std::array<platform::Rgb, 16> palette = poster::paletteColors(frame.picture);
            rgb.resize(row.size() * 3);
            for (size_t x = 0; x < row.size(); ++x) {
                const platform::Rgb& c = palette[row[x] & 0x0F];
                rgb[x * 3] = c.r;
                rgb[x * 3 + 1] = c.g;
                rgb[x * 3 + 2] = c.b;
            }
            row = rgb;
        }
        error = writer.writeRow(row);
        // The bottom row closes the frame, so rows must arrive from top to bottom. A frame counts
        // only once endFrame has succeeded.
        if (error.empty() && y == request.size.height - 1) {
            error = writer.endFrame();
            if (!error.empty()) {
                return false;
            }
            ++result.frames;
            if (request.progress) {
                request.progress(result.frames, frames);
            }
        }
        // A stop request is looked at after every row, so it can end the movie in the middle of a
        // frame.
        return error.empty() && !(request.stop && request.stop());
    };
    bool done = true;
    // When set, this is frame `first`, already made. Finding where a stretch ends means making the
    // frame after it, which is kept here instead of being made twice.
    std::optional<MovieFrame> next;
    for (int32_t first = 0; done && first < frames;) {
        if (!next) {
            next = movieFrame(request, first, frames);
        }
        // A deep frame is streamed alone; moving it out and resetting `next` makes the following
        // turn build the frame after it.
        if (next->picture.deep) {
            const MovieFrame frame = std::move(*next);
            next.reset();
            if (request.frameStarted) {
                request.frameStarted(frame);
            }
            done = poster::streamPoster(
                frame.picture, run, pool,
                [&](int32_t y, std::span<const uint8_t> row) { return writeRow(frame, y, row); });
            ++first;
            continue;
        }
        // Gathers ordinary frames until a deep one, the limit or the end of the movie. 500
        // ordinary frames go out as 240, 240 and 20.
        std::vector<MovieFrame> stretch;
        while (next && !next->picture.deep &&
               stretch.size() < static_cast<size_t>(kStretchFrames)) {
            stretch.push_back(std::move(*next));
            next.reset();
            const int32_t after = first + static_cast<int32_t>(stretch.size());
            if (after < frames) {
                next = movieFrame(request, after, frames);
            }
        }
        const auto count = static_cast<int32_t>(stretch.size());
        done = poster::streamPictures(
            count,
            [&](int32_t i) {
                if (request.frameStarted) {
                    request.frameStarted(stretch[static_cast<size_t>(i)]);
                }
                return stretch[static_cast<size_t>(i)].picture;
            },
            run, pool,
            [&](int32_t i, int32_t y, std::span<const uint8_t> row) {
                return writeRow(stretch[static_cast<size_t>(i)], y, row);
            });
        first += count;
    }
    // A stop asked for after the last frame was completed also ends the streaming early, but the
    // movie is whole then and is not marked as stopped.
    if (!done && error.empty() && result.frames < frames) {
        result.stopped = true;
    }
    return error;
}

}  // namespace

// One frame more than the intervals, so that both ends of the flight are shown: 10 seconds at 25
// fps give 251 frames. The lower limit of 2 keeps a start and an end even for a very short flight.
int32_t frameCount(double seconds, int fps) {
    const double frames = std::round(seconds * fps) + 1.0;
    return static_cast<int32_t>(std::clamp(frames, 2.0, 1e9));
}

// Spreads the frames evenly from 0 to `seconds`: of 251 frames over 10 seconds, frame 1 is at
// 0.04. The last one gets `seconds` itself, free of rounding, so it lands on the final key; a
// single frame takes this branch too, which avoids dividing by zero.
double frameSeconds(int32_t frame, int32_t frames, double seconds) {
    return frame >= frames - 1 ? seconds : seconds * frame / (frames - 1);
}

MovieFrame movieFrame(const MovieRequest& request, int32_t frame, int32_t frames) {
    MovieFrame made;
    made.index = frame;
    made.seconds = frameSeconds(frame, frames, request.flight.seconds());
    made.view = viewAt(request.flight, made.seconds);
    // A copy, since the view is replaced below while palette, colouring and the other settings
    // stay the key's. at() throws if there are fewer pictures than keys.
    made.picture = request.keyPictures.at(keyIndex(request.flight, made.seconds));
    made.picture.squarePixels = true;
    const FractalKind kind = keyAt(request.flight, made.seconds).kind;
    // Worked out before picture.deep is replaced or cleared, because exactView reads the key's own
    // deep parameter and limit from it.
    const DeepView exact = exactView(kind, made.picture, made.view);
    if (request.deep || deep::needsDeep(exact, kPictureColumns, kPictureRows)) {
        made.picture.deep = exact;
        made.picture.useFloat = true;
        // The doubles nearest to the exact view go along with it, so the region agrees with the
        // deep view.
        made.picture.region = deep::nearestState(exact).region;
        made.picture.customRegion = 1;
        return made;
    }
    // A key picture may be deep while this frame is shallow enough for doubles; without the reset
    // streamFrames would still treat it as a deep frame.
    made.picture.deep.reset();
    const Region region = regionOfView(kind, made.view);
    const Region shown = poster::shownRegion(made.picture);
    // A standard view is computed as the renderers compute it, half of it mirrored onto the
    // other; any other view whole.
    const bool standard = made.picture.customRegion == 0 && region.realStart == shown.realStart &&
                          region.imagStart == shown.imagStart && region.imagSide == shown.imagSide;
    if (!standard) {
        made.picture.region = region;
        made.picture.customRegion = 1;
    }
    return made;
}

MovieResult writeMovie(const MovieRequest& request, WorkerPool& pool, platform::FileSystem& files) {
    MovieResult result;
    const auto start = std::chrono::steady_clock::now();
    // Where mostPictures lowers the count, the frames still span the whole flight, only further
    // apart in time, since frameSeconds divides by the planned number.
    result.framesPlanned = std::min(frameCount(request.flight.seconds(), request.settings.fps),
                                    poster::mostPictures(request.size));
    output::WriterTarget target{files, nullptr, request.path, {}, request.settings};
    target.shape.width = request.size.width;
    target.shape.height = request.size.height;
    target.shape.squarePixels = true;
    // The shape's palette stays empty otherwise, and with one sample a pixel that is what tells
    // streamFrames to expand the rows.
    if (request.samples == 1 && onePalette(request)) {
        target.shape.palette = colorsOf(request.keyPictures.front());
    }
    try {
        std::optional<platform::OutputFile> out;
        // For any other destination target.file stays null and there is nothing to commit at the
        // end.
        if (request.format->destination == output::Destination::File) {
            out.emplace(files);
            if (!out->open(request.path)) {
                result.error = image::outputError(request.path, files);
                return result;
            }
            target.file = &out->file();
        }
        const std::unique_ptr<output::FrameWriter> writer =
            request.format->open(target, result.error);
        if (!writer) {
            return result;
        }
        result.error = streamFrames(request, pool, *writer, target.shape, result);
        // Called whether the frames were completed, stopped or failed, before the writer finishes.
        if (request.computed) {
            request.computed();
        }
        // Setting an error here skips both finish and commit. A movie stopped after at least one
        // complete frame goes through both and is kept.
        if (result.error.empty() && result.frames == 0) {
            result.error = "stopped before the first frame was complete: nothing written";
        }
        if (result.error.empty()) {
            result.error = writer->finish();
        }
        if (result.error.empty() && out && !out->commit()) {
            result.error = image::outputError(request.path, files);
        }
    } catch (const platform::DeviceErrorEvent& event) {
        result.error = image::deviceError(request.path, event.error);
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    result.seconds = elapsed.count();
    return result;
}

}  // namespace ixoral::movie
