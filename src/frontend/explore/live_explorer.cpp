/*
 * Turns mouse gestures, keys and pasted text into newly computed pictures while the program waits
 * on a finished one. Input handlers queue intents or set pending fields and, during a render,
 * raise abandoned_ so that the render gives way; step() later drains the queue and does one piece
 * of work. New views pass through computeView, which changes the record in app first and copies it
 * to shown_ when the picture has finished. So shown_ describes the display, app.state may be ahead
 * of it, and partial_ says that an abandoned picture lies between them. beginWait must come before
 * this work and endWait closes it.
 */
#include "frontend/explore/live_explorer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "deep/deep_render.h"
#include "deep/view_points.h"
#include "dialogs/dialog_answers.h"
#include "frontend/explore/auto_limit.h"
#include "frontend/explore/exact_view.h"
#include "frontend/explore/recorded_picture.h"
#include "frontend/explore/view_region.h"
#include "platform/keyboard/keyboard.h"
#include "program/overview_map.h"
#include "render/deep_picture.h"
#include "render/render_picture.h"

namespace ixoral::explore {

namespace {

// The exact view of the picture in the record, when it is one.
std::optional<DeepView> exactViewOf(const App& app) {
    const DeepView* view = deepViewOf(app.renderContext);
    return view != nullptr ? std::optional<DeepView>(*view) : std::nullopt;
}

// The limit of a view zoomed from an overview map: more iterations the deeper it is, so that the
// bands of method 1 go on showing the edge of the set.
int16_t limitForDepth(const FractalState& view) {
    // Each doubling of depth adds 50 to a floor of 150: at 8 times the reference depth, log2 gives
    // 3 octaves and the limit is 300. A view wider than the reference has negative octaves, which
    // count as 0, and the cap of 30000 keeps the cast within 16 bits.
    constexpr double kBase = 150.0;
    constexpr double kPerOctave = 50.0;
    const double magnification = referenceSide(view.fractalType) / std::fabs(view.imagSide);
    const double octaves = std::max(0.0, std::log2(magnification));
    return static_cast<int16_t>(std::clamp(kBase + kPerOctave * octaves, kBase, 30000.0));
}

// The size of the small picture that tells the automatic limit whether to rise.
constexpr int kSampleColumns = 160;
// About a quarter of 640 x 350 in both directions, so that one sampling pass costs 14080 pixels in
// place of 224000.
constexpr int kSampleRows = 88;

constexpr const char* kStepsTooFine = "integer steps too fine: floating point resolves this region";

}  // namespace

// Starts from the picture in the record with no gesture or target left over. A picture that
// arrives sets base_ anew and enters the history; one shown again keeps base_, fromMap_ and
// limitChosen_ from the wait before.
void LiveExplorer::beginWait(App& app, PictureArrival arrival) {
    waiting_ = true;
    intents_.clear();
    gestures_.reset();
    zoom_ = {};
    pan_ = {};
    target_.reset();
    burstEntry_ = false;
    notes_.clear();
    shown_ = app.state;
    shownSettings_ = app.settings;
    shownExact_ = exactViewOf(app);
    limit_ = shownExact_ ? shownExact_->maxIterations : shown_.maxIterations;
    pendingLimit_ = 0;
    partial_ = false;
    if (arrival == PictureArrival::Arrived) {
        fromMap_ = false;
        limitChosen_ = false;
        // The lowest arithmetic for the views that follow: chooseArithmetic takes the higher of
        // this and what the view needs, so zooming out does not fall below it.
        base_ = pictureArithmetic(shown_, shownSettings_, shownExact_ ? &*shownExact_ : nullptr);
        record(app);
    } else {
        // Shown again: the picture may have been changed since (recoloured, mirrored, framed).
        const HistoryEntry* entry = history_.current();
        // Equal screen contents mean that the display is still the current history entry.
        // Otherwise showHistory saves the picture before a step back leaves it.
        onEntry_ = entry != nullptr && entry->screenFile == recordPicture(app).screenFile;
        // A history key pressed in the menu could not act there. Its step is queued here, after
        // the queue was cleared, and the first step() of this wait takes it.
        if (pendingHistory_ != 0) {
            intents_.emplace_back(intent::HistoryStep{pendingHistory_});
        }
    }
    pendingHistory_ = 0;
    aspect_ = boxAspect(app.state);
    updateStatus();
}

// The last picture of a move is recorded before zoom_ and pan_ are reset, because their rendered
// flags tell that it is not yet in the history.
void LiveExplorer::endWait(App& app) {
    // A move under way when Esc is read has left its last picture on the screen (a break in the
    // middle of a picture leaves no finished one).
    if (!rendering_ && !partial_ && (pan_.rendered || zoom_.rendered)) {
        record(app);
    }
    waiting_ = false;
    rendering_ = false;
    intents_.clear();
    gestures_.reset();
    zoom_ = {};
    pan_ = {};
    target_.reset();
    targetExact_.reset();
    notes_.clear();
    status_.clear();
    // An abandoned render leaves the frames held, so without this the display could stay on the
    // old picture after the wait.
    host_.releaseFrames();
}

// The value -1 stands for no menu, which historyKey tests. Opening the menu also drops a history
// step that no wait has taken up.
void LiveExplorer::displayMenuShown(bool shown, int16_t redisplayItem) {
    menuItem_ = shown ? redisplayItem : int16_t{-1};
    if (shown) {
        pendingHistory_ = 0;
    }
}

// Tells whether a new intent makes the picture being computed pointless, so that mouse() may have
// it given up.
bool LiveExplorer::supersedes(const Intent& next) const {
    // A continuous zoom computes its next frame whatever comes in; a move only supersedes the
    // view of another move.
    if (zoom_.active) {
        return false;
    }
    // A repeated move to the offset being computed changes nothing: with (10, 4) under way,
    // another (10, 4) lets it finish while (12, 4) gives it up.
    if (const auto* move = std::get_if<intent::Pan>(&next)) {
        return !pan_.computed || *pan_.computed != std::pair{move->dx, move->dy};
    }
    // Intents not listed here, such as the end of a move, let the picture finish.
    return std::holds_alternative<intent::Notches>(next) ||
           std::holds_alternative<intent::BoxZoom>(next) ||
           std::holds_alternative<intent::HistoryStep>(next) ||
           std::holds_alternative<intent::ZoomStart>(next);
}

// False leaves the input to the caller: outside a wait, and for the right button at any time.
bool LiveExplorer::mouse(const MouseInput& input) {
    const bool button =
        input.kind == MouseInput::Kind::Press || input.kind == MouseInput::Kind::Release;
    if (!waiting_ || (button && input.button == Button::Right)) {
        return false;
    }
    // The queue may still hold older intents, so just those appended by this input are tested.
    // Once raised, abandoned_ stays up until render() clears it.
    const size_t before = intents_.size();
    gestures_.input(input, host_.now(), aspect_, intents_);
    if (rendering_) {
        abandoned_ = abandoned_ ||
                     std::any_of(intents_.begin() + static_cast<ptrdiff_t>(before), intents_.end(),
                                 [this](const Intent& i) { return supersedes(i); });
    }
    return true;
}

// A key is taken just when it stops a continuous zoom; otherwise it goes on to its usual use.
bool LiveExplorer::keyPressed() {
    if (!waiting_ || !gestures_.zooming()) {
        return false;
    }
    gestures_.stopZoom(intents_);
    return true;
}

// Works in two ways. During a wait the step is queued, and a render under way is given up unless a
// continuous zoom runs. In the menu, keystrokes are pushed that choose the redisplay item, and the
// step waits in pendingHistory_ for beginWait.
bool LiveExplorer::historyKey(int direction, const platform::Activity& activity,
                              platform::Keyboard& keyboard) {
    const int step = direction < 0 ? -1 : 1;
    if (waiting_) {
        intents_.emplace_back(intent::HistoryStep{step});
        abandoned_ = abandoned_ || (rendering_ && !zoom_.active);
        return true;
    }
    const auto* menu = std::get_if<platform::MenuWait>(&activity);
    if (menuItem_ < 0 || menu == nullptr || menu->count <= 0) {
        return false;
    }
    // The key is swallowed without effect when there is no history, or when keys already waiting
    // would mix with the pushed ones and move the highlight elsewhere.
    if (history_.size() == 0 || !keyboard.empty()) {
        return true;
    }
    // The highlight the shorter way round to the redisplay item, then Enter.
    const int count = menu->count;
    // Steps down to the item, with wrapping; adding count keeps the remainder from being negative.
    // With 8 items, 1 selected and item 6 wanted, forward is 5 and going up takes 3, so three up
    // keys are pushed. From 6 to 1 it is -5 + 8 = 3, so three down keys.
    const int forward = ((menuItem_ - menu->selected) % count + count) % count;
    const bool down = forward <= count - forward;
    for (int i = 0; i < (down ? forward : count - forward); ++i) {
        keyboard.pushExtended(down ? platform::scan::kDown : platform::scan::kUp);
    }
    keyboard.pushByte(platform::kEnter);
    pendingHistory_ = step;
    return true;
}

// Tells how the last complete picture is to be moved and scaled while the next one is computed, so
// that motion does not wait for the render. Outside a render there is nothing to bridge.
std::optional<LiveExplorer::Motion> LiveExplorer::motion(Clock::time_point now) const {
    if (!waiting_ || !rendering_) {
        return std::nullopt;
    }
    if (zoom_.active) {
        const double seconds = std::chrono::duration<double>(now - zoom_.shownAt).count();
        const double scale = std::exp2(zoom_.out ? -seconds : seconds);
        // The offset x - x * scale keeps the point under the pointer in place: after half a second
        // of zooming in, scale is about 1.414, and x = 320 gives an offset of about -132.5, so 320
        // maps to 320 again.
        return Motion{zoom_.x - zoom_.x * scale, zoom_.y - zoom_.y * scale, scale};
    }
    if (pan_.active) {
        // Just the part of the move that the shown picture lacks: at dx = 30 with a picture
        // computed for 20, it is shifted by 10.
        return Motion{static_cast<double>(pan_.dx - pan_.shown.first),
                      static_cast<double>(pan_.dy - pan_.shown.second), 1.0};
    }
    return std::nullopt;
}

// Counts the intervals between time stamps, one fewer than the stamps: 11 stamps over 2 seconds
// give 5 frames a second. Fewer than two stamps, or equal first and last ones, give no rate, which
// also avoids a division by zero.
std::optional<double> LiveExplorer::exactFrameRate() const {
    if (exactFrames_.size() < 2 || exactFrames_.back() == exactFrames_.front()) {
        return std::nullopt;
    }
    const double seconds =
        std::chrono::duration<double>(exactFrames_.back() - exactFrames_.front()).count();
    return static_cast<double>(exactFrames_.size() - 1) / seconds;
}

std::optional<Box> LiveExplorer::rubberBand() const {
    return waiting_ ? gestures_.rubberBand() : std::nullopt;
}

// Judges the picture on display, not the record in app, which may belong to a view that was
// abandoned. An empty result means that the picture can be zoomed and moved.
std::optional<std::string> LiveExplorer::refusal() const {
    if (shown_.fractalType == kind::kMirrored) {
        return "a mirrored picture is not zoomed";
    }
    if (!isComputedKind(shown_.fractalType)) {
        return "a picture of this kind is only shown, never computed";
    }
    if (shown_.resumeRow != 0) {
        return "an interrupted picture is not zoomed: Complete graphics screen finishes it";
    }
    return std::nullopt;
}

void LiveExplorer::notice(const std::string& text) {
    // Once for the picture shown, beside its view, until another picture is shown.
    if (std::find(notes_.begin(), notes_.end(), text) == notes_.end()) {
        notes_.push_back(text);
        host_.notice(text);
    }
}

// Must run after the region is set and the arithmetic chosen: both the limit and the test of the
// integer steps read the new region, and the test may raise useFloat above that choice.
void LiveExplorer::mapColoring(App& app) {
    FractalState& state = app.state;
    RunSettings& settings = app.settings;
    applyColorChoice(settings, state, ColorChoice::Method1);
    state.maxIterations = limitForDepth(state);
    if (!settings.useFloat &&
        integerStepsTooFine(viewOf(state, {state.realStart, state.imagStart, state.imagSide}),
                            false)) {
        settings.useFloat = true;
    }
}

void LiveExplorer::chooseArithmetic(App& app, std::optional<DeepView> exact) {
    FractalState& state = app.state;
    const Arithmetic resolving =
        exact ? resolvingArithmetic(*exact)
              : resolvingArithmetic(
                    viewOf(state, {state.realStart, state.imagStart, state.imagSide}));
    // The order of the Arithmetic values matters here, as std::max picks the finer one. A limit
    // above 32767, such as 40000, forces deep arithmetic whatever the depth, since the deep view
    // carries its own limit beside the record's.
    const Arithmetic arithmetic =
        limit_ > INT16_MAX ? Arithmetic::Deep : std::max(base_, resolving);
    if (arithmetic != Arithmetic::Deep) {
        // An exact view that doubles can resolve is rounded to them. Its parameter is carried over
        // too, except on a parameter plane, so that a pasted parameter reaches the record.
        if (exact) {
            const deep::NearestState nearest = deep::nearestState(*exact);
            setRegion(state, nearest.region);
            if (!isParameterPlane(state.fractalType)) {
                state.paramReal = nearest.paramReal;
                state.paramImag = nearest.paramImag;
            }
        }
        app.deepView.reset();
        app.settings.useFloat = arithmetic == Arithmetic::Float;
        return;
    }
    // Deep arithmetic is wanted but the view came in doubles, so its exact form is made from the
    // region in the record.
    if (!exact) {
        exact = deep::deepViewOf(viewOf(state, {state.realStart, state.imagStart, state.imagSide}));
    }
    app.settings.useFloat = true;
    app.deepView = exact;
}

// Computes one view and shows it, for targets, zooms and moves alike. When exact is given it
// decides the view and region is not used. A finished picture is not yet in the history; the
// caller records it.
LiveExplorer::Outcome LiveExplorer::computeView(App& app, const Region& region,
                                                const std::optional<DeepView>& exact) {
    FractalState& state = app.state;
    RunSettings& settings = app.settings;
    const int16_t kind = state.fractalType;
    if (const auto refused = viewRefusal(kind, region, exact ? &*exact : nullptr)) {
        notice(*refused);
        // A refused view leaves the record as it was, but that may be the record of an abandoned
        // picture. The shown one is then computed again so that record and display agree.
        if (partial_) {
            restoreShown(app);
        }
        return Outcome::NotComputed;
    }
    // The flag outlives the map: after the first zoom shown_ is no longer an overview map, yet
    // deeper views still get the depth-based limit, until a new picture arrives.
    if (isOverviewMap(shown_, shownSettings_.colorFn)) {
        fromMap_ = true;
    }
    // What the zoom box leaves, then the dialogs with the answers of the moment (the numeric
    // type and the limit as they are, the answer of the picture's colouring where its kind is
    // asked one, its boundaries as they are), then
    // the new picture as the DISPLAY menu starts it, but for the palette, which stays.
    setRegion(state, exact ? deep::nearestState(*exact).region : region);
    chooseArithmetic(app, exact);
    if (fromMap_ && state.imagSide < referenceSide(kind)) {
        mapColoring(app);
    } else if (const std::optional<ColorChoice> answer = colorChoiceOf(settings.colorFn, kind)) {
        applyColorChoice(settings, state, *answer);
    }
    // In a series that began on a map the limit follows the depth until the user chooses one. At 8
    // times the map's depth it is 300; after the limit key doubles it, limitChosen_ is set and 600
    // holds for later views.
    const int64_t limit = fromMap_ && !limitChosen_ ? state.maxIterations : limit_;
    state.maxIterations = recordLimit(limit);
    if (app.deepView) {
        // The exact view and the record say the same: the limit, the nearest doubles.
        app.deepView->maxIterations = limit;
        // The sampling starts from the limit just set and can only raise it. It has to come before
        // setRecordOf, which brings the record in line with the final limit.
        if (automaticLimit_) {
            app.deepView->maxIterations = automaticLimit(app, *app.deepView);
        }
        setRecordOf(*app.deepView, state);
    }
    state.resumeRow = 0;

    state.customRegion = 1;
    chooseNewPictureRoutines(settings, kind);
    // The display is held from here. A finished picture ends that with showFrame and a break or
    // failure with releaseFrames, while an abandoned picture leaves it held.
    host_.holdFrames();
    bool abandoned = false;
    const RenderResult result = render(app, abandoned);
    aspect_ = boxAspect(state);
    // A break by the user and a superseded view both come back as Interrupted; the flag copied out
    // by render() tells them apart.
    if (result == RenderResult::Interrupted && abandoned) {
        // The frames stay held: the view wanted instead is computed next.
        partial_ = true;
        return Outcome::Abandoned;
    }
    if (result != RenderResult::Finished) {
        host_.releaseFrames();
        return result == RenderResult::Interrupted ? Outcome::Interrupted : Outcome::NotComputed;
    }
    partial_ = false;
    // The shown copies change at this point and not earlier, so after a break or an abandoned
    // render they still describe the last complete picture.
    shown_ = state;
    shownSettings_ = settings;
    shownExact_ = exactViewOf(app);
    limit_ = shownExact_ ? shownExact_->maxIterations : shown_.maxIterations;
    onEntry_ = false;
    // Time stamps are kept for the span of kFrameRateSpan while a zoom or move runs. The one just
    // added is never older than the span, so the loop stops before the queue is empty.
    if (zoom_.active || pan_.active) {
        const Clock::time_point now = host_.now();
        exactFrames_.push_back(now);
        while (now - exactFrames_.front() > kFrameRateSpan) {
            exactFrames_.pop_front();
        }
    } else {
        exactFrames_.clear();
    }
    updateStatus();

    host_.showFrame(app.machine);
    return Outcome::Finished;
}

// Computes the waiting target and enters it in the history. The target is kept when abandoned, as
// later notches build on it, and dropped otherwise, since step() would compute it again and again.
ExploreStep LiveExplorer::computeTarget(App& app) {
    const FractalState view = *target_;
    const Outcome outcome =
        computeView(app, Region{view.realStart, view.imagStart, view.imagSide}, targetExact_);
    switch (outcome) {
        case Outcome::Abandoned:
            // The view wanted now is worked out from this one.
            return ExploreStep::Busy;
        case Outcome::Interrupted:
            target_.reset();
            targetExact_.reset();
            return ExploreStep::Interrupted;
        case Outcome::Finished:
            // A burst of the wheel leaves one entry however many pictures it took: the first is
            // added and the later ones replace it, so one step back returns to where the burst
            // began.
            if (targetOfWheel_ && burstEntry_) {
                history_.replaceCurrent(recordPicture(app));
            } else {
                history_.add(recordPicture(app));
            }
            onEntry_ = true;
            burstEntry_ = targetOfWheel_;
            break;
        case Outcome::NotComputed:
            break;
    }
    target_.reset();
    targetExact_.reset();
    updateStatus();
    return ExploreStep::Busy;
}

// Returns the reason for a refusal, so an empty result is success. view and exact are both input
// and output. A refusal leaves the view where it was, though exact may by then hold the same view
// in exact form.
std::optional<std::string> LiveExplorer::zoomView(FractalState& view,
                                                  std::optional<DeepView>& exact, int x, int y,
                                                  double factor) const {
    if (!exact) {
        const Region region = zoomedRegion(view, x, y, factor);
        const FractalState zoomed = viewOf(view, region);
        // Stays in doubles while neither the picture's own arithmetic nor the zoomed view calls
        // for the deep one.
        if (base_ != Arithmetic::Deep && resolvingArithmetic(zoomed) != Arithmetic::Deep) {
            if (auto refused = regionRefusal(view.fractalType, region)) {
                return refused;
            }
            view = zoomed;
            return std::nullopt;
        }
        // The doubles still hold this view exactly: the deeper one is worked out from it.
        exact = deep::deepViewOf(view);
    }
    const DeepView zoomed = zoomedExactly(*exact, x, y, factor);
    if (auto refused = viewRefusal(view.fractalType, {}, &zoomed)) {
        return refused;
    }
    exact = zoomed;
    // The nearest doubles go along with the exact view, so that code working on the record has a
    // region close to it.
    view = viewOf(view, deep::nearestState(zoomed).region);
    return std::nullopt;
}

// Only moves the target; step() computes it once the queue is empty, so notches that arrive
// together cost one picture.
std::optional<ExploreStep> LiveExplorer::take(App&, const intent::Notches& notches) {
    if (const auto refused = refusal()) {
        notes_.clear();
        notice(*refused);
        return std::nullopt;
    }
    const Clock::time_point now = host_.now();
    // A burst goes on from the view it asked for last, or starts from the picture shown.
    if (!target_ || !targetOfWheel_) {
        notes_.clear();
        target_ = shown_;
        targetExact_ = shownExact_;
        // The entry of the last burst may be replaced just when it is still the picture shown and
        // this notch follows within kBurstGap. Otherwise a new entry begins.
        burstEntry_ = burstEntry_ && onEntry_ && now - lastNotch_ <= kBurstGap;
    }
    targetOfWheel_ = true;
    lastNotch_ = now;
    const int notch = notches.count > 0 ? 1 : -1;
    // Counts towards notches.count in either direction: 3 zooms in by 2 * 2 * 2 = 8, -2 gives
    // 0.25, and 0 does nothing. On a refusal the steps already made stand.
    for (int i = 0; i != notches.count; i += notch) {
        if (const auto refused =
                zoomView(*target_, targetExact_, notches.x, notches.y, notch > 0 ? 2.0 : 0.5)) {
            notice(*refused);
            break;
        }
    }
    return std::nullopt;
}

RenderResult LiveExplorer::render(App& app, bool& abandoned) {
    // The render may be given up for a view wanted more, by what its key tests hand in; on every
    // way out (a break too) the render context no longer asks.
    struct Rendering {
        // The destructor withdraws the pointer even when an exception leaves the render, so the
        // context does not go on reading the flag afterwards.
        LiveExplorer& explorer;
        RenderContext& context;
        Rendering(LiveExplorer& e, RenderContext& c) : explorer(e), context(c) {
            explorer.rendering_ = true;
            explorer.abandoned_ = false;
            context.abandoned = &explorer.abandoned_;
        }
        ~Rendering() {
            explorer.rendering_ = false;
            explorer.abandoned_ = false;
            context.abandoned = nullptr;
        }
        Rendering(const Rendering&) = delete;
        Rendering& operator=(const Rendering&) = delete;
    };
    const Rendering rendering(*this, app.renderContext);
    const RenderResult result = renderPicture(app.renderContext, app.state.fractalType);
    // Copied before the guard's destructor clears abandoned_; the caller could not tell a
    // superseded view from a break later.
    abandoned = abandoned_;
    return result;
}

// Doubles the limit for as long as a small sample shows it cutting off the set: from 1000 by way
// of 2000 to 4000, if 4000 suffices. It stops at kHighestAutomaticLimit, and a limit already at or
// above that comes back unchanged.
int64_t LiveExplorer::automaticLimit(App& app, DeepView view) {
    std::vector<deep::DeepPixel> pixels(static_cast<size_t>(kSampleColumns) * kSampleRows);
    std::vector<int64_t> counts(pixels.size());
    while (view.maxIterations < kHighestAutomaticLimit) {
        // The reference of the views before serves while the flight stays near its point.
        if (!sampleReference_ ||
            !deep::serves(*sampleReference_, view, kSampleColumns, kSampleRows)) {
            sampleReference_ = deep::buildReference(view, kSampleColumns, kSampleRows);
        }
        deep::computePixels(view, kSampleColumns, kSampleRows, pixels, app.workers,
                            *sampleReference_);
        std::transform(pixels.begin(), pixels.end(), counts.begin(),
                       [](const deep::DeepPixel& pixel) { return pixel.count; });
        if (!limitCutsOff(counts, kSampleColumns, kSampleRows, view.maxIterations)) {
            break;
        }
        view.maxIterations = std::min(view.maxIterations * 2, kHighestAutomaticLimit);
    }
    return view.maxIterations;
}

// Keeps the direction alone and leaves the work to changeLimit, called by step(). Two presses
// before that count as one, and the later direction wins. Unlike a history key, this gives up a
// frame of a continuous zoom too.
bool LiveExplorer::limitKey(int direction) {
    if (!waiting_) {
        return false;
    }
    pendingLimit_ = direction < 0 ? -1 : 1;
    abandoned_ = abandoned_ || rendering_;
    return true;
}

// The picture shown is not computed again; the setting takes effect with the next deep view.
bool LiveExplorer::automaticLimitKey() {
    if (!waiting_) {
        return false;
    }
    automaticLimit_ = !automaticLimit_;
    notes_.clear();
    notice(automaticLimit_ ? "automatic limit on: deep views raise it where it cuts off the set"
                           : "automatic limit off");
    updateStatus();
    return true;
}

std::optional<std::string> LiveExplorer::copyView() const {
    if (!waiting_ || refusal()) {
        return std::nullopt;
    }
    // An exact view is written with its own digits, while one in doubles is cut to the fewest that
    // still name the same region.
    DeepView view = shownExact_
                        ? *shownExact_
                        : shortestView(deep::deepViewOf(shown_),
                                       {shown_.realStart, shown_.imagStart, shown_.imagSide});
    view.maxIterations = limit_;
    return viewText(view);
}

// True means that the text was dealt with, also when it was refused and a notice tells why; false
// means just that no wait is on.
bool LiveExplorer::pasteView(std::string_view text) {
    if (!waiting_) {
        return false;
    }
    notes_.clear();
    if (const auto refused = refusal()) {
        notice(*refused);
        updateStatus();
        return true;
    }
    // Fills in what the text omits, with the limit in force, so that a text without --iters leaves
    // the limit unchanged.
    DeepView current = shownExact_ ? *shownExact_ : deep::deepViewOf(shown_);
    current.maxIterations = limit_;
    std::string why;
    const std::optional<DeepView> view = parseViewText(text, current, why);
    if (!view) {
        notice("no view pasted: " + why);
        updateStatus();
        return true;
    }
    if (const auto refused = viewRefusal(storedCode(view->kind), {}, &*view)) {
        notice("no view pasted: " + *refused);
        updateStatus();
        return true;
    }
    // An unchanged limit does not count as chosen, so views from a map keep their depth-based
    // limit.
    if (view->maxIterations != limit_) {
        limit_ = view->maxIterations;
        limitChosen_ = true;
    }
    target_ = viewOf(shown_, deep::nearestState(*view).region);
    targetExact_ = view;
    targetOfWheel_ = false;
    // A zoom or move still under way would go on from the old view after the pasted one, so both
    // end here.
    zoom_ = {};
    pan_ = {};
    abandoned_ = abandoned_ || rendering_;
    return true;
}

void LiveExplorer::changeLimit() {
    const int direction = pendingLimit_;
    pendingLimit_ = 0;
    notes_.clear();
    if (const auto refused = refusal()) {
        notice(*refused);
        return;
    }
    // Doubles or halves within the bounds: 150 becomes 300 or 75. Halving drops the remainder, so
    // 75 becomes 37 if the lowest limit allows it. No change after clamping means that the bound
    // was already reached.
    const int64_t limit =
        std::clamp(direction > 0 ? limit_ * 2 : limit_ / 2, kLowestLimit, kHighestLimit);
    if (limit == limit_) {
        notice(direction > 0 ? "the limit is as high as it goes"
                             : "the limit is as low as it goes");
        return;
    }
    limit_ = limit;
    limitChosen_ = true;
    // The same view becomes the target again; computeView reads the new limit_ when it computes
    // it.
    target_ = shown_;
    targetExact_ = shownExact_;
    targetOfWheel_ = false;
    zoom_ = {};
    pan_ = {};
}

void LiveExplorer::restoreShown(App& app) {
    // The picture shown computed again (it finished before with this record and these
    // settings), so that display memory and the record are those of the display once more.
    app.state = shown_;
    app.settings = shownSettings_;
    app.deepView = shownExact_;
    app.state.resumeRow = 0;
    bool abandoned = false;
    const RenderResult result = render(app, abandoned);
    // If this render is given up as well, partial_ stays set and step() comes back here once
    // nothing else is wanted.
    partial_ = result != RenderResult::Finished;
    if (!partial_) {
        host_.showFrame(app.machine);
    }
}

// The record and display memory must hold a finished picture, as the entry is taken from them.
// Clearing the rendered flags keeps endWait from entering it a second time.
void LiveExplorer::record(App& app) {
    history_.add(recordPicture(app));
    onEntry_ = true;
    burstEntry_ = false;
    zoom_.rendered = false;
    pan_.rendered = false;
}

void LiveExplorer::showHistory(App& app, int direction) {
    notes_.clear();
    if (direction < 0 && !onEntry_ && !partial_) {
        // The picture shown is not in the history (changed since, interrupted, mirrored,
        // recoloured): it enters it before it is left, so that forward brings it back as it is.
        record(app);
    }
    // After a step back has saved an unrecorded picture, onEntry_ is set and the step goes to the
    // one before it. Going forward from an unrecorded picture finds nothing. An abandoned picture
    // is not saved, and its step counts from the current entry.
    const HistoryEntry* entry = onEntry_ || partial_ ? history_.step(direction) : nullptr;
    if (entry == nullptr) {
        notice(direction < 0 ? "no earlier picture" : "no later picture");
        updateStatus();
        return;
    }
    host_.holdFrames();
    if (showRecordedPicture(app, *entry)) {
        onEntry_ = true;
        partial_ = false;
        burstEntry_ = false;
        shown_ = app.state;
        shownSettings_ = app.settings;
        shownExact_ = exactViewOf(app);
        limit_ = shownExact_ ? shownExact_->maxIterations : shown_.maxIterations;
        notes_.clear();
        updateStatus();
        host_.showFrame(app.machine);
    } else {
        host_.releaseFrames();
    }
    aspect_ = boxAspect(app.state);
    updateStatus();
}

// The offset is the whole move since the button went down, applied to the origin saved at its
// start. Rounding therefore does not add up over a long move.
std::optional<ExploreStep> LiveExplorer::take(App&, const intent::Pan& move) {
    target_.reset();
    if (!pan_.active) {
        notes_.clear();
        if (const auto refused = refusal()) {
            notice(*refused);
            return std::nullopt;
        }
        pan_.active = true;
        exactFrames_.clear();
        pan_.origin = shown_;
        pan_.originExact = shownExact_;
    }
    pan_.dx = move.dx;
    pan_.dy = move.dy;
    return std::nullopt;
}

// Just marks the end, so that livePan can still compute the last offset before the move is
// recorded.
std::optional<ExploreStep> LiveExplorer::take(App&, const intent::PanEnd&) {
    pan_.ending = pan_.active;
    return std::nullopt;
}

std::optional<ExploreStep> LiveExplorer::take(App&, const intent::BoxZoom& zoom) {
    notes_.clear();
    if (const auto refused = refusal()) {
        notice(*refused);
        return std::nullopt;
    }
    target_ = viewOf(shown_, boxRegion(shown_, zoom.box.x, zoom.box.y, zoom.box.height));
    targetExact_.reset();
    // The exact target is worked out from the shown view in its exact form, not from the rounded
    // one above, which lacks the digits at this depth.
    if (shownExact_ || resolvingArithmetic(*target_) == Arithmetic::Deep) {
        const DeepView from = shownExact_ ? *shownExact_ : deep::deepViewOf(shown_);
        targetExact_ =
            zoomedView(from, static_cast<int16_t>(zoom.box.x), static_cast<int16_t>(zoom.box.y),
                       static_cast<int16_t>(zoom.box.height));
    }
    targetOfWheel_ = false;
    return std::nullopt;
}

std::optional<ExploreStep> LiveExplorer::take(App&, const intent::ZoomStart& start) {
    notes_.clear();
    if (const auto refused = refusal()) {
        notice(*refused);
        return std::nullopt;
    }
    target_.reset();
    zoom_ = {};
    zoom_.active = true;
    zoom_.x = start.x;
    zoom_.y = start.y;
    zoom_.out = start.out;
    zoom_.last = host_.now();
    // The first frame waits one interval; with no time elapsed the factor would be 1 and the same
    // view would be computed again.
    zoom_.next = zoom_.last + kFrameInterval;
    zoom_.shownAt = zoom_.last;
    exactFrames_.clear();
    return std::nullopt;
}

std::optional<ExploreStep> LiveExplorer::take(App&, const intent::ZoomSteer& steer) {
    zoom_.x = steer.x;
    zoom_.y = steer.y;
    return std::nullopt;
}

std::optional<ExploreStep> LiveExplorer::take(App& app, const intent::ZoomEnd&) {
    if (zoom_.active) {
        // Has to run before zoom_ is reset, since it reads the pointer, the direction and the time
        // of the last frame. When it sets a target, computeTarget records that picture, so the one
        // shown is not recorded here.
        const bool stoppedFurther = stopZoomWhereShown(app);
        const bool rendered = zoom_.rendered;
        zoom_ = {};
        exactFrames_.clear();
        if (rendered && !partial_ && !stoppedFurther) {
            record(app);
        }
        updateStatus();
    }
    return std::nullopt;
}

// A waiting target and a move are dropped just when the step can lead somewhere; at the end of the
// history they go on and a notice is given.
std::optional<ExploreStep> LiveExplorer::take(App& app, const intent::HistoryStep& step) {
    if (history_.canStep(step.direction) || (step.direction < 0 && !onEntry_)) {
        // The view wanted is the picture of the history now.
        target_.reset();
        pan_ = {};
    }
    showHistory(app, step.direction);
    return ExploreStep::Busy;
}

ExploreStep LiveExplorer::liveZoom(App& app, Clock::time_point now) {
    if (now < zoom_.next) {
        host_.waitUntil(zoom_.next);
        return ExploreStep::Busy;
    }
    // Twice as deep a second, however long the last picture took.
    const double seconds = std::chrono::duration<double>(now - zoom_.last).count();
    // The factor follows the time since the last frame: a quarter of a second gives about 1.19,
    // and four of these make 2. A slow render thus gives larger steps at the same speed.
    const double factor = std::exp2(zoom_.out ? -seconds : seconds);
    zoom_.last = now;
    zoom_.next = now + kFrameInterval;
    FractalState view = app.state;
    std::optional<DeepView> exact = exactViewOf(app);
    if (const auto refused = zoomView(view, exact, zoom_.x, zoom_.y, factor)) {
        notice(*refused);
        gestures_.stopZoom(intents_);
        return ExploreStep::Busy;
    }
    const Outcome outcome =
        computeView(app, Region{view.realStart, view.imagStart, view.imagSide}, exact);
    switch (outcome) {
        case Outcome::Interrupted:
            zoom_ = {};
            return ExploreStep::Interrupted;
        case Outcome::Finished:
            zoom_.rendered = true;
            // Set to the time the view was worked out for, not to when the render finished, so
            // that motion() goes on from the depth this picture really has.
            zoom_.shownAt = zoom_.last;
            break;
        case Outcome::NotComputed:
            gestures_.stopZoom(intents_);
            break;
        case Outcome::Abandoned:
            break;
    }
    return ExploreStep::Busy;
}

bool LiveExplorer::stopZoomWhereShown(App& app) {
    // The last complete picture was shown zoomed on while it was computed: the view shown when
    // the button was let go is computed too, so that the zoom stops on an exact picture.
    const Clock::time_point now = host_.now();
    // Within one frame interval the shown picture is close enough to where the zoom stopped. An
    // abandoned picture is no base for a further view.
    if (partial_ || now - zoom_.last <= kFrameInterval) {
        return false;
    }
    const double seconds = std::chrono::duration<double>(now - zoom_.last).count();
    FractalState view = app.state;
    std::optional<DeepView> exact = exactViewOf(app);
    if (zoomView(view, exact, zoom_.x, zoom_.y, std::exp2(zoom_.out ? -seconds : seconds))) {
        return false;
    }
    target_ = view;
    targetExact_ = exact;
    targetOfWheel_ = false;
    return true;
}

// Computes a picture when the offset has changed since the last one and ends the move otherwise.
// Idle means that nothing is left to compute for now, even while the button is still down.
ExploreStep LiveExplorer::livePan(App& app, Clock::time_point now) {
    const std::pair<int, int> move{pan_.dx, pan_.dy};
    if (pan_.computed != move) {
        if (now < pan_.next) {
            host_.waitUntil(pan_.next);
            return ExploreStep::Busy;
        }
        pan_.next = now + kFrameInterval;
        pan_.computed = move;
        const Outcome outcome = computeView(
            app, pannedRegion(pan_.origin, move.first, move.second),
            pan_.originExact
                ? std::optional(pannedExactly(*pan_.originExact, move.first, move.second))
                : std::nullopt);

        if (outcome == Outcome::Interrupted) {
            pan_ = {};
            return ExploreStep::Interrupted;
        }
        // Forgets the offset, so that it is computed again if the move stays there.
        if (outcome == Outcome::Abandoned) {
            pan_.computed.reset();
        }
        pan_.rendered = pan_.rendered || outcome == Outcome::Finished;
        if (outcome == Outcome::Finished) {
            pan_.shown = move;
        }
        return ExploreStep::Busy;
    }
    // Reached once the last offset has been dealt with, so the picture recorded is the one where
    // the move ended.
    if (pan_.ending) {
        const bool rendered = pan_.rendered;
        pan_ = {};
        if (rendered) {
            record(app);
        }
        updateStatus();
    }
    return ExploreStep::Idle;
}

// Does at most one picture's work in a call, so that the caller regains control between pictures.
// A target goes before a zoom or move, and restoring the shown picture comes after them, when
// nothing has replaced the abandoned one.
ExploreStep LiveExplorer::step(App& app) {
    gestures_.tick(host_.now(), intents_);
    if (pendingLimit_ != 0) {
        changeLimit();
    }
    while (!intents_.empty()) {
        const Intent next = intents_.front();
        // Removed before it is handled, as handling an intent may itself work on the queue.
        intents_.pop_front();
        const std::optional<ExploreStep> taken =
            std::visit([this, &app](const auto& gesture) { return take(app, gesture); }, next);
        // Among the intents a history step alone ends the call here; the others change fields that
        // the code below acts on.
        if (taken) {
            return *taken;
        }
    }
    if (target_) {
        return computeTarget(app);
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
    if (partial_) {
        // A view was abandoned and nothing took its place.
        restoreShown(app);
        return ExploreStep::Busy;
    }
    if (const auto deadline = gestures_.deadline()) {
        host_.waitUntil(*deadline);
        return ExploreStep::Busy;
    }
    return ExploreStep::Idle;
}

// Built from the shown picture, not from the record, so the line fits the display while another
// view is computed. Fields are joined in a fixed order, with notes last after bars, and the status
// is replaced as a whole.
void LiveExplorer::updateStatus() {
    std::string text = "Esc: continue";
    if (!refusal()) {
        text += "  " + (shownExact_ ? describeExactly(*shownExact_) : describeView(shown_));
        const Arithmetic arithmetic =
            pictureArithmetic(shown_, shownSettings_, shownExact_ ? &*shownExact_ : nullptr);
        text += "  " + arithmeticText(arithmetic, shownExact_ ? &*shownExact_ : nullptr);
        text += fromMap_ && shownSettings_.colorFn == ColorFn::Method1 ? "  method 1, limit "
                                                                       : "  limit ";
        text += std::to_string(limit_);
        if (shownExact_ && automaticLimit_) {
            text += " (automatic)";
        }
    }
    if (const std::optional<double> rate = exactFrameRate();
        rate && (zoom_.active || pan_.active)) {
        std::array<char, 32> shown{};
        std::snprintf(shown.data(), shown.size(), "  %.1f exact frames/s", *rate);
        text += shown.data();
    }
    if (history_.size() > 0) {
        // A picture that is an entry reads like "3 of 7"; one changed or computed since reads "7
        // in the history".
        text += onEntry_ ? "  " + std::to_string(history_.place()) + " of " +
                               std::to_string(history_.size())
                         : "  " + std::to_string(history_.size()) + " in the history";
    }
    if (!refusal() &&
        pictureArithmetic(shown_, shownSettings_, shownExact_ ? &*shownExact_ : nullptr) ==
            Arithmetic::Integer &&
        integerStepsTooFine(shown_, false)) {
        text += std::string("  | ") + kStepsTooFine;
    }
    for (const std::string& note : notes_) {
        text += "  | " + note;
    }
    status_ = text;
}

}  // namespace ixoral::explore
