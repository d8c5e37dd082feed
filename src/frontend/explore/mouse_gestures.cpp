/*
 * Turns raw mouse events into intents for the explorer, appended to the caller's queue. A left
 * press stays undecided until either input sees the pointer go far enough, which makes it a box
 * drag, or tick sees the hold time pass, which makes it a continuous zoom. Input never starts the
 * zoom itself, so tick has to be called again by the time deadline gives. The left and middle
 * gestures shut each other out, and a wheel turn counts only while neither is under way.
 */
#include "frontend/explore/mouse_gestures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ixoral::explore {

namespace {

constexpr int kLastColumn = 639;
constexpr int kLastRow = 349;

// Each axis is tested by itself: with a distance of 4, (3, 3) is not beyond but (4, 0) is.
bool beyond(int dx, int dy, int distance) {
    return std::abs(dx) >= distance || std::abs(dy) >= distance;
}

}  // namespace

Box MouseGestures::dragBox() const {
    // The box grows from the press point toward the pointer, as high as the pointer is far in
    // either direction, and as wide as the picture's shape makes that, within the screen.
    const int dx = pointerX_ - pressX_;
    const int dy = pointerY_ - pressY_;
    // The press pixel belongs to the box only when it grows down or right: from row 340 there are
    // 10 rows down, 340 up.
    const int roomDown = dy >= 0 ? kLastRow + 1 - pressY_ : pressY_;
    const int roomAcross = dx >= 0 ? kLastColumn + 1 - pressX_ : pressX_;
    const auto widthOf = [this](int height) { return static_cast<int>(height * aspect_); };
    // With an aspect of 1.5, a pointer 30 across and 10 down gives max(10, 20) = 20 rows and 30
    // columns.
    int height = std::max(std::abs(dy), static_cast<int>(std::lround(std::abs(dx) / aspect_)));
    height = std::min(height, roomDown);
    // A box too wide loses rows, not columns alone, so it keeps the picture's shape.
    while (height > 0 && widthOf(height) > roomAcross) {
        --height;
    }
    const int width = widthOf(height);
    return {dx >= 0 ? pressX_ : pressX_ - width, dy >= 0 ? pressY_ : pressY_ - height, width,
            height};
}

void MouseGestures::input(const MouseInput& in, Clock::time_point now, double aspect,
                          std::deque<Intent>& out) {
    using Kind = MouseInput::Kind;
    switch (in.kind) {
        case Kind::Wheel:
            if (in.notches != 0 && left_ == Left::Up && !panning_) {
                out.emplace_back(intent::Notches{in.x, in.y, in.notches});
            }
            return;
        case Kind::Press:
            if (in.button == Button::Left && left_ == Left::Up && !panning_) {
                left_ = Left::Pressed;
                // The pointer is set here too, because a hold without a Move starts the zoom at
                // it.
                pressX_ = pointerX_ = in.x;
                pressY_ = pointerY_ = in.y;
                shift_ = in.shift;
                aspect_ = aspect;
                pressedAt_ = now;
            } else if (in.button == Button::Middle && left_ == Left::Up && !panning_) {
                panning_ = true;
                panX_ = in.x;
                panY_ = in.y;
            }
            return;
        case Kind::Move:
            pointerX_ = in.x;
            pointerY_ = in.y;
            if (left_ == Left::Pressed && beyond(in.x - pressX_, in.y - pressY_, kDragDistance)) {
                left_ = Left::Dragging;
            } else if (left_ == Left::Zooming) {
                out.emplace_back(intent::ZoomSteer{in.x, in.y});
            }
            if (panning_) {
                // The offset is the whole way from the press, not a step since the last Move.
                out.emplace_back(intent::Pan{in.x - panX_, in.y - panY_});
            }
            return;
        case Kind::Release:
            pointerX_ = in.x;
            pointerY_ = in.y;
            if (in.button == Button::Left) {
                if (left_ == Left::Dragging) {
                    const Box box = dragBox();
                    if (box.height >= kSmallestBox) {
                        out.emplace_back(intent::BoxZoom{box});
                    }
                } else if (left_ == Left::Zooming) {
                    out.emplace_back(intent::ZoomEnd{});
                }
                // Every left state ends here, a short click or a spent press without an intent.
                left_ = Left::Up;
            } else if (in.button == Button::Middle && panning_) {
                out.emplace_back(intent::Pan{in.x - panX_, in.y - panY_});
                out.emplace_back(intent::PanEnd{});
                panning_ = false;
            }
            return;
    }
}

void MouseGestures::tick(Clock::time_point now, std::deque<Intent>& out) {
    // A press that has become a drag never turns into a zoom, however long it is held.
    if (left_ == Left::Pressed && now - pressedAt_ >= kHoldTime) {
        left_ = Left::Zooming;
        out.emplace_back(intent::ZoomStart{pointerX_, pointerY_, shift_});
    }
}

std::optional<MouseGestures::Clock::time_point> MouseGestures::deadline() const {
    if (left_ == Left::Pressed) {
        return pressedAt_ + kHoldTime;
    }
    return std::nullopt;
}

std::optional<Box> MouseGestures::rubberBand() const {
    if (left_ != Left::Dragging) {
        return std::nullopt;
    }
    return dragBox();
}

void MouseGestures::stopZoom(std::deque<Intent>& out) {
    if (left_ == Left::Zooming) {
        out.emplace_back(intent::ZoomEnd{});
        // Spent rather than Up, so that the later release sends no second ZoomEnd.
        left_ = Left::Spent;
    }
}

void MouseGestures::reset() {
    left_ = Left::Up;
    panning_ = false;
}

}  // namespace ixoral::explore
