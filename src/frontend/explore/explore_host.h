// What the explorer needs of whatever shows the machine: the time, a sleep that an event ends
// early, the display held on the last complete picture while the next is computed, and a place
// for short notes to the user.
#pragma once

#include <chrono>
#include <string>

namespace ixoral::platform {
class Machine;
}

namespace ixoral::explore {

class ExploreHost {
  public:
    using Clock = std::chrono::steady_clock;

    virtual Clock::time_point now() = 0;
    // Sleeps until `until`, or until an event may have arrived (the next console call takes it).
    virtual void waitUntil(Clock::time_point until) = 0;
    // From now on the display keeps showing what it shows, while display memory changes.
    virtual void holdFrames() = 0;
    // Display memory holds a complete picture: it is shown at once, and the display follows
    // display memory again.
    virtual void showFrame(const platform::Machine& machine) = 0;
    // The display follows display memory again, from its next frame.
    virtual void releaseFrames() = 0;
    // A short note, such as why a picture is not zoomed.
    virtual void notice(const std::string& text) = 0;

  protected:
    ~ExploreHost() = default;
};

}  // namespace ixoral::explore
