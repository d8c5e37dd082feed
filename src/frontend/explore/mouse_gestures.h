// The mouse on a finished picture, as gestures: the wheel, a left drag (a box of the picture's
// shape from the press point), the left button held still (a continuous zoom into the pointer,
// out with Shift, steered by the pointer until release), a middle drag (the picture moved with the
// pointer). Positions are pixels of the 640 x 350 screen.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <variant>

namespace ixoral::explore {

enum class Button : uint8_t { Left, Middle, Right };

struct MouseInput {
    enum class Kind : uint8_t { Press, Release, Move, Wheel };
    Kind kind = Kind::Move;
    Button button = Button::Left;
    int x = 0;
    int y = 0;
    int notches = 0;     // of a Wheel, positive away from the user
    bool shift = false;  // of a Press: either Shift key held
};

// The inside of a box, in screen pixels.
struct Box {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Box&, const Box&) = default;
};

// What a gesture asks of the picture, one shape for each.
namespace intent {
// Wheel notches with the pointer at (x, y); positive away from the user.
struct Notches {
    int x = 0;
    int y = 0;
    int count = 0;
};
// A zoom into the box of a left drag.
struct BoxZoom {
    Box box;
};
// The picture moved by (dx, dy) pixels since the middle button went down.
struct Pan {
    int dx = 0;
    int dy = 0;
};
// The middle button let go.
struct PanEnd {};
// A continuous zoom into (x, y), out when `out`.
struct ZoomStart {
    int x = 0;
    int y = 0;
    bool out = false;
};
// The continuous zoom goes on into (x, y).
struct ZoomSteer {
    int x = 0;
    int y = 0;
};
// The left button let go (or a key pressed) during a continuous zoom.
struct ZoomEnd {};
// Back (-1) or forward (+1) in the history, from the history keys and buttons.
struct HistoryStep {
    int direction = 0;
};
}  // namespace intent

using Intent =
    std::variant<intent::Notches, intent::BoxZoom, intent::Pan, intent::PanEnd, intent::ZoomStart,
                 intent::ZoomSteer, intent::ZoomEnd, intent::HistoryStep>;

class MouseGestures {
  public:
    using Clock = std::chrono::steady_clock;

    // How long the left button is held still before the zoom starts, and how far the pointer
    // moves before a press is a drag.
    static constexpr auto kHoldTime = std::chrono::milliseconds(300);
    static constexpr int kDragDistance = 4;
    // The smallest box a drag zooms to, as the zoom box's.
    static constexpr int kSmallestBox = 2;

    // Takes one input; `aspect` is the picture's box shape (columns per row). Intents go to `out`.
    void input(const MouseInput& input, Clock::time_point now, double aspect,
               std::deque<Intent>& out);
    // A held button turns into the zoom once kHoldTime has passed.
    void tick(Clock::time_point now, std::deque<Intent>& out);
    // When tick has something to do next, if anything.
    std::optional<Clock::time_point> deadline() const;
    // The box of a left drag, while it is dragged.
    std::optional<Box> rubberBand() const;
    bool zooming() const { return left_ == Left::Zooming; }
    // The continuous zoom ends as if the button had been released; the press then does nothing
    // more until the button is released.
    void stopZoom(std::deque<Intent>& out);
    // Forgets every gesture under way (the wait has ended).
    void reset();

  private:
    enum class Left : uint8_t { Up, Pressed, Dragging, Zooming, Spent };
    Box dragBox() const;

    Left left_ = Left::Up;
    int pressX_ = 0;
    int pressY_ = 0;
    int pointerX_ = 0;
    int pointerY_ = 0;
    bool shift_ = false;
    double aspect_ = 1.0;
    Clock::time_point pressedAt_{};
    bool panning_ = false;
    int panX_ = 0;
    int panY_ = 0;
};

}  // namespace ixoral::explore
