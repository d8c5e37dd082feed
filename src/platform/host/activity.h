// What the program is doing, as it posts it where it waits for keys and while it computes: for a
// host that tells it (a window title) and offers other ways to press the same keys (a mouse).
// Nothing of the program reads it back.
#pragma once

#include <cstdint>
#include <variant>

namespace ixoral::platform {

// A menu: `count` items on text rows firstRow.., from `column`, at most `width` characters wide;
// item `selected` is highlighted. Up and Down move the highlight round, Enter chooses.
struct MenuWait {
    int16_t firstRow = 0;
    int16_t column = 0;
    int16_t width = 0;
    int16_t count = 0;
    int16_t selected = 0;
};

// The zoom box, in pixels of the 640 x 350 screen: the inside of its outline.
struct ZoomBoxWait {
    int16_t x = 0;
    int16_t y = 0;
    int16_t width = 0;
    int16_t height = 0;
};

// The cross-hair's centre, in pixels.
struct CrossHairWait {
    int16_t x = 0;
    int16_t y = 0;
};

// A row of fields side by side, items first..last, item i covering the pixels from
// left + i * pitch (pitch wide) and from top to bottom; Left and Right move round them.
struct FieldRow {
    int16_t left = 0;
    int16_t pitch = 0;
    int16_t top = 0;
    int16_t bottom = 0;
    int16_t first = 0;
    int16_t last = 0;
    int16_t selected = 0;
};

// The colour boundaries: Up and Down change the selected one.
struct BoundaryWait {
    FieldRow fields;
};

// The palette registers: '+' and '-' change the selected one.
struct PaletteWait {
    FieldRow fields;
};

// A picture or a tool waits for Esc to go on. `savedOnEscape`: the picture is saved as it is
// once Esc is read (an overview map being made), so nothing may change it before.
struct EscapeWait {
    bool savedOnEscape = false;
};

// A picture is computed: row `row` (from 1) of the `rows` the render computes. In an integer
// picture whose steps are below the resolution of 8.24 fixed point, `stepsTooFine` is set.
struct Computing {
    int16_t row = 0;
    int16_t rows = 0;
    bool stepsTooFine = false;
};

using Activity = std::variant<std::monostate, MenuWait, ZoomBoxWait, CrossHairWait, BoundaryWait,
                              PaletteWait, EscapeWait, Computing>;

// Posts an activity for as long as it lives and puts back the one before it afterwards.
class ActivityScope {
  public:
    ActivityScope(Activity& slot, const Activity& now) : slot_(slot), before_(slot) { slot_ = now; }
    ~ActivityScope() { slot_ = before_; }
    ActivityScope(const ActivityScope&) = delete;
    ActivityScope& operator=(const ActivityScope&) = delete;

  private:
    Activity& slot_;
    Activity before_;
};

}  // namespace ixoral::platform
