#include "program/finished_picture.h"

#include "platform/host/activity.h"
#include "platform/keyboard/keyboard.h"
#include "render/render_picture.h"

namespace ixoral {

RenderResult computePicture(App& app, int16_t kind) {
    const RenderResult result = renderPicture(app.renderContext, kind);
    if (result == RenderResult::Finished) {
        waitOnFinishedPicture(app);
    }
    return result;
}

void waitOnFinishedPicture(App& app) {
    // Byte by byte, as the console delivers them: the scan code of an extended key is a byte too.
    const platform::ActivityScope waiting(app.machine.activity(), platform::EscapeWait{});
    while (app.machine.keyboard().readByte() != platform::kEscape) {
    }
}

}  // namespace ixoral
