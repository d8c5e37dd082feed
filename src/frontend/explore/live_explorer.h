// The explorer of the window: on a finished picture the mouse zooms and moves it and every new
// view is computed at once by the program's own renderers, as the zoom box would have it with the
// same answers to the dialogs (the numeric type, the limit, the colouring and the boundaries of
// the moment) but keeping the palette; and the pictures seen are kept in a history to go back
// and forth in. During a live zoom or move the display shows complete pictures only: the last
// one stays up while the next is computed, and the zoom keeps its pace: twice as deep each second.
// Everything runs on the program's thread: the host hands the mouse in from its console calls,
// and the program's wait calls step, where the pictures are computed.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "engine/render_loop.h"
#include "frontend/explore/explore_host.h"
#include "frontend/explore/mouse_gestures.h"
#include "frontend/explore/picture_history.h"
#include "model/fractal_state.h"
#include "platform/host/activity.h"
#include "program/app.h"
#include "program/picture_explorer.h"

namespace ixoral::platform {
class Keyboard;
}

namespace ixoral::explore {

class LiveExplorer final : public PictureExplorer {
  public:
    using Clock = ExploreHost::Clock;

    // The most frames a second of a live zoom or move: the display's.
    static constexpr auto kFrameInterval = std::chrono::microseconds(16'667);
    // How often the view in the status changes at most while the picture moves.
    static constexpr auto kStatusInterval = std::chrono::milliseconds(200);

    explicit LiveExplorer(ExploreHost& host) : host_(host) {}

    // PictureExplorer
    void beginWait(App& app, PictureArrival arrival) override;
    void endWait(App& app) override;
    ExploreStep step(App& app) override;
    void displayMenuShown(bool shown, int16_t redisplayItem) override;

    // What the host hands in. True when the explorer takes the input: at a picture wait the
    // pointer, the wheel and every button but the right one (which stays Esc).
    bool mouse(const MouseInput& input);
    // A key was pressed: true when it stops a continuous zoom, and is then to go no further.
    bool keyPressed();
    // Back (-1) or forward (+1) in the history: true when taken. At a picture wait the picture
    // changes; in the DISPLAY menu its redisplay item is chosen with the keys (fed here when
    // none are queued) and the picture of the history shown there.
    bool historyKey(int direction, const platform::Activity& activity,
                    platform::Keyboard& keyboard);

    bool atPicture() const { return waiting_; }
    bool zooming() const { return gestures_.zooming(); }
    // The box of a left drag while it is dragged.
    std::optional<Box> rubberBand() const;
    // What the status tells at a picture wait: "Esc: continue", the view and the place in the
    // history; empty elsewhere.
    const std::string& status() const { return status_; }
    const PictureHistory& history() const { return history_; }

  private:
    // The view a live zoom or move is at.
    struct Live {
        bool active = false;
        bool rendered = false;  // a picture of it was finished and not yet recorded
        int x = 0;
        int y = 0;
        bool out = false;
        Clock::time_point last{};  // when the view shown was worked out
        Clock::time_point next{};  // the next frame's time
    };
    struct Pan {
        bool active = false;
        bool ending = false;
        bool rendered = false;
        FractalState origin;  // the picture the move started from
        int dx = 0;
        int dy = 0;
        int shownDx = 0;
        int shownDy = 0;
        Clock::time_point next{};
    };

    // Why the picture on the screen is not zoomed, or nothing.
    std::optional<std::string> refusal(const App& app) const;
    // Computes `region` as the new view; refused views leave the picture as it is (Finished).
    RenderResult computeView(App& app, const Region& region);
    ExploreStep zoomOnce(App& app, const Region& region);
    ExploreStep liveZoom(App& app, Clock::time_point now);
    ExploreStep livePan(App& app, Clock::time_point now);
    void startPan(const App& app, const Intent& intent);
    void showHistory(App& app, int direction);
    void record(App& app);
    void updateStatus(const App& app, bool moving);
    void notice(const std::string& text);

    ExploreHost& host_;
    PictureHistory history_;
    MouseGestures gestures_;
    std::deque<Intent> intents_;
    bool waiting_ = false;
    bool rendering_ = false;  // a new view is being computed
    // The picture on the screen is the history's entry at its place.
    bool onEntry_ = false;
    double aspect_ = 1.0;
    Live zoom_;
    Pan pan_;
    // The DISPLAY menu's redisplay item while the menu is up, else -1; the history step that
    // its redisplay is to show.
    int16_t menuItem_ = -1;
    int pendingHistory_ = 0;
    std::string status_;
    Clock::time_point statusAt_{};
    std::string lastNotice_;
};

}  // namespace ixoral::explore
