// A movie of a flight: every frame the picture of its view computed anew at the movie's size
// (a poster of its own), the frames' rows streamed over every core into the writer of the
// output's format, whose encoder works beside the computation.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/worker_pool.h"
#include "frontend/movie/flight.h"
#include "frontend/output/output_formats.h"
#include "frontend/poster/poster_render.h"
#include "platform/files/file_system.h"

namespace ixoral::movie {

// The frames of a flight of `seconds` at `fps`: one at 0, one at the end, evenly between.
int32_t frameCount(double seconds, int fps);
double frameSeconds(int32_t frame, int32_t frames, double seconds);

struct MovieFrame {
    int32_t index = 0;
    double seconds = 0.0;
    FlightView view;
    // With the view's region (and its exact view when computed in deep arithmetic); a Julia set's
    // or dragon's standard view keeps its point symmetry.
    poster::PosterPicture picture;
};

struct MovieRequest {
    Flight flight;
    // The picture of each key of the flight (kind, parameter, limit, colouring, routines and
    // palette); its region is that of the frame's view.
    std::vector<poster::PosterPicture> keyPictures;
    poster::PosterSize size{1920, 1080};
    int samples = 1;
    // Every frame in deep arithmetic; otherwise those whose 640 x 350 picture a double does not
    // resolve (deep::needsDeep), as the command line chooses for one picture.
    bool deep = false;
    const output::OutputFormat* format = nullptr;
    output::MovieSettings settings;
    std::string path;
    // Called on the calling thread: as each frame is started, and as each is handed on whole.
    std::function<void(const MovieFrame&)> frameStarted;
    std::function<void(int32_t framesDone, int32_t frames)> progress;
    // Asked after each row: once true, the frames handed on whole make the movie.
    std::function<bool()> stop;
    // Called once no frame is computed any more, before the movie is ended and put in place.
    std::function<void()> computed;
};

// Frame `frame` of `frames`.
MovieFrame movieFrame(const MovieRequest& request, int32_t frame, int32_t frames);

struct MovieResult {
    std::string error;   // empty when written
    int32_t frames = 0;  // handed on whole (and in the output when written)
    int32_t framesPlanned = 0;
    bool stopped = false;  // the stop came first: the movie holds the frames so far
    double seconds = 0.0;
};

// The movie, in place of what request.path leads to when it is complete (the frames so far
// when stopped; nothing when stopped before the first frame was complete).
MovieResult writeMovie(const MovieRequest& request, WorkerPool& pool, platform::FileSystem& files);

}  // namespace ixoral::movie
