// A flight recorded while the user explores: the picture on the screen when the recording starts
// at 0 seconds, then each new view shown at its time (every picture of a live zoom or move, a
// wheel notch, a box, a step through the history; pictures shown at once a millisecond apart),
// and the last one again at the stop. Views of another kind than the first are left out: a
// flight keeps one kind.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "frontend/movie/flight.h"
#include "frontend/poster/poster_picture.h"
#include "platform/files/file_system.h"

namespace ixoral::movie {

class FlightRecorder {
  public:
    using Clock = std::chrono::steady_clock;

    bool recording() const { return start_.has_value(); }
    void start(const poster::PosterPicture& picture, Clock::time_point now);
    void shown(const poster::PosterPicture& picture, Clock::time_point now);
    // The flight recorded, of two keys at least (the last view held to the stop), and the
    // recorder idle again.
    Flight stop(Clock::time_point now);
    double seconds(Clock::time_point now) const;

  private:
    std::optional<Clock::time_point> start_;
    Flight flight_;
};

struct SavedFlight {
    std::filesystem::path path;  // the name it got, or empty
    std::string error;
};
// The flight as the first free `prefix`NNNN.flight of `directory`, complete before it has it.
SavedFlight saveNumberedFlight(const Flight& flight, const std::filesystem::path& directory,
                               const std::string& prefix, platform::FileSystem& files);

}  // namespace ixoral::movie
