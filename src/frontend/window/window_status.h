// What the window tells around the program's screens: what the program is doing where its screen
// does not say it (the row a picture has come to, a wait for Esc, or the explorer's view of the
// picture shown), and beside it the notes of the moment: a message posted for a while (a
// screenshot's result, a poster's progress) and, for as long as a picture finer than fixed point
// resolves is computed or waits for Esc, the note on its integer steps. Plain ASCII, so any window
// manager shows it as it is.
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
    // What stands between the parts of the text.
    static constexpr const char* kSeparator = "  | ";

    // Shows `message` until `now + shownFor`, beside whatever the program is doing.
    void post(std::string message, Clock::duration shownFor, Clock::time_point now);

    // When the message posted last gives way, if one is shown.
    std::optional<Clock::time_point> messageEnd() const;

    // Takes note of what the program does, for what is told once (cheap: for every console call,
    // so that a picture done between two frames is not missed).
    void observe(const platform::Activity& activity, Clock::time_point now);

    // The text of the moment (after observing `activity`): empty when there is nothing to tell.
    std::string text(const platform::Activity& activity, Clock::time_point now);

    // What the explorer tells while a finished picture waits (its view, its place in the
    // history and its own notes), shown instead of the progress, the wait and the note on the
    // steps; empty elsewhere.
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
    // The picture computed, or waiting for Esc after it, has integer steps too fine.
    bool stepsTooFine_ = false;
};

}  // namespace ixoral::window
