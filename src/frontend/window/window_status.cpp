/*
 * Builds the status text from parts kept between calls. text() puts the recording note before what
 * shown() returns; shown() observes the activity, takes either the explorer's text or the
 * progress, the wait and the note on steps, and adds the posted message last. Asking for the text
 * also changes state: it renews the progress line and drops a message that has run out.
 */
#include "frontend/window/window_status.h"

#include <utility>
#include <variant>

namespace ixoral::window {

namespace {

constexpr const char* kStepsTooFine = "integer steps too fine: floating point resolves this region";
constexpr const char* kEscapeContinues = "Esc: continue";

}  // namespace

void WindowStatus::post(std::string message, Clock::duration shownFor, Clock::time_point now) {
    message_ = std::move(message);
    messageUntil_ = now + shownFor;
}

std::optional<WindowStatus::Clock::time_point> WindowStatus::messageEnd() const {
    // The end of an expired message is still returned until shown() clears the message.
    if (message_.empty()) {
        return std::nullopt;
    }
    return messageUntil_;
}

void WindowStatus::observe(const platform::Activity& activity, Clock::time_point) {
    const auto* computing = std::get_if<platform::Computing>(&activity);
    if (computing != nullptr) {
        stepsTooFine_ = computing->stepsTooFine;
        return;
    }
    // With the line empty, the next picture tells its row at once instead of waiting out the
    // interval.
    progress_.clear();
    // The note lasts through the wait on the picture, and ends with it.
    if (!std::holds_alternative<platform::EscapeWait>(activity)) {
        stepsTooFine_ = false;
    }
}

std::string WindowStatus::text(const platform::Activity& activity, Clock::time_point now) {
    std::string text = shown(activity, now);
    if (recording_.empty()) {
        return text;
    }
    return text.empty() ? recording_ : recording_ + "  " + text;
}

std::string WindowStatus::shown(const platform::Activity& activity, Clock::time_point now) {
    observe(activity, now);
    const auto* computing = std::get_if<platform::Computing>(&activity);
    std::string text;
    if (!picture_.empty()) {
        text = picture_;
    } else {
        if (computing != nullptr) {
            // A row told at 0 ms stays in the text until 250 ms have passed, however many rows are
            // done meanwhile.
            if (progress_.empty() || now - progressAt_ >= kProgressInterval) {
                progress_ = "computing row " + std::to_string(computing->row) + " of " +
                            std::to_string(computing->rows);
                progressAt_ = now;
            }
            text = progress_;
        } else if (std::holds_alternative<platform::EscapeWait>(activity)) {
            text = kEscapeContinues;
        }
        if (stepsTooFine_) {
            // The std::string is needed: the other operand is a plain char pointer, and two
            // pointers cannot be added.
            text += (text.empty() ? "" : kSeparator) + std::string(kStepsTooFine);
        }
    }
    // At messageUntil_ itself the message is already gone.
    if (!message_.empty() && now < messageUntil_) {
        text += (text.empty() ? "" : kSeparator) + message_;
    } else {
        message_.clear();
    }
    return text;
}

void WindowStatus::showPicture(const std::string& text) {
    picture_ = text;
}

std::string WindowStatus::title(const std::string& text) {
    return text.empty() ? std::string(kName) : std::string(kName) + " - " + text;
}

}  // namespace ixoral::window
