// A poster: a picture computed at any size, its rows computed on all cores and handed on in
// order as they are finished, so that memory stays that of a few rows for any size. With one
// sample a pixel the rows are colour indices into the picture's palette; with N x N samples they
// are RGB, the samples averaged in linear light.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>

#include "engine/worker_pool.h"
#include "frontend/poster/poster_picture.h"
#include "platform/files/output_file.h"
#include "platform/machine/scanout.h"

namespace ixoral::poster {

inline constexpr int32_t kLargestSide = 65535;
inline constexpr int kMostSamples = 8;

struct PosterSize {
    int32_t width = 0;
    int32_t height = 0;
};

// The monitor's colours of the picture's palette.
std::array<platform::Rgb, 16> paletteColors(const PosterPicture& picture);

struct PosterRun {
    PosterSize size;
    int samples = 1;  // per side: samples x samples per pixel
    // Called on the calling thread after each row handed on: rows done, rows in all.
    std::function<void(int32_t, int32_t)> progress;
    // Checked between rows; when it turns true the poster stops.
    const std::atomic<bool>* cancel = nullptr;
};

// Hands rows 0 .. height-1 to `row` in order (width bytes each with one sample, else width x 3
// RGB bytes), computed on `pool`. `row` returns false to stop. False when stopped.
bool streamPoster(const PosterPicture& picture, const PosterRun& run, WorkerPool& pool,
                  const std::function<bool(int32_t y, std::span<const uint8_t> row)>& row);

// Several pictures of the same size and samples one after the other, as one stream of rows
// computed on `pool`: the rows of the next pictures are computed while the last rows of one are
// finished, so that no core waits at a picture's end. `pictureOf(i)` is asked on the calling
// thread for picture i before any of its rows is computed. `row` gets picture i's rows in
// order, and returns false to stop. False when stopped.
using PictureRow = std::function<bool(int32_t picture, int32_t y, std::span<const uint8_t> row)>;
bool streamPictures(int32_t count, const std::function<PosterPicture(int32_t)>& pictureOf,
                    const PosterRun& run, WorkerPool& pool, const PictureRow& row);
// The most pictures of `size` one stream takes (its rows are counted in 32 bits).
int32_t mostPictures(PosterSize size);

struct PosterResult {
    std::string error;           // empty when written
    std::filesystem::path path;  // the name it was written under
    double seconds = 0.0;
};

// The poster as a PNG file that takes the place of what `path` leads to (in the names of
// `files`), the way every output replaces a file: 4-bit indexed with one sample, 8-bit RGB
// otherwise. A poster stopped or failed leaves the old file as it was and nothing of itself.
PosterResult writePoster(const PosterPicture& picture, const PosterRun& run, WorkerPool& pool,
                         const std::string& path, platform::FileSystem& files);
// The same under the first name `prefix`NNNN.png of `directory` that is free when the poster
// is complete; no name shows an unfinished poster.
PosterResult writeNumberedPoster(const PosterPicture& picture, const PosterRun& run,
                                 WorkerPool& pool, const std::filesystem::path& directory,
                                 const std::string& prefix, platform::FileSystem& files);

}  // namespace ixoral::poster
