// A poster computed on a thread of its own while the program goes on, into the first
// ixoral-poster-NNNN.png of a folder that is free when it is complete; its progress and its outcome
// can be asked for at any time. It works on a copy of the picture and on workers of its own, so it
// changes nothing the program computes or shows.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "frontend/poster/poster_picture.h"
#include "frontend/poster/poster_render.h"

namespace ixoral::poster {

// The size the window's posters take: IXORAL_POSTER_SIZE=WxH, else 3840 x 2880. Empty, with
// `error` set, for a value that is no size.
inline constexpr PosterSize kWindowPosterSize{3840, 2880};
std::optional<PosterSize> posterSizeFrom(const char* text, std::string& error);

// "WxH" with sides 1..kLargestSide.
std::optional<PosterSize> parsePosterSize(std::string_view text);

class BackgroundPoster {
  public:
    BackgroundPoster() = default;
    // Stops a poster still being computed: nothing of it is left.
    ~BackgroundPoster();
    BackgroundPoster(const BackgroundPoster&) = delete;
    BackgroundPoster& operator=(const BackgroundPoster&) = delete;

    // Starts a poster of `picture` at `size`; the name it is likely to get (the first free one
    // now; poll tells the name it got), or why it does not start (one is still being computed).
    struct Started {
        std::filesystem::path path;
        std::string error;
    };
    Started start(const PosterPicture& picture, PosterSize size,
                  const std::filesystem::path& directory);

    struct Report {
        enum class State : uint8_t { Idle, Running, Saved, Failed };
        State state = State::Idle;
        std::filesystem::path path;
        int32_t rowsDone = 0;
        int32_t rowsTotal = 0;
        std::string error;
    };
    // Running with its progress; Saved or Failed once when it has ended, then Idle.
    Report poll();

  private:
    void join();

    std::thread thread_;
    std::filesystem::path path_;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> finished_{false};
    std::atomic<int32_t> rowsDone_{0};
    int32_t rowsTotal_ = 0;
    // Written by the thread before finished_: what went wrong, and the name the poster got.
    std::string error_;
    std::filesystem::path savedPath_;
};

}  // namespace ixoral::poster
