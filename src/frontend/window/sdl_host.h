// The window that shows the machine: the display scanned out at most 60 times a second into a
// resizable 4:3 window, keys from SDL fed to the keyboard, the bell as a short tone.
#pragma once

#include <SDL.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "frontend/poster/background_poster.h"
#include "platform/ega/scanout.h"
#include "platform/host.h"
#include "platform/keyboard/sigint_watch.h"

namespace ixoral::window {

class SdlHost final : public platform::Host {
  public:
    static constexpr const char* kTitle = "Ixoral";
    static constexpr int kInitialWidth = 960;
    static constexpr int kInitialHeight = 720;

    // Starts SDL and opens the window. Returns null with `error` set when there is no display
    // or the window cannot be made. Sound is optional: without an audio device the bell is mute.
    static std::unique_ptr<SdlHost> open(std::string& error);
    ~SdlHost() override;
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    // platform::Host. pump throws platform::ProgramExit{0} when the window is closed.
    void pump(platform::Machine& machine) override;
    void idle(platform::Machine& machine) override;
    void keyTestCost() override;
    void beep() override;

    // Shift+F12: a poster of what `source` gives (the picture of the moment, read on the
    // program's thread), computed in the background; the title tells its progress and its end.
    using PosterSource = std::function<poster::PictureOrRefusal()>;
    void setPosterSource(PosterSource source) { posterSource_ = std::move(source); }

  private:
    using Clock = std::chrono::steady_clock;

    SdlHost() = default;
    void handle(const SDL_Event& event, platform::Machine& machine);
    // F12: reserved for a screenshot, never passed to the program.
    void screenshotKey(const platform::Machine& machine);
    void posterKey();
    // The title while a poster is computed, and when it has ended.
    void posterStatus(Clock::time_point now);
    // The title "Ixoral — message" until `until`; pump puts the plain title back afterwards.
    void showTitle(const std::string& message, Clock::time_point until);
    void restoreTitle(Clock::time_point now);
    void present(const platform::Machine& machine);
    void toggleFullScreen();
    void openAudio();

    // Ctrl-C in the terminal that started the program is a break like Ctrl-C in the window.
    platform::SigintWatch sigint_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_AudioDeviceID audio_ = 0;
    int audioRate_ = 0;
    platform::RgbImage frame_;
    platform::RgbImage shown_;
    bool mustRedraw_ = true;  // the window was exposed, resized or switched
    Clock::time_point start_ = Clock::now();
    Clock::time_point lastPresent_{};
    std::optional<Clock::time_point> titleUntil_;
    // Console calls; what their count was after the last key wait's sleep.
    uint64_t pumps_ = 0;
    uint64_t pumpsAfterIdle_ = 0;
    // The real time the key tests have cost and not yet slept (negative: slept ahead).
    Clock::duration keyTestsOwed_{};
    PosterSource posterSource_;
    poster::BackgroundPoster poster_;
    int posterPercent_ = -1;
};

}  // namespace ixoral::window
