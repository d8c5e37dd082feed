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
    if (message_.empty()) {
        return std::nullopt;
    }
    return messageUntil_;
}

void WindowStatus::observe(const platform::Activity& activity, Clock::time_point now) {
    const auto* computing = std::get_if<platform::Computing>(&activity);
    if (computing == nullptr) {
        noticed_ = false;
        progress_.clear();
    } else if (computing->stepsTooFine && !noticed_) {
        noticed_ = true;
        post(kStepsTooFine, kNoticeTime, now);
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
    if (!message_.empty() && now < messageUntil_) {
        return message_;
    }
    message_.clear();
    if (!picture_.empty()) {
        return picture_;
    }
    if (computing != nullptr) {
        if (progress_.empty() || now - progressAt_ >= kProgressInterval) {
            progress_ = "computing row " + std::to_string(computing->row) + " of " +
                        std::to_string(computing->rows);
            progressAt_ = now;
        }
        return progress_;
    }
    if (std::holds_alternative<platform::EscapeWait>(activity)) {
        return kEscapeContinues;
    }
    return {};
}

void WindowStatus::showPicture(const std::string& text) {
    picture_ = text;
}

std::string WindowStatus::title(const std::string& text) {
    return text.empty() ? std::string(kName) : std::string(kName) + " - " + text;
}

}  // namespace ixoral::window
