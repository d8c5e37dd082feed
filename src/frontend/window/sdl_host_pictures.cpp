// The window's pictures out of the program: F12's screenshot and Shift+F12's poster, computed in
// the background, told in the status with their full paths; a poster still being computed when
// the program ends.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "frontend/image/screenshot.h"
#include "frontend/window/sdl_host.h"

namespace ixoral::window {

namespace {

using std::chrono::milliseconds;

// How long the title tells of a file saved, or of one that failed.
constexpr auto kSavedTitleTime = milliseconds(4000);
constexpr auto kFailedTitleTime = milliseconds(8000);

// Where a file the window wrote lies, told in full: the working folder is not always the one
// the user thinks of.
std::string fullPath(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return (error ? path : absolute.lexically_normal()).string();
}

// The folder the program's own files go to, in full.
std::filesystem::path workingFolder() {
    std::error_code error;
    std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? std::filesystem::path(".") : folder;
}

}  // namespace

void SdlHost::screenshotKey(const platform::Machine& machine) {
    // Into the current directory, as the program's own files; the title tells how it went.
    const image::Screenshot shot = image::takeScreenshot(machine, workingFolder());
    if (shot.taken()) {
        postStatus("saved " + fullPath(shot.path), kSavedTitleTime);
    } else {
        postStatus("screenshot failed: " + shot.error, kFailedTitleTime);
    }
}

void SdlHost::posterKey() {
    if (!posterSource_) {
        return;
    }
    std::string error;
    const std::optional<poster::PosterSize> size =
        poster::posterSizeFrom(std::getenv("IXORAL_POSTER_SIZE"), error);
    const poster::PictureOrRefusal picture = posterSource_();
    if (!size || !picture.picture) {
        postStatus("no poster: " + (size ? picture.refusal : error), kFailedTitleTime);
        return;
    }
    const poster::BackgroundPoster::Started started =
        poster_.start(*picture.picture, *size, workingFolder());
    if (!started.error.empty()) {
        postStatus("no poster: " + started.error, kFailedTitleTime);
        return;
    }
    posterStatus(Clock::now());
}

void SdlHost::posterStatus(Clock::time_point now) {
    using State = poster::BackgroundPoster::Report::State;
    const poster::BackgroundPoster::Report report = poster_.poll();
    posterRunning_ = report.state == State::Running;
    const std::string name = fullPath(report.path);
    switch (report.state) {
        case State::Idle:
            return;
        case State::Running: {
            const int percent =
                report.rowsTotal > 0
                    ? static_cast<int>(int64_t{report.rowsDone} * 100 / report.rowsTotal)
                    : 0;
            // Posted again at every look, so that it stands for as long as the poster runs.
            status_.post("poster " + name + ": " + std::to_string(percent) + " %", kFailedTitleTime,
                         now);
            return;
        }
        case State::Saved:
            status_.post("saved " + name, kSavedTitleTime, now);
            return;
        case State::Failed:
            status_.post("poster failed: " + report.error, kFailedTitleTime, now);
            return;
    }
}

void SdlHost::finishPoster(const platform::Machine& machine) {
    using State = poster::BackgroundPoster::Report::State;
    for (;;) {
        const poster::BackgroundPoster::Report report = poster_.poll();
        if (report.state != State::Running) {
            return;
        }
        const int percent =
            report.rowsTotal > 0
                ? static_cast<int>(int64_t{report.rowsDone} * 100 / report.rowsTotal)
                : 0;
        const Clock::time_point now = Clock::now();
        status_.post("poster " + fullPath(report.path) + ": " + std::to_string(percent) +
                         " %, then Ixoral ends; Esc or closing the window abandons it",
                     kFailedTitleTime, now);
        updateStatus(machine, now);
        mustRedraw_ = true;
        present(machine, now);
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, static_cast<int>(kPosterStatusInterval.count())) != 0) {
            const bool escape = event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE;
            if (event.type == SDL_QUIT || escape) {
                std::fprintf(stderr, "ixoral: the poster %s was abandoned at %d %%\n",
                             fullPath(report.path).c_str(), percent);
                return;
            }
            if (event.type == SDL_WINDOWEVENT) {
                mustRedraw_ = true;
            }
        }
    }
}

}  // namespace ixoral::window
