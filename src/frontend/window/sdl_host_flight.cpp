// The window's flight recorder: Shift+F11 starts recording the views the explorer shows (each
// complete picture, at its time) and stops it, saving the flight beside the screenshots; while it
// records, the status starts with how long.
#include <string>

#include "frontend/window/sdl_host.h"

namespace ixoral::window {

namespace {

using std::chrono::milliseconds;

constexpr auto kSavedTitleTime = milliseconds(4000);
constexpr auto kFailedTitleTime = milliseconds(8000);

}  // namespace

void SdlHost::recordKey() {
    const Clock::time_point now = Clock::now();
    if (recorder_.recording()) {
        status_.showRecording("");
        platform::FileSystem files;
        const movie::SavedFlight saved =
            movie::saveNumberedFlight(recorder_.stop(now), ".", "ixoral-flight-", files);
        postStatus(saved.error.empty() ? "saved " + saved.path.filename().string()
                                       : "flight not saved: " + saved.error,
                   saved.error.empty() ? kSavedTitleTime : kFailedTitleTime);
        return;
    }
    const poster::PictureOrRefusal picture =
        posterSource_ ? posterSource_() : poster::PictureOrRefusal{};
    if (!picture.picture) {
        postStatus("no flight: " + picture.refusal, kFailedTitleTime);
        return;
    }
    recorder_.start(*picture.picture, now);
    recordStatusAt_ = {};
    recordStatus(now);
}

void SdlHost::recordStatus(Clock::time_point now) {
    if (!recorder_.recording() || now - recordStatusAt_ < kRecordStatusInterval) {
        return;
    }
    recordStatusAt_ = now;
    const auto seconds = static_cast<long>(recorder_.seconds(now));
    status_.showRecording("REC " + std::to_string(seconds / 60) + ":" +
                          (seconds % 60 < 10 ? "0" : "") + std::to_string(seconds % 60) +
                          " (Shift+F11 stops)");
    mustRedraw_ = true;
}

}  // namespace ixoral::window
