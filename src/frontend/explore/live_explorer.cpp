#include "frontend/explore/live_explorer.h"

#include <cmath>
#include <cstdlib>

#include "dialogs/dialog_answers.h"
#include "frontend/explore/recorded_picture.h"
#include "frontend/explore/view_region.h"
#include "platform/keyboard/keyboard.h"
#include "render/render_picture.h"

namespace ixoral::explore {

void LiveExplorer::beginWait(App& app, PictureArrival arrival) {
    waiting_ = true;
    intents_.clear();
    gestures_.reset();
    zoom_ = {};
    pan_ = {};
    lastNotice_.clear();
    if (arrival == PictureArrival::Arrived) {
        record(app);
    } else {
        // Shown again: the picture may have been changed since (recoloured, mirrored, framed).
        const HistoryEntry* entry = history_.current();
        onEntry_ = entry != nullptr && entry->screenFile == recordPicture(app).screenFile;
        if (pendingHistory_ != 0) {
            Intent history(Intent::Kind::History);
            history.notches = pendingHistory_;
            intents_.push_back(history);
        }
    }
    pendingHistory_ = 0;
    aspect_ = boxAspect(app.state);
    updateStatus(app, false);
}

void LiveExplorer::endWait(App& app) {
    // A move under way when Esc is read has left its last picture on the screen (a break in the
    // middle of a picture leaves no finished one).
    if (!rendering_ && (pan_.rendered || zoom_.rendered)) {
        record(app);
    }
    waiting_ = false;
    rendering_ = false;
    intents_.clear();
    gestures_.reset();
    zoom_ = {};
    pan_ = {};
    status_.clear();
    host_.releaseFrames();
}

void LiveExplorer::displayMenuShown(bool shown, int16_t redisplayItem) {
    menuItem_ = shown ? redisplayItem : int16_t{-1};
    if (shown) {
        pendingHistory_ = 0;
    }
}

bool LiveExplorer::mouse(const MouseInput& input) {
    const bool button =
        input.kind == MouseInput::Kind::Press || input.kind == MouseInput::Kind::Release;
    if (!waiting_ || (button && input.button == Button::Right)) {
        return false;
    }
    if (input.kind == MouseInput::Kind::Press || input.kind == MouseInput::Kind::Wheel) {
        lastNotice_.clear();  // a new gesture is told why it is refused again
    }
    gestures_.input(input, host_.now(), aspect_, intents_);
    return true;
}

bool LiveExplorer::keyPressed() {
    if (!waiting_ || !gestures_.zooming()) {
        return false;
    }
    gestures_.stopZoom(intents_);
    return true;
}

bool LiveExplorer::historyKey(int direction, const platform::Activity& activity,
                              platform::Keyboard& keyboard) {
    Intent history(Intent::Kind::History);
    history.notches = direction < 0 ? -1 : 1;
    if (waiting_) {
        intents_.push_back(history);
        return true;
    }
    const auto* menu = std::get_if<platform::MenuWait>(&activity);
    if (menuItem_ < 0 || menu == nullptr || menu->count <= 0) {
        return false;
    }
    if (history_.size() == 0 || !keyboard.empty()) {
        return true;
    }
    // The highlight the shorter way round to the redisplay item, then Enter.
    const int count = menu->count;
    const int forward = ((menuItem_ - menu->selected) % count + count) % count;
    const bool down = forward <= count - forward;
    for (int i = 0; i < (down ? forward : count - forward); ++i) {
        keyboard.pushExtended(down ? platform::scan::kDown : platform::scan::kUp);
    }
    keyboard.pushByte(platform::kEnter);
    pendingHistory_ = history.notches;
    return true;
}

std::optional<Box> LiveExplorer::rubberBand() const {
    return waiting_ ? gestures_.rubberBand() : std::nullopt;
}

std::optional<std::string> LiveExplorer::refusal(const App& app) const {
    const FractalState& state = app.state;
    if (state.fractalType == kind::kMirrored) {
        return "a mirrored picture is not zoomed";
    }
    if (!isComputedKind(state.fractalType)) {
        return "a picture of this kind is only shown, never computed";
    }
    if (state.resumeRow != 0) {
        return "an interrupted picture is not zoomed: Complete graphics screen finishes it";
    }
    return std::nullopt;
}

void LiveExplorer::notice(const std::string& text) {
    // Once for a gesture, not for every frame it would have made.
    if (text != lastNotice_) {
        lastNotice_ = text;
        host_.notice(text);
    }
}

RenderResult LiveExplorer::computeView(App& app, const Region& region) {
    if (const auto refused = regionRefusal(region)) {
        notice(*refused);
        return RenderResult::NotComputed;
    }
    FractalState& state = app.state;
    RunSettings& settings = app.settings;
    const int16_t kind = state.fractalType;
    // What the zoom box leaves, then the dialogs with the answers of the moment (the numeric
    // type and the limit as they are, the answer of the picture's colouring where its kind is
    // asked one, its boundaries as they are), then
    // the new picture as the DISPLAY menu starts it, but for the palette, which stays.
    setRegion(state, region);
    if (const std::optional<ColorChoice> answer = colorChoiceOf(settings.colorFn, kind)) {
        applyColorChoice(settings, state, *answer);
    }
    state.resumeRow = 0;
    state.customRegion = 1;
    chooseNewPictureRoutines(settings, kind);
    host_.holdFrames();
    rendering_ = true;
    const RenderResult result = renderPicture(app.renderContext, kind);
    rendering_ = false;
    if (result == RenderResult::Finished) {
        host_.showFrame(app.machine);
        onEntry_ = false;
    } else {
        host_.releaseFrames();
    }
    aspect_ = boxAspect(state);
    return result;
}

ExploreStep LiveExplorer::zoomOnce(App& app, const Region& region) {
    const RenderResult result = computeView(app, region);
    if (result == RenderResult::Interrupted) {
        return ExploreStep::Interrupted;
    }
    if (result == RenderResult::Finished) {
        record(app);
    }
    updateStatus(app, false);
    return ExploreStep::Busy;
}

void LiveExplorer::record(App& app) {
    history_.add(recordPicture(app));
    onEntry_ = true;
    zoom_.rendered = false;
    pan_.rendered = false;
}

void LiveExplorer::showHistory(App& app, int direction) {
    const HistoryEntry* entry = nullptr;
    if (direction < 0 && !onEntry_) {
        // The picture shown has changed since it entered the history: back is that entry.
        entry = history_.current();
    } else {
        entry = history_.step(direction);
    }
    if (entry == nullptr) {
        host_.notice(direction < 0 ? "no earlier picture" : "no later picture");
        return;
    }
    host_.holdFrames();
    if (showRecordedPicture(app, *entry)) {
        onEntry_ = true;
        host_.showFrame(app.machine);
    } else {
        host_.releaseFrames();
    }
    aspect_ = boxAspect(app.state);
    lastNotice_.clear();
    updateStatus(app, false);
}

void LiveExplorer::startPan(const App& app, const Intent& intent) {
    if (!pan_.active) {
        if (const auto refused = refusal(app)) {
            notice(*refused);
            return;
        }
        pan_.active = true;
        pan_.origin = app.state;
    }
    pan_.dx = intent.x;
    pan_.dy = intent.y;
}

ExploreStep LiveExplorer::liveZoom(App& app, Clock::time_point now) {
    if (now < zoom_.next) {
        host_.waitUntil(zoom_.next);
        return ExploreStep::Busy;
    }
    // Twice as deep a second, however long the last picture took.
    const double seconds = std::chrono::duration<double>(now - zoom_.last).count();
    const double factor = std::exp2(zoom_.out ? -seconds : seconds);
    zoom_.last = now;
    zoom_.next = now + kFrameInterval;
    const RenderResult result = computeView(app, zoomedRegion(app.state, zoom_.x, zoom_.y, factor));
    if (result == RenderResult::Interrupted) {
        zoom_ = {};
        return ExploreStep::Interrupted;
    }
    if (result == RenderResult::Finished) {
        zoom_.rendered = true;
    } else {
        gestures_.stopZoom(intents_);
    }
    updateStatus(app, true);
    return ExploreStep::Busy;
}

ExploreStep LiveExplorer::livePan(App& app, Clock::time_point now) {
    if (pan_.dx != pan_.shownDx || pan_.dy != pan_.shownDy) {
        if (now < pan_.next) {
            host_.waitUntil(pan_.next);
            return ExploreStep::Busy;
        }
        pan_.next = now + kFrameInterval;
        pan_.shownDx = pan_.dx;
        pan_.shownDy = pan_.dy;
        const RenderResult result = computeView(app, pannedRegion(pan_.origin, pan_.dx, pan_.dy));
        if (result == RenderResult::Interrupted) {
            pan_ = {};
            return ExploreStep::Interrupted;
        }
        pan_.rendered = pan_.rendered || result == RenderResult::Finished;
        updateStatus(app, true);
        return ExploreStep::Busy;
    }
    if (pan_.ending) {
        const bool rendered = pan_.rendered;
        pan_ = {};
        if (rendered) {
            record(app);
        }
        updateStatus(app, false);
    }
    return ExploreStep::Idle;
}

ExploreStep LiveExplorer::step(App& app) {
    gestures_.tick(host_.now(), intents_);
    while (!intents_.empty()) {
        Intent intent = intents_.front();
        intents_.pop_front();
        switch (intent.kind) {
            case Intent::Kind::Wheel: {
                if (const auto refused = refusal(app)) {
                    notice(*refused);
                    break;
                }
                // One picture a notch, each in the history.
                const int notch = intent.notches > 0 ? 1 : -1;
                if (intent.notches != notch) {
                    Intent rest = intent;
                    rest.notches -= notch;
                    intents_.push_front(rest);
                }
                return zoomOnce(app,
                                zoomedRegion(app.state, intent.x, intent.y, notch > 0 ? 2.0 : 0.5));
            }
            case Intent::Kind::Box:
                if (const auto refused = refusal(app)) {
                    notice(*refused);
                    break;
                }
                return zoomOnce(
                    app, boxRegion(app.state, intent.box.x, intent.box.y, intent.box.height));
            case Intent::Kind::Pan:
                startPan(app, intent);
                break;
            case Intent::Kind::PanEnd:
                pan_.ending = pan_.active;
                break;
            case Intent::Kind::ZoomStart:
                if (const auto refused = refusal(app)) {
                    notice(*refused);
                    break;
                }
                zoom_ = {};
                zoom_.active = true;
                zoom_.x = intent.x;
                zoom_.y = intent.y;
                zoom_.out = intent.out;
                zoom_.last = host_.now();
                zoom_.next = zoom_.last + kFrameInterval;
                break;
            case Intent::Kind::ZoomSteer:
                zoom_.x = intent.x;
                zoom_.y = intent.y;
                break;
            case Intent::Kind::ZoomEnd:
                if (zoom_.active) {
                    const bool rendered = zoom_.rendered;
                    zoom_ = {};
                    if (rendered) {
                        record(app);
                    }
                    updateStatus(app, false);
                }
                break;
            case Intent::Kind::History:
                showHistory(app, intent.notches);
                return ExploreStep::Busy;
        }
    }
    const Clock::time_point now = host_.now();
    if (zoom_.active) {
        return liveZoom(app, now);
    }
    if (pan_.active) {
        const ExploreStep panned = livePan(app, now);
        if (panned != ExploreStep::Idle) {
            return panned;
        }
    }
    if (const auto deadline = gestures_.deadline()) {
        host_.waitUntil(*deadline);
        return ExploreStep::Busy;
    }
    return ExploreStep::Idle;
}

void LiveExplorer::updateStatus(const App& app, bool moving) {
    const Clock::time_point now = host_.now();
    if (moving && now - statusAt_ < kStatusInterval) {
        return;
    }
    statusAt_ = now;
    std::string text = "Esc: continue";
    if (!refusal(app)) {
        text += "  " + describeView(app.state);
    }
    if (history_.size() > 0) {
        text += onEntry_ ? "  " + std::to_string(history_.place()) + " of " +
                               std::to_string(history_.size())
                         : "  " + std::to_string(history_.size()) + " in the history";
    }
    status_ = text;
}

}  // namespace ixoral::explore
