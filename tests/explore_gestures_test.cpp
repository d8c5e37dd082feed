// The explorer's parts without the program: the mouse gestures and the history's bounds.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "frontend/explore/mouse_gestures.h"
#include "frontend/explore/picture_history.h"

namespace ixoral::explore {
namespace {

using Clock = MouseGestures::Clock;
using Kind = MouseInput::Kind;
// Width over height, about 1.8286, the same as 640 / 350: a box 120 high is 219 wide.
constexpr double kAspect = 1.3333333 / 0.729166666;  // the box of kinds 1 to 3

// Feeds MouseGestures by hand and gathers what it asks for. Time is a plain value that moves only
// in after(), so the hold time is tested without waiting and to the exact tick.
struct Gestures {
    MouseGestures gestures;
    std::deque<Intent> intents;
    Clock::time_point now{};

    // Input comes at the present time and does not advance it. A move carries Button::Left unless
    // told otherwise, even while the middle button is held.
    Gestures& in(Kind kind, int x, int y, Button button = Button::Left, bool shift = false) {
        gestures.input({kind, button, x, y, 0, shift}, now, kAspect, intents);
        return *this;
    }
    Gestures& after(Clock::duration elapsed) {
        now += elapsed;
        gestures.tick(now, intents);
        return *this;
    }
    // Which gesture each intent is.
    std::vector<size_t> kinds() const {
        // The variant's index stands for the gesture, and order and repeats are kept, so one
        // comparison with kindsOf() also catches an intent too many or out of place.
        std::vector<size_t> all;
        for (const Intent& intent : intents) {
            all.push_back(intent.index());
        }
        return all;
    }
};

template <class... Gesture>
std::vector<size_t> kindsOf() {
    // Each gesture is default-constructed only to learn its index in the variant; its values play
    // no part.
    return {Intent(Gesture{}).index()...};
}

TEST(MouseGestures, ADragOfTheLeftButtonIsABoxOfThePictureShapeWithinTheScreen) {
    struct Case {
        int pressX, pressY, toX, toY;
        Box box;
    };
    // Boxes are left, top, width, height. In the first case 200 across would need a height of only
    // 109, so the 120 down decides, and the width is 219. In the second, 300 across needs 164,
    // more than the 20 down. In the fourth, 139 across asks for 76, but only 50 rows are left
    // below row 300, which gives a width of 91. In the last, 40 columns are left, for a height of
    // 22.
    const Case cases[] = {
        // As high as the pointer is far (across: the height its width would need).
        {100, 80, 300, 200, {100, 80, 219, 120}},
        {100, 80, 400, 100, {100, 80, 299, 164}},
        // Up and to the left of the press point.
        {300, 200, 250, 100, {118, 100, 182, 100}},
        // Cut to the room the screen leaves below and across.
        {500, 300, 639, 349, {500, 300, 91, 50}},
        {600, 10, 639, 340, {600, 10, 40, 22}},
    };
    for (const Case& c : cases) {
        Gestures g;
        g.in(Kind::Press, c.pressX, c.pressY).in(Kind::Move, c.toX, c.toY);
        ASSERT_TRUE(g.gestures.rubberBand()) << c.toX << "," << c.toY;
        EXPECT_EQ(*g.gestures.rubberBand(), c.box) << c.toX << "," << c.toY;
        g.in(Kind::Release, c.toX, c.toY);
        // Exactly one intent: the move changes only the rubber band, and the zoom is asked for at
        // the release.
        ASSERT_EQ(g.kinds(), kindsOf<intent::BoxZoom>());
        EXPECT_EQ(std::get<intent::BoxZoom>(g.intents[0]).box, c.box);
        EXPECT_FALSE(g.gestures.rubberBand());
    }
}

TEST(MouseGestures, AClickOrAMoveWithinTheDragDistanceAsksNothing) {
    Gestures g;
    // Three pixels each way are not yet a drag, and 299 ms must stay short of kHoldTime, or the
    // tick would start a zoom.
    g.in(Kind::Press, 100, 100).in(Kind::Move, 103, 97).after(std::chrono::milliseconds(299));
    EXPECT_FALSE(g.gestures.rubberBand());
    g.in(Kind::Release, 103, 97);
    EXPECT_TRUE(g.intents.empty());
    EXPECT_FALSE(g.gestures.deadline());
}

TEST(MouseGestures, HeldStillTheButtonZoomsSteeredByThePointerUntilReleaseOutWithShift) {
    for (const bool shift : {false, true}) {
        Gestures g;
        g.in(Kind::Press, 200, 100, Button::Left, shift);
        EXPECT_EQ(g.gestures.deadline(), g.now + MouseGestures::kHoldTime);
        // The tick falls exactly on the deadline, so the hold time counts as reached when it is
        // equalled, not only when it is passed.
        g.after(MouseGestures::kHoldTime);
        ASSERT_EQ(g.kinds(), kindsOf<intent::ZoomStart>());
        EXPECT_EQ(std::get<intent::ZoomStart>(g.intents[0]).x, 200);
        // A tick is told nothing about keys, so the direction must have been kept from the press.
        EXPECT_EQ(std::get<intent::ZoomStart>(g.intents[0]).out, shift);
        EXPECT_TRUE(g.gestures.zooming());
        // Moving now steers the zoom; it is no drag.
        g.in(Kind::Move, 300, 150).in(Kind::Release, 300, 150);
        EXPECT_EQ(g.kinds(), (kindsOf<intent::ZoomStart, intent::ZoomSteer, intent::ZoomEnd>()));
        EXPECT_EQ(std::get<intent::ZoomSteer>(g.intents[1]).x, 300);
        EXPECT_FALSE(g.gestures.zooming());
    }
}

TEST(MouseGestures, AStoppedZoomEndsOnceAndThePressDoesNothingMoreUntilReleased) {
    Gestures g;
    g.in(Kind::Press, 200, 100).after(MouseGestures::kHoldTime);
    // The end of the zoom is queued by this call while the button is still down. The move and
    // release after it must add neither a steer nor a second end.
    g.gestures.stopZoom(g.intents);
    g.in(Kind::Move, 250, 100).in(Kind::Release, 250, 100);
    EXPECT_EQ(g.kinds(), (kindsOf<intent::ZoomStart, intent::ZoomEnd>()));
    g.intents.clear();
    g.in(Kind::Press, 10, 10).in(Kind::Move, 100, 100);
    EXPECT_TRUE(g.gestures.rubberBand());  // the next press is a gesture again
}

TEST(MouseGestures, TheMiddleButtonMovesThePictureByThePointersWayFromThePress) {
    Gestures g;
    g.in(Kind::Press, 300, 100, Button::Middle).in(Kind::Move, 310, 95);
    g.in(Kind::Move, 340, 80).in(Kind::Release, 341, 80, Button::Middle);
    ASSERT_EQ(g.kinds(), (kindsOf<intent::Pan, intent::Pan, intent::Pan, intent::PanEnd>()));
    // Distances run from the press at (300, 100), not from the previous move: x 340 gives 40, not
    // 30. The release at 341 asks for one last Pan of 41 before PanEnd.
    EXPECT_EQ(std::get<intent::Pan>(g.intents[1]).dx, 40);
    EXPECT_EQ(std::get<intent::Pan>(g.intents[1]).dy, -20);
    EXPECT_EQ(std::get<intent::Pan>(g.intents[2]).dx, 41);
    EXPECT_FALSE(g.gestures.deadline());
}

// Every byte of the file is the mark, so screenFile[0] tells which entry a step arrived at.
HistoryEntry entryOf(size_t bytes, uint8_t mark) {
    return {std::vector<uint8_t>(bytes, mark), RunSettings{}};
}

TEST(PictureHistory, GoesBackAndForthAndANewPictureDropsTheEntriesAhead) {
    PictureHistory history;
    EXPECT_EQ(history.step(-1), nullptr);
    for (uint8_t i = 1; i <= 4; ++i) {
        history.add(entryOf(10, i));
    }
    EXPECT_EQ(history.place(), 4u);
    // A step past the newest entry gives null and leaves the place alone, so the next step back
    // arrives at 3.
    EXPECT_EQ(history.step(1), nullptr);
    EXPECT_EQ(history.step(-1)->screenFile[0], 3);
    EXPECT_EQ(history.step(-1)->screenFile[0], 2);
    EXPECT_EQ(history.step(1)->screenFile[0], 3);
    // Added while at entry 3, this drops entry 4: the history is now 1, 2, 3, 9, again four
    // entries of 10 bytes, and one step back is 3.
    history.add(entryOf(10, 9));
    EXPECT_EQ(history.size(), 4u);
    EXPECT_EQ(history.place(), 4u);
    EXPECT_EQ(history.bytes(), 40u);
    EXPECT_EQ(history.step(-1)->screenFile[0], 3);
}

TEST(PictureHistory, KeepsAtMostItsEntriesAndBytesDroppingTheOldest) {
    PictureHistory byCount;
    for (size_t i = 0; i < PictureHistory::kMaxEntries + 5; ++i) {
        byCount.add(entryOf(1, static_cast<uint8_t>(i % 256)));
    }
    EXPECT_EQ(byCount.size(), PictureHistory::kMaxEntries);
    // The five oldest entries are gone, and the place, counted from 1, still points at the newest.
    EXPECT_EQ(byCount.place(), PictureHistory::kMaxEntries);

    // The largest screen file a picture can give is about 224 KB.
    constexpr size_t kLargest = 129 + 350 * 640;
    PictureHistory bySize;
    for (size_t i = 0; i < 299; ++i) {
        bySize.add(entryOf(kLargest, static_cast<uint8_t>(i % 256)));
    }
    EXPECT_LE(bySize.bytes(), PictureHistory::kMaxBytes);
    // All files are the same size, so the whole files that fit in kMaxBytes remain. This holds
    // only while that quotient is above neither kMaxEntries nor the 299 entries added, which
    // matters if a limit is changed.
    EXPECT_EQ(bySize.size(), PictureHistory::kMaxBytes / kLargest);
    // The last index, 298, wraps to mark 42: the newest picture is kept and the oldest make room.
    EXPECT_EQ(bySize.current()->screenFile[0], 298 % 256);
}

}  // namespace
}  // namespace ixoral::explore
