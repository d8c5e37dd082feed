// The bell as a short tone: an 800 Hz square wave of 150 ms with soft ends. The audio device is
// open only while a tone plays (and a little after): an open device's thread would wake every few
// milliseconds, and the sound server with it. Without an audio device the bell is mute.
#pragma once

#include <SDL.h>

#include <chrono>

namespace ixoral::window {

class BellTone {
  public:
    using Clock = std::chrono::steady_clock;

    BellTone() = default;
    ~BellTone();
    BellTone(const BellTone&) = delete;
    BellTone& operator=(const BellTone&) = delete;

    // Queues a tone; bells beyond a second of queued tone are dropped.
    void ring();
    // Closes the device once its tones have played out.
    void closeWhenQuiet(Clock::time_point now);

  private:
    bool open();

    SDL_AudioDeviceID id_ = 0;
    int rate_ = 0;
    bool unavailable_ = false;     // it could not be opened: the bell is mute
    Clock::time_point quietAt_{};  // when the tones queued have played out
};

}  // namespace ixoral::window
