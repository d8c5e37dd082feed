// A way to explore a finished picture beyond the program's own keys: the window's mouse, its
// history of pictures and its status. The program calls it where it waits on a picture for Esc,
// from the wait's own loop and never inside a render, so whatever it changes it changes between
// two key reads, as the program's own paths would: a new view is the picture the zoom box leaves
// with the same answers to the dialogs. The program's tests and tools have none.
#pragma once

#include <cstdint>

namespace ixoral {

struct App;

// How the wait on a picture came about.
enum class PictureArrival : uint8_t {
    Arrived,     // the picture has just finished, been completed or been loaded
    ShownAgain,  // a picture shown again (the MAIN MENU's and the DISPLAY menu's redisplay)
};

// What a step of the explorer leaves to the wait.
enum class ExploreStep : uint8_t {
    Idle,         // nothing is due: the wait may sleep until an event comes
    Busy,         // more is due soon (the explorer has slept to its own deadline): keys, then again
    Interrupted,  // a new view was stopped with Esc: the wait ends, as after an interrupted render
};

class PictureExplorer {
  public:
    virtual ~PictureExplorer() = default;

    // The wait on the picture on the screen begins and ends (also when a break leaves it).
    virtual void beginWait(App& app, PictureArrival arrival) = 0;
    virtual void endWait(App& app) = 0;
    // Carries out what is due: a new view computed, a picture of the history shown.
    virtual ExploreStep step(App& app) = 0;
    // The DISPLAY menu is up (its item `redisplayItem` shows the picture again), or gone.
    virtual void displayMenuShown(bool shown, int16_t redisplayItem) = 0;
};

}  // namespace ixoral
