/*
 * Computes one poster at a time on a separate thread and lets the owner watch it. start resets the
 * shared fields and launches the thread, which counts rows into rowsDone_, stores its outcome and
 * then sets finished_. poll reads that outcome after it has seen finished_ and joined the thread,
 * so the plain string and path need no lock. A joinable thread_ stands for a poster not yet
 * reported, running or ended; joining it brings the object back to idle.
 */
#include "frontend/poster/background_poster.h"

#include <charconv>

#include "engine/worker_pool.h"
#include "frontend/image/image_output.h"

namespace ixoral::poster {

namespace {

constexpr const char* kPrefix = "ixoral-poster-";

}  // namespace

std::optional<PosterSize> parsePosterSize(std::string_view text) {
    const size_t cross = text.find('x');
    if (cross == std::string_view::npos) {
        return std::nullopt;
    }
    // The whole piece must be one number in range. "3840x2880x2" splits at its first cross, and
    // the second side "2880x2" is refused because the parse stops before its end. An overflowing
    // number comes back as an error code, and "-5" parses but falls below 1.
    const auto side = [](std::string_view digits) -> std::optional<int32_t> {
        int32_t value = 0;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size() ||
            value < 1 || value > kLargestSide) {
            return std::nullopt;
        }
        return value;
    };
    const std::optional<int32_t> width = side(text.substr(0, cross));
    const std::optional<int32_t> height = side(text.substr(cross + 1));
    if (!width || !height) {
        return std::nullopt;
    }
    return PosterSize{*width, *height};
}

std::optional<PosterSize> posterSizeFrom(const char* text, std::string& error) {
    if (text == nullptr || *text == '\0') {
        return kWindowPosterSize;
    }
    const std::optional<PosterSize> size = parsePosterSize(text);
    if (!size) {
        error = "IXORAL_POSTER_SIZE must be WIDTHxHEIGHT with sides 1.." +
                std::to_string(kLargestSide) + ", not \"" + text + "\"";
    }
    return size;
}

BackgroundPoster::~BackgroundPoster() {
    // The flag goes up before the join, otherwise the destructor would wait for the full poster.
    cancel_ = true;
    join();
}

void BackgroundPoster::join() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

BackgroundPoster::Started BackgroundPoster::start(const PosterPicture& picture, PosterSize size,
                                                  const std::filesystem::path& directory) {
    Started started;
    if (thread_.joinable() && !finished_) {
        started.error = "still computing " + path_.filename().string();
        return started;
    }
    // A thread that has ended but was never polled is still joinable, and assigning over a
    // joinable std::thread ends the program.
    join();
    // The name the poster is likely to get; it takes the first free one once it is complete.
    path_ = image::firstFreeNumberedName(directory, kPrefix);
    cancel_ = false;
    finished_ = false;
    rowsDone_ = 0;
    rowsTotal_ = size.height;
    error_.clear();
    savedPath_.clear();
    // Picture, size and directory are captured by value, since the caller's may be gone before the
    // thread ends; this is captured as a pointer, which the destructor's join keeps valid.
    thread_ = std::thread([this, picture, size, directory] {
        // Workers of its own: the program's pool serves one render at a time.
        WorkerPool pool;
        PosterRun run;
        run.size = size;
        run.cancel = &cancel_;
        run.progress = [this](int32_t done, int32_t) { rowsDone_ = done; };
        std::string error;
        try {
            platform::FileSystem files;
            const PosterResult result =
                writeNumberedPoster(picture, run, pool, directory, kPrefix, files);
            error = result.error;
            savedPath_ = result.path;
        } catch (const std::exception& failure) {
            error = failure.what();
        }
        error_ = error;
        // Must stay the last store: once poll sees it, it reads error_ and savedPath_.
        finished_ = true;
    });
    started.path = path_;
    return started;
}

BackgroundPoster::Report BackgroundPoster::poll() {
    Report report;
    if (!thread_.joinable()) {
        return report;
    }
    report.path = path_;
    report.rowsTotal = rowsTotal_;
    report.rowsDone = rowsDone_;
    if (!finished_) {
        report.state = Report::State::Running;
        return report;
    }
    // After this join the next poll finds no thread and reports Idle, so an outcome is told once.
    join();
    if (!savedPath_.empty()) {
        path_ = savedPath_;
        report.path = path_;
    }
    report.error = error_;
    report.state = error_.empty() ? Report::State::Saved : Report::State::Failed;
    return report;
}

}  // namespace ixoral::poster
