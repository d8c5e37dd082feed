/*
 * Collects keys while the user explores and then writes them out as a numbered text file. A
 * recording is under way exactly while start_ holds a time: start() sets it with the first key,
 * shown() appends to that, and stop() moves the keys out and clears both. Each key comes from
 * keyOfPicture, and key times strictly rise, which viewAt needs when it divides by the gap between
 * two keys.
 */
#include "frontend/movie/flight_recorder.h"

#include <algorithm>

#include "frontend/image/image_output.h"
#include "frontend/movie/flight_picture.h"
#include "platform/files/output_file.h"
#include "platform/host/events.h"

namespace ixoral::movie {

namespace {

constexpr std::string_view kExtension = ".flight";
// The least time between two keys.
constexpr double kLeastStep = 0.001;

}  // namespace

double FlightRecorder::seconds(Clock::time_point now) const {
    return start_ ? std::chrono::duration<double>(now - *start_).count() : 0.0;
}

void FlightRecorder::start(const poster::PosterPicture& picture, Clock::time_point now) {
    start_ = now;
    flight_.keys = {keyOfPicture(picture, 0.0)};
}

void FlightRecorder::shown(const poster::PosterPicture& picture, Clock::time_point now) {
    // The test of start_ comes first because an idle recorder has no front key to compare with.
    if (!start_ || picture.fractalType != storedCode(flight_.keys.front().kind)) {
        return;
    }
    FlightKey key = keyOfPicture(picture, seconds(now));
    // Pictures shown within a millisecond of each other (a step back at once after a zoom) each
    // keep their key, a millisecond apart.
    key.seconds = std::max(key.seconds, flight_.keys.back().seconds + kLeastStep);
    flight_.keys.push_back(std::move(key));
}

Flight FlightRecorder::stop(Clock::time_point now) {
    Flight flight = std::move(flight_);
    // Must be read before start_ is reset below, since seconds() gives 0 without a start. A
    // recording must be under way here, as the last key is copied next.
    const double end = seconds(now);
    // The last view is held to the stop.
    FlightKey held = flight.keys.back();
    held.seconds = std::max(end, held.seconds + kLeastStep);
    flight.keys.push_back(std::move(held));
    start_.reset();
    flight_ = {};
    return flight;
}

SavedFlight saveNumberedFlight(const Flight& flight, const std::filesystem::path& directory,
                               const std::string& prefix, platform::FileSystem& files) {
    SavedFlight saved;
    const std::string text = formatFlight(flight);
    // Used to open the file and to word the errors; the path reported is the one commitNumbered
    // returns.
    const std::string name =
        image::firstFreeNumberedName(directory, prefix, std::string(kExtension)).string();
    try {
        platform::OutputFile out(files);
        if (!out.openNew(name)) {
            saved.error = image::outputError(name, files);
            return saved;
        }
        if (out.file().write(text.data(), text.size()) != text.size()) {
            saved.error = image::outputError(name, files);
            return saved;
        }
        const image::NumberedFile named =
            image::commitNumbered(out, files, directory, prefix, std::string(kExtension));
        saved.path = named.path;
        saved.error = named.error;
    } catch (const platform::DeviceErrorEvent& event) {
        saved.error = image::deviceError(name, event.error);
    }
    return saved;
}

}  // namespace ixoral::movie
