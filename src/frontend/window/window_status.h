// What the window tells around the program's screens: a message posted for a while (a
// screenshot's result), else what the program is doing where its screen does not say it (the row
// a picture has come to, a wait for Esc, an integer picture finer than fixed point resolves).
// Plain ASCII, so any window manager shows it as it is.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "platform/host/activity.h"

namespace ixoral::window {

class WindowStatus {
  public:
    using Clock = std::chrono::steady_clock;

    static constexpr const char* kName = "Ixoral";
    // How often the row of a picture being computed is told at most.
    static constexpr auto kProgressInterval = std::chrono::milliseconds(250);
    // How long the note on too fine integer steps stays after it was first seen.
    static constexpr auto kNoticeTime = std::chrono::seconds(8);

    // Shows `message` until `now + shownFor`, over whatever the program is doing.
    void post(std::string message, Clock::duration shownFor, Clock::time_point now);

    // When the message posted last gives way, if one is shown.
    std::optional<Clock::time_point> messageEnd() const;

    // Takes note of what the program does, for what is told once (cheap: for every console call,
    // so that a picture done between two frames is not missed).
    void observe(const platform::Activity& activity, Clock::time_point now);

    // The text of the moment (after observing `activity`): empty when there is nothing to tell.
    std::string text(const platform::Activity& activity, Clock::time_point now);

    // What the explorer tells while a finished picture waits (its view and place in the
    // history), shown instead of the progress and the wait; empty elsewhere.
    void showPicture(const std::string& text);

    // Told ahead of everything else while it is not empty (that a flight is being recorded).
    void showRecording(std::string text) { recording_ = std::move(text); }

    // The window's title for a text: "Ixoral", or "Ixoral - text".
    static std::string title(const std::string& text);

  private:
    std::string shown(const platform::Activity& activity, Clock::time_point now);

    std::string recording_;
    std::string message_;
    Clock::time_point messageUntil_{};
    std::string picture_;
    std::string progress_;
    Clock::time_point progressAt_{};
    bool noticed_ = false;  // the note on the steps was posted for the picture being computed
};

}  // namespace ixoral::window
