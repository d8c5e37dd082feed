// A poster from the command line: the picture of a screen file, or the picture the other
// options describe, computed at the poster's size and written as a PNG file.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "frontend/cli/render_options.h"
#include "frontend/poster/poster_picture.h"
#include "platform/files/file_system.h"

namespace ixoral::cli {

// The picture of `request` (which has a poster): the screen file read as Ixoral reads it, its
// routines chosen for the requested arithmetic; or the record and settings a freshly started
// program's flows give the renderer. Why not, when the file cannot be read or its picture
// cannot be computed again.
poster::PictureOrRefusal posterPictureOf(const RenderRequest& request);

// Why the region or the parameter that a poster of `picture` would be computed over makes no
// picture (a side of 0, a corner or parameter not finite, ...), or nothing.
std::optional<std::string> unusablePicture(const poster::PosterPicture& picture);

struct PosterBatchResult {
    std::string error;  // empty when the PNG was written
    double seconds = 0.0;
    uint64_t pixels = 0;
};

// `progress` as in poster::PosterRun; the PNG is written through `files`.
PosterBatchResult renderPosterBatch(const RenderRequest& request,
                                    const poster::PosterPicture& picture,
                                    std::function<void(int32_t, int32_t)> progress,
                                    platform::FileSystem& files);

}  // namespace ixoral::cli
