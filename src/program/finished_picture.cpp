#include "program/finished_picture.h"

#include "platform/host/activity.h"
#include "platform/keyboard/keyboard.h"
#include "render/render_picture.h"
#include "ui/text_ui.h"

namespace ixoral {

namespace {

// Reads one byte or one key; true for Esc.
bool readEscape(App& app, EscapeRead read) {
    if (read == EscapeRead::Keys) {
        return readKey(app) == platform::kEscape;
    }
    return app.machine.keyboard().readByte() == platform::kEscape;
}

// The explorer's part of one wait, ended on every way out of it.
class ExplorerWait {
  public:
    ExplorerWait(App& app, PictureArrival arrival) : app_(app), explorer_(*app.explorer) {
        explorer_.beginWait(app_, arrival);
    }
    ~ExplorerWait() { explorer_.endWait(app_); }
    ExplorerWait(const ExplorerWait&) = delete;
    ExplorerWait& operator=(const ExplorerWait&) = delete;

  private:
    App& app_;
    PictureExplorer& explorer_;
};

}  // namespace

RenderResult computePicture(App& app, int16_t kind, Exploring exploring) {
    const RenderResult result = renderPicture(app.renderContext, kind);
    if (result == RenderResult::Finished) {
        waitOnPicture(app, EscapeRead::Bytes, PictureArrival::Arrived, exploring);
    }
    return result;
}

void waitOnPicture(App& app, EscapeRead read, PictureArrival arrival, Exploring exploring) {
    const platform::ActivityScope waiting(app.machine.activity(),
                                          platform::EscapeWait{exploring == Exploring::Not});
    if (app.explorer == nullptr || exploring == Exploring::Not) {
        while (!readEscape(app, read)) {
        }
        return;
    }
    // The keys are read as without the explorer, one at a time and only when one is waiting;
    // between them the explorer acts, and when neither has anything to do the wait sleeps as a
    // key read does.
    const ExplorerWait explorerWait(app, arrival);
    platform::Keyboard& keyboard = app.machine.keyboard();
    for (;;) {
        const ExploreStep step = app.explorer->step(app);
        if (step == ExploreStep::Interrupted) {
            return;
        }
        if (keyboard.keyWaiting()) {
            if (readEscape(app, read)) {
                return;
            }
            continue;
        }
        if (step == ExploreStep::Idle) {
            app.machine.host().idle(app.machine);
        }
    }
}

}  // namespace ixoral
