#include "frontend/window/mouse_keys.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/keyboard/keyboard.h"

namespace ixoral::window {

namespace {

namespace scan = platform::scan;

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 14;
constexpr int kShiftedStep = 10;  // what Shift with a cursor key moves the pointing tools by
// What a notch of the wheel makes the zoom box larger or smaller by: a fifth of its height, at
// least a row.
constexpr double kBoxNotch = 1.2;
constexpr int kSmallestBox = 2;

using Kind = MouseAction::Kind;

struct Feeder {
    platform::Keyboard& keyboard;
    bool fed = false;

    void extended(uint8_t scanCode, int times, uint8_t shift = platform::shift::kNone) {
        for (int i = 0; i < times; ++i) {
            keyboard.typeExtended(scanCode, shift);
            fed = true;
        }
    }
    void byte(uint8_t value, int times = 1) {
        for (int i = 0; i < times; ++i) {
            keyboard.typeByte(value);
            fed = true;
        }
    }
    // A distance in pixels as cursor keys: tens with Shift, the rest without.
    void distance(int pixels, uint8_t less, uint8_t more) {
        const uint8_t key = pixels < 0 ? less : more;
        const int length = std::abs(pixels);
        extended(key, length / kShiftedStep, platform::shift::kLeft);
        extended(key, length % kShiftedStep);
    }
    // From item `from` to item `to` of `count` that run round, the shorter way.
    void roundTo(int from, int to, int count, uint8_t previous, uint8_t next) {
        const int forward = ((to - from) % count + count) % count;
        if (forward <= count - forward) {
            extended(next, forward);
        } else {
            extended(previous, count - forward);
        }
    }
    void wheel(int notches, uint8_t up, uint8_t down) {
        extended(notches > 0 ? up : down, std::abs(notches));
    }
};

// The item of the menu under the pointer, or -1.
int menuItemAt(const platform::MenuWait& menu, int x, int y) {
    const int row = y / kCellHeight;
    const int column = x / kCellWidth;
    // Negative positions are tested by pixel, since division rounds towards zero and would put y =
    // -5 in row 0.
    if (x < 0 || y < 0 || row < menu.firstRow || row >= menu.firstRow + menu.count ||
        column < menu.column || column >= menu.column + menu.width) {
        return -1;
    }
    return row - menu.firstRow;
}

// The field of the row under the pointer, or -1.
int fieldAt(const platform::FieldRow& row, int x, int y) {
    // The pitch is checked before it divides, and x before the subtraction, as a point just left
    // of the row would otherwise round into field 0.
    if (y < row.top || y > row.bottom || row.pitch <= 0 || x < row.left) {
        return -1;
    }
    const int index = (x - row.left) / row.pitch;
    return index >= row.first && index <= row.last ? index : -1;
}

void selectField(Feeder& feed, const platform::FieldRow& row, const MouseAction& action) {
    const int index = fieldAt(row, action.x, action.y);
    if (index >= 0) {
        // roundTo counts from zero, so `first` is taken off both ends. With fields 1 to 15, going
        // from 1 to 15 is one Left.
        feed.roundTo(row.selected - row.first, index - row.first, row.last - row.first + 1,
                     scan::kLeft, scan::kRight);
    }
}

void onMenu(Feeder& feed, const platform::MenuWait& menu, const MouseAction& action) {
    // An empty menu would make roundTo divide by zero.
    if (menu.count <= 0) {
        return;
    }
    if (action.kind == Kind::Wheel) {
        // Away from the user is up. The target may lie outside the menu, and roundTo wraps it: one
        // notch from item 0 of 5 aims at -1 and feeds one Up.
        feed.roundTo(menu.selected, menu.selected - action.wheel, menu.count, scan::kUp,
                     scan::kDown);
        return;
    }
    const int item = menuItemAt(menu, action.x, action.y);
    if (item < 0 || action.kind == Kind::RightClick) {
        return;
    }
    // The moves go in before Enter, which chooses whatever is highlighted when it is read.
    feed.roundTo(menu.selected, item, menu.count, scan::kUp, scan::kDown);
    if (action.kind == Kind::LeftClick) {
        feed.byte(platform::kEnter);
    }
}

// The wheel makes the box larger or smaller about its centre: moved up and to the left by half
// the growth before it grows (the box grows down and to the right), moved back after it shrinks.
void sizeZoomBox(Feeder& feed, const platform::ZoomBoxWait& box, int notches) {
    if (box.height <= 0) {
        return;
    }
    int height = box.height;
    for (int i = 0; i < std::abs(notches); ++i) {
        height = notches > 0
                     ? std::max(height + 1, static_cast<int>(std::lround(height * kBoxNotch)))
                     : std::min(height - 1, static_cast<int>(std::lround(height / kBoxNotch)));
    }
    height = std::max(height, kSmallestBox);
    // The box's width is its height times its shape, cut to whole pixels.
    const double shape = (box.width + 0.5) / box.height;
    const int across = (static_cast<int>(height * shape) - box.width) / 2;
    const int down = (height - box.height) / 2;
    if (height > box.height) {
        feed.distance(-across, scan::kLeft, scan::kRight);
        feed.distance(-down, scan::kUp, scan::kDown);
        feed.byte('+', height - box.height);
    } else if (height < box.height) {
        feed.byte('-', box.height - height);
        feed.distance(-across, scan::kLeft, scan::kRight);
        feed.distance(-down, scan::kUp, scan::kDown);
    }
}

void onZoomBox(Feeder& feed, const platform::ZoomBoxWait& box, const MouseAction& action) {
    if (action.kind == Kind::Wheel) {
        sizeZoomBox(feed, box, action.wheel);
        return;
    }
    feed.distance(action.x - box.width / 2 - box.x, scan::kLeft, scan::kRight);
    feed.distance(action.y - box.height / 2 - box.y, scan::kUp, scan::kDown);
    if (action.kind != Kind::Point) {
        feed.byte(platform::kEscape);
    }
}

void onCrossHair(Feeder& feed, const platform::CrossHairWait& cross, const MouseAction& action) {
    if (action.kind == Kind::Wheel) {
        return;
    }
    // Here x and y are the centre itself, so no half size comes off.
    feed.distance(action.x - cross.x, scan::kLeft, scan::kRight);
    feed.distance(action.y - cross.y, scan::kUp, scan::kDown);
    if (action.kind != Kind::Point) {
        feed.byte(platform::kEscape);
    }
}

void onBoundaries(Feeder& feed, const platform::BoundaryWait& wait, const MouseAction& action) {
    // Pointing alone and right clicks feed nothing, so moving across the fields leaves the
    // selection as it is.
    if (action.kind == Kind::LeftClick) {
        selectField(feed, wait.fields, action);
    } else if (action.kind == Kind::Wheel) {
        feed.wheel(action.wheel, scan::kUp, scan::kDown);
    }
}

void onPalette(Feeder& feed, const platform::PaletteWait& wait, const MouseAction& action) {
    if (action.kind == Kind::LeftClick) {
        selectField(feed, wait.fields, action);
    } else if (action.kind == Kind::Wheel) {
        feed.byte(action.wheel > 0 ? '+' : '-', std::abs(action.wheel));
    }
}

}  // namespace

bool feedMouse(const MouseAction& action, const platform::Activity& activity,
               platform::Keyboard& keyboard) {
    Feeder feed{keyboard};
    if (const auto* menu = std::get_if<platform::MenuWait>(&activity)) {
        onMenu(feed, *menu, action);
    } else if (const auto* box = std::get_if<platform::ZoomBoxWait>(&activity)) {
        onZoomBox(feed, *box, action);
    } else if (const auto* cross = std::get_if<platform::CrossHairWait>(&activity)) {
        onCrossHair(feed, *cross, action);
    } else if (const auto* bounds = std::get_if<platform::BoundaryWait>(&activity)) {
        onBoundaries(feed, *bounds, action);
    } else if (const auto* palette = std::get_if<platform::PaletteWait>(&activity)) {
        // During an Esc wait only the right button counts; an activity not named in this chain
        // feeds nothing and returns false.
        onPalette(feed, *palette, action);
    } else if (std::holds_alternative<platform::EscapeWait>(activity) &&
               action.kind == Kind::RightClick) {
        feed.byte(platform::kEscape);
    }
    return feed.fed;
}

}  // namespace ixoral::window
