// The explorer of the window: on a finished picture the mouse zooms and moves it and every new
// view is computed at once by the program's own renderers, as the zoom box would have it with the
// same answers to the dialogs (the numeric type, the limit, the colouring and the boundaries of
// the moment) but keeping the palette; and the pictures seen are kept in a history to go back
// and forth in. During a live zoom or move the display shows complete pictures only: the last
// one stays up while the next is computed, and a held zoom keeps its pace: twice as deep each
// second. Gestures never queue pictures: what the mouse asks while a view is computed goes into
// the one view wanted next, and a view no longer wanted is abandoned after the row it is at; a
// quick burst of notches is one entry of the history. Everything runs on the program's thread:
// the host hands the mouse in from its console calls (also those a render makes), and the
// program's wait calls step, where the pictures are computed.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "deep/deep_render.h"
#include "deep/exact.h"
#include "engine/render_loop.h"
#include "frontend/explore/explore_host.h"
#include "frontend/explore/mouse_gestures.h"
#include "frontend/explore/picture_history.h"
#include "frontend/explore/view_arithmetic.h"
#include "model/deep_view.h"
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
    // Notches of the wheel this close after one another are one burst: one entry of the
    // history, where the burst ended.
    static constexpr auto kBurstGap = std::chrono::milliseconds(1000);
    // The limits the keys give, and the highest the automatic limit goes to by itself.
    static constexpr int64_t kLowestLimit = 16;
    static constexpr int64_t kHighestLimit = deep::kMostIterations;
    static constexpr int64_t kHighestAutomaticLimit = 1'000'000;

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

    // The limit of the picture at a wait doubled (+1) or halved (-1) and the picture computed
    // again; the automatic limit of deep views switched on or off. True when taken (at a
    // picture wait).
    bool limitKey(int direction);
    bool automaticLimitKey();
    // The view of the picture at a wait as text (exact_view.h), or nothing elsewhere.
    std::optional<std::string> copyView() const;
    // Goes to the view a text gives, as a box would; a text that gives none is said in the
    // status and changes nothing. True when taken (at a picture wait).
    bool pasteView(std::string_view text);

    bool atPicture() const { return waiting_; }
    // Something was handed in that step has to carry out: the wait must not sleep.
    bool due() const {
        return waiting_ && (!intents_.empty() || pendingLimit_ != 0 || target_.has_value());
    }

    bool zooming() const { return gestures_.zooming(); }
    // Where the last complete picture lies in the view a live zoom or move has come to while the
    // next picture is computed: its pixel (x, y) at (left + x scale, top + y scale) of the
    // screen's 640 x 350. The window shows it so until the next complete picture replaces it.
    struct Motion {
        double left = 0.0;
        double top = 0.0;
        double scale = 1.0;
    };
    std::optional<Motion> motion(Clock::time_point now) const;
    // The complete pictures a second of the live zoom or move under way, over the last
    // kFrameRateSpan; none with fewer than two.
    std::optional<double> exactFrameRate() const;
    static constexpr auto kFrameRateSpan = std::chrono::seconds(2);

    // The box of a left drag while it is dragged.
    std::optional<Box> rubberBand() const;
    // What the status tells at a picture wait: "Esc: continue", the view of the picture shown
    // and its place in the history, then the notes on it (why it is not zoomed further, fixed
    // point too coarse for it, the colouring chosen for it); empty elsewhere.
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
        // When the view of the last complete picture was worked out (while the next is
        // computed, `last` is the next one's).
        Clock::time_point shownAt{};
    };

    struct Pan {
        bool active = false;
        bool ending = false;
        bool rendered = false;
        FractalState origin;  // the picture the move started from
        std::optional<DeepView> originExact;
        int dx = 0;
        int dy = 0;
        // The move of the picture computed last (shown, or abandoned: none), and of the last
        // complete one.
        std::optional<std::pair<int, int>> computed;
        std::pair<int, int> shown{};

        Clock::time_point next{};
    };
    // How a computation ended: as the render ends, or abandoned for a view wanted more.
    enum class Outcome : uint8_t { NotComputed, Finished, Interrupted, Abandoned };

    // Why the picture shown is not zoomed, or nothing.
    std::optional<std::string> refusal() const;
    // Computes `region` (or the exact view, when there is one) as the new view, in the arithmetic
    // that resolves it; refused views leave the picture as it is.
    Outcome computeView(App& app, const Region& region,
                        const std::optional<DeepView>& exact = std::nullopt);
    // The arithmetic, the record and the settings of the new view in app, with its exact view
    // when it is computed deep.
    void chooseArithmetic(App& app, std::optional<DeepView> exact);
    // The view `factor` times as deep about (x, y) of the view, exactly once the doubles no
    // longer resolve it. Why not, or nothing.
    std::optional<std::string> zoomView(FractalState& view, std::optional<DeepView>& exact, int x,
                                        int y, double factor) const;

    // The view wanted next, computed; recorded when finished.
    ExploreStep computeTarget(App& app);
    // Each intent taken in turn: what it asks is noted (the view wanted next, the move, the
    // zoom), or carried out at once (the history), which ends the step with its result.
    std::optional<ExploreStep> take(App& app, const intent::Notches& notches);
    std::optional<ExploreStep> take(App& app, const intent::BoxZoom& zoom);
    std::optional<ExploreStep> take(App& app, const intent::Pan& pan);
    std::optional<ExploreStep> take(App& app, const intent::PanEnd& end);
    std::optional<ExploreStep> take(App& app, const intent::ZoomStart& start);
    std::optional<ExploreStep> take(App& app, const intent::ZoomSteer& steer);
    std::optional<ExploreStep> take(App& app, const intent::ZoomEnd& end);
    std::optional<ExploreStep> take(App& app, const intent::HistoryStep& step);
    ExploreStep liveZoom(App& app, Clock::time_point now);
    ExploreStep livePan(App& app, Clock::time_point now);
    // At the end of a live zoom: the view it had come to when its last complete picture was
    // worked out long enough ago, as the next view wanted. True when there is one.
    bool stopZoomWhereShown(App& app);
    void startPan(const Intent& intent);

    void showHistory(App& app, int direction);
    void record(App& app);
    // renderPicture of the record's kind; `abandoned` tells whether it ended for a view wanted
    // more.
    RenderResult render(App& app, bool& abandoned);
    // Computes the picture on the display again after an abandoned view that nothing replaced.
    void restoreShown(App& app);
    // Whether an intent handed in while a view is computed makes that view unwanted.
    bool supersedes(const Intent& next) const;
    // The limit of a deep view raised while it cuts off the edge of the set (auto_limit.h), as a
    // small picture of the view tells, up to kHighestAutomaticLimit.
    int64_t automaticLimit(App& app, DeepView view);
    // A limit key's new picture: the one shown with the new limit.
    void changeLimit();

    void mapColoring(App& app);
    void updateStatus();
    void notice(const std::string& text);

    ExploreHost& host_;
    PictureHistory history_;
    MouseGestures gestures_;
    std::deque<Intent> intents_;
    bool waiting_ = false;
    bool rendering_ = false;  // a new view is being computed
    bool abandoned_ = false;  // and it is no longer wanted
    // The picture on the display (the last complete one) and its run settings.
    FractalState shown_;
    RunSettings shownSettings_;
    std::optional<DeepView> shownExact_;  // when it was computed deep
    // The arithmetic of the picture the exploration set out from: no view is computed coarser.
    Arithmetic base_ = Arithmetic::Integer;
    // Display memory and the record hold an abandoned view, not the picture on the display.
    bool partial_ = false;
    // The picture on the display is the history's entry at its place.
    bool onEntry_ = false;
    double aspect_ = 1.0;
    // The view the wheel or a box asks for next: its record with the region and steps.
    std::optional<FractalState> target_;
    std::optional<DeepView> targetExact_;
    bool targetOfWheel_ = false;
    // The entry at the place is the picture of a burst of notches still going on.
    bool burstEntry_ = false;
    Clock::time_point lastNotch_{};
    // The views follow the overview map they were zoomed from with method 1 and a limit that
    // grows with the depth, rather than the map's colouring.
    bool fromMap_ = false;
    // The limit of the picture shown (above what the record holds, in deep views), whether one
    // was chosen with the keys (it then goes with the views that follow), whether deep views
    // raise it by themselves, and a limit key not yet carried out.
    int64_t limit_ = 0;
    bool limitChosen_ = false;
    bool automaticLimit_ = true;
    // The reference orbit of the small pictures the automatic limit looks at, kept while it
    // serves.
    std::shared_ptr<const deep::Reference> sampleReference_;
    int pendingLimit_ = 0;
    Live zoom_;
    Pan pan_;

    // The DISPLAY menu's redisplay item while the menu is up, else -1; the history step that
    // its redisplay is to show.
    int16_t menuItem_ = -1;
    int pendingHistory_ = 0;
    // When the complete pictures of the live zoom or move under way finished.
    std::deque<Clock::time_point> exactFrames_;
    std::string status_;
    // The notes on the picture shown, each told once.
    std::vector<std::string> notes_;
};

}  // namespace ixoral::explore
