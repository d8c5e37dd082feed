// The window's status: the title, and where no title is drawn (or in full screen) the bar at the
// foot of the picture for a few seconds after the status changed.
#include <algorithm>
#include <span>
#include <string_view>

#include "frontend/window/sdl_host.h"
#include "platform/machine/machine.h"

namespace ixoral::window {

namespace {

// How long the status bar shows a status after it changed.
constexpr auto kBarTime = std::chrono::milliseconds(3000);

}  // namespace

void SdlHost::postStatus(std::string message, Clock::duration shownFor) {
    status_.post(std::move(message), shownFor, Clock::now());
    lastPresent_ = {};  // told at the next pump
}

bool SdlHost::titleDrawn() const {
    int top = 0;
    return SDL_GetWindowBordersSize(window_.get(), &top, nullptr, nullptr, nullptr) == 0 && top > 0;
}

std::optional<SdlHost::Clock::time_point> SdlHost::statusChange() const {
    std::optional<Clock::time_point> change = status_.messageEnd();
    if (barShown_) {
        const Clock::time_point barEnd = statusSince_ + kBarTime;
        change = change ? std::min(*change, barEnd) : barEnd;
    }
    if (recorder_.recording()) {
        const Clock::time_point tick = recordStatusAt_ + kRecordStatusInterval;
        change = change ? std::min(*change, tick) : tick;
    }
    return change;
}

bool SdlHost::updateStatus(const platform::Machine& machine, Clock::time_point now) {
    const std::string text = status_.text(machine.activity(), now);
    if (text != statusText_) {
        statusText_ = text;
        statusSince_ = now;
    }
    const std::string title = WindowStatus::title(statusText_);
    if (title != title_) {
        title_ = title;
        SDL_SetWindowTitle(window_.get(), title_.c_str());
    }
    const bool bar =
        !statusText_.empty() && now - statusSince_ < kBarTime && (fullScreen_ || !titleDrawn());
    const bool changed = bar != barShown_ || (bar && statusSince_ == now);
    barShown_ = bar;
    return changed;
}

void SdlHost::drawPanel(const platform::RgbImage& panel, const Area& within, bool atFoot) {
    panelTexture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB24,
                                          SDL_TEXTUREACCESS_STATIC, panel.width, panel.height));
    if (!panelTexture_ || panel.width <= 0 || panel.height <= 0) {
        return;
    }
    SDL_UpdateTexture(panelTexture_.get(), nullptr, panel.pixels.data(), panel.width * 3);
    // The panel as large as fits (at most twice the font's size), or as the 640 x 480 picture
    // would show it at the foot.
    double scale = std::min(static_cast<double>(within.width) / panel.width,
                            static_cast<double>(within.height) / panel.height);
    if (atFoot) {
        scale =
            std::min(scale, static_cast<double>(within.height) / (platform::kFrameWidth * 3 / 4));
    }
    scale = std::min(scale, 2.0);
    const int width = static_cast<int>(panel.width * scale);
    const int height = static_cast<int>(panel.height * scale);
    const SDL_Rect place{
        within.x + (atFoot ? 0 : (within.width - width) / 2),
        within.y + (atFoot ? within.height - height : (within.height - height) / 2), width, height};
    SDL_RenderCopy(renderer_.get(), panelTexture_.get(), nullptr, &place);
}

}  // namespace ixoral::window
