// A whole program on the headless machine with the window's explorer installed: a clock that
// moves only when the explorer sleeps to a deadline, the frames the window would present (each
// complete picture shown, and what a frame at every console call would show while the frames are
// not held), and helpers to hand it the mouse and the history keys as the window does.
#pragma once

#include <algorithm>
#include <charconv>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "frontend/explore/explore_host.h"
#include "frontend/explore/live_explorer.h"
#include "platform/machine/scanout.h"
#include "program_session.h"
#include "screen_file/screen_file_codec.h"

namespace ixoral::testing {

class RecordingExploreHost final : public explore::ExploreHost {
  public:
    static constexpr size_t kMostFrames = 100;

    Clock::time_point now() override { return now_; }
    void waitUntil(Clock::time_point until) override {
        now_ = std::max(now_, until) + stride;
        if (onWait) {
            onWait();
        }
    }
    void holdFrames() override { held = true; }
    void showFrame(const platform::Machine& machine) override {
        held = false;
        // A gesture that never ends would show pictures for ever.
        if (shown.size() >= kMostFrames) {
            throw std::runtime_error("the explorer went on showing pictures");
        }
        shown.push_back(platform::scanOut(machine, false));
        if (onShow) {
            onShow();
        }
    }
    void releaseFrames() override { held = false; }
    void notice(const std::string& text) override { notices.push_back(text); }

    // How much further the clock moves at every sleep than the sleep asks: a held zoom then goes
    // that much deeper from one picture to the next.
    Clock::duration stride{};
    // Called at every sleep of the explorer (a gesture's next step can be scripted here).
    std::function<void()> onWait;
    // Called after every complete picture shown.
    std::function<void()> onShow;
    bool held = false;
    std::vector<platform::RgbImage> shown;
    std::vector<std::string> notices;

  private:
    Clock::time_point now_{};
};

class ExploringSession : public ProgramSession {
  public:
    explicit ExploringSession(platform::CpuModel cpu = platform::CpuModel::I386)
        : ProgramSession(cpu) {
        app.explorer = &explorer;
    }

    // Mouse inputs at the next key wait, as the window hands them in on a finished picture:
    // all at once, before the clock moves (a press alone is held until the zoom starts).
    ExploringSession& mouse(std::vector<explore::MouseInput> inputs) {
        hm.stage([this, inputs](platform::Keyboard&) {
            for (const explore::MouseInput& input : inputs) {
                explorer.mouse(input);
            }
        });
        return *this;
    }
    ExploringSession& wheel(int x, int y, int notches) {
        return mouse({{explore::MouseInput::Kind::Wheel, explore::Button::Left, x, y, notches}});
    }
    // Alt+Left (-1) or Alt+Right (+1) at the next key wait.
    ExploringSession& historyKey(int direction) {
        hm.stage([this, direction](platform::Keyboard& keyboard) {
            explorer.historyKey(direction, app.machine.activity(), keyboard);
        });
        return *this;
    }
    // Esc, then the DISPLAY menu's save with `name`, and Enter after the message.
    ExploringSession& saveAs(const std::string& name) {
        hm.escape();
        choose("Save graphics screen to disk");
        line(name);
        hm.enter();
        return *this;
    }

    RecordingExploreHost host;
    explore::LiveExplorer explorer{host};
};

// The record a screen file's header holds.
inline FractalState headerOf(const std::vector<uint8_t>& file) {
    FractalState state;
    EXPECT_EQ(screen_file::decodeHeader(file, state), screen_file::HeaderStatus::Complete);
    return state;
}

// A double as the coordinate entry takes it: digits and a point, no exponent, read back to the
// same value.
inline std::string typedDouble(double value) {
    std::array<char, 400> text{};
    const auto [end, error] =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    EXPECT_EQ(error, std::errc{});
    return {text.data(), end};
}

}  // namespace ixoral::testing
