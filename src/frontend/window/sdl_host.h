// The window that shows the machine: the display scanned out at most 60 times a second into a
// resizable window, the 4:3 picture as large as fits; keys from SDL fed to the keyboard and the
// mouse turned into the keys of the screen that is up; the title (and, where no title shows, a
// bar at the foot of the picture) telling what the program is doing; F1 the key list over the
// picture; the bell as a short tone.
//
// Its parts: sdl_host.cpp the window, its events, frames and key waits; sdl_host_status.cpp the
// title and the status bar; sdl_host_explore.cpp the explorer's gestures, history keys and rubber
// band; sdl_host_preview.cpp the Julia preview; sdl_host_pictures.cpp F12's screenshots and
// Shift+F12's posters; bell_tone.h the bell, key_test_pace.h the key tests' real time.
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "frontend/explore/explore_host.h"
#include "frontend/explore/live_explorer.h"
#include "frontend/movie/flight_recorder.h"
#include "frontend/poster/background_poster.h"
#include "frontend/window/bell_tone.h"
#include "frontend/window/julia_preview.h"
#include "frontend/window/key_mapping.h"
#include "frontend/window/key_test_pace.h"
#include "frontend/window/mouse_keys.h"
#include "frontend/window/view_geometry.h"
#include "frontend/window/window_status.h"
#include "platform/host/host.h"
#include "platform/keyboard/sigint_watch.h"
#include "platform/machine/scanout.h"

namespace ixoral::window {

// SDL's own destructors for its handles.
struct SdlDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};
template <class Handle>
using SdlHandle = std::unique_ptr<Handle, SdlDeleter>;

class SdlHost final : public platform::Host, public explore::ExploreHost {
  public:
    using Clock = explore::ExploreHost::Clock;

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

    // Tells `message` (plain ASCII) in the title, and in full screen or where no title is
    // drawn at the foot of the picture, for `shownFor`.
    void postStatus(std::string message, Clock::duration shownFor);

    // Shift+F12: a poster of what `source` gives (the picture of the moment, read on the
    // program's thread), computed in the background; the status tells its progress and its end.
    using PosterSource = std::function<poster::PictureOrRefusal()>;
    void setPosterSource(PosterSource source) { posterSource_ = std::move(source); }

    // The preview of the point under screen pixel (x, y) of the picture of the moment (read on
    // the program's thread), or none where the picture has no Julia sets or dragons.
    using PreviewSource = std::function<std::optional<poster::PosterPicture>(int x, int y)>;
    void setPreviewSource(PreviewSource source) { previewSource_ = std::move(source); }

    // A poster still being computed as the program ends: the window stays, telling its progress,
    // until it is saved, or until the window is closed again or Esc pressed, which abandons it.
    void finishPoster(const platform::Machine& machine);

    // The explorer the mouse and the history keys go to on a finished picture
    // (sdl_host_explore.cpp); it must outlive the window's use of it.
    void setExplorer(explore::LiveExplorer* explorer) { explorer_ = explorer; }

    // explore::ExploreHost
    Clock::time_point now() override { return Clock::now(); }
    void waitUntil(Clock::time_point until) override;
    void holdFrames() override { framesHeld_ = true; }
    void showFrame(const platform::Machine& machine) override;
    void releaseFrames() override { framesHeld_ = false; }
    void notice(const std::string& text) override;

  private:
    // How often the status tells the progress of a poster while the program waits for a key.
    static constexpr auto kPosterStatusInterval = std::chrono::milliseconds(250);
    // How often the status tells how long a flight has been recorded.
    static constexpr auto kRecordStatusInterval = std::chrono::milliseconds(1000);

    SdlHost() = default;
    void handle(const SDL_Event& event, platform::Machine& machine);
    void keyDown(const SDL_KeyboardEvent& key, platform::Machine& machine);
    // Takes the text event that follows a key press out of the queue, when one does.
    static void swallowTextOfKey();
    // The limit, copy and paste keys handed to the explorer at a picture wait; elsewhere Alt+Up
    // and Alt+Down are the cursor keys, as they always were.
    void viewCommand(WindowCommand command, uint16_t modifiers, platform::Machine& machine);
    // Whether the last complete picture is shown moved with a live zoom or move, and draws it
    // into the picture's area so (as it is, when it is not).
    bool inMotion(Clock::time_point now) const;
    void drawPicture(const Area& picture, Clock::time_point now);
    // F12: reserved for a screenshot, never passed to the program.
    void screenshotKey(const platform::Machine& machine);
    void posterKey();
    // Shift+F11: starts or stops recording a flight of the views shown (sdl_host_flight.cpp).
    void recordKey();
    void recordStatus(Clock::time_point now);
    // What goes to the explorer: the mouse on a finished picture, the history keys and buttons,
    // a key that stops a continuous zoom. True when the event goes no further.
    bool exploreEvent(const SDL_Event& event, platform::Machine& machine);
    bool exploreKey(const SDL_KeyboardEvent& key, platform::Machine& machine);
    void historyCommand(int direction, uint16_t modifiers, platform::Machine& machine);
    // The explorer's status and rubber band, taken at every console call.
    void followExplorer();
    void drawRubberBand(const Area& picture);
    // The status while a poster is computed, and when it has ended.
    void posterStatus(Clock::time_point now);
    void queueMouse(MouseAction action);
    void feedQueuedMouse(platform::Machine& machine);
    // The screen pixel under a window position, if it lies on the picture.
    std::optional<Pixel> pixelAt(int x, int y) const;
    // Brings the title and the status bar up to date; true when the bar changed.
    bool updateStatus(const platform::Machine& machine, Clock::time_point now);
    bool titleDrawn() const;
    // When the title or the bar changes next by itself, if it does.
    std::optional<Clock::time_point> statusChange() const;
    void present(const platform::Machine& machine, Clock::time_point now);
    void drawPanel(const platform::RgbImage& panel, const Area& within, bool atFoot);
    void toggleFullScreen();
    // The preview the window is to show now: at the cross-hair unless F11 hid it, on a finished
    // picture once F11 asked for it.
    std::optional<poster::PosterPicture> previewWanted(const platform::Machine& machine) const;
    // Computes the preview when the point has changed; marks the window for a redraw when the
    // preview changes or goes.
    void refreshPreview(const platform::Machine& machine);
    void drawPreview(const Area& picture);
    void previewKey(const platform::Machine& machine);

    // SDL itself: started first, shut down last.
    struct SdlLibrary {
        ~SdlLibrary() { SDL_Quit(); }
    };

    SdlLibrary library_;
    // Ctrl-C in the terminal that started the program is a break like Ctrl-C in the window.
    platform::SigintWatch sigint_;
    SdlHandle<SDL_Window> window_;
    SdlHandle<SDL_Renderer> renderer_;
    SdlHandle<SDL_Texture> texture_;
    SdlHandle<SDL_Texture> panelTexture_;
    BellTone bell_;
    platform::RgbImage frame_;
    platform::RgbImage shown_;
    bool mustRedraw_ = true;  // the window was exposed, resized or switched
    Clock::time_point start_ = Clock::now();
    Clock::time_point lastPresent_{};
    Clock::time_point lastPoll_{};

    WindowStatus status_;
    std::string title_;       // the title set last
    std::string statusText_;  // the status of the moment
    Clock::time_point statusSince_{};
    bool barShown_ = false;  // the status bar is drawn at the foot of the picture
    bool keyHelpShown_ = false;
    // Where the pointer was last seen over the window. SDL reports a motion when the pointer
    // enters the window, or rests over it as the window opens: that first report only places it,
    // so the highlight moves only when the user moves the mouse.
    std::optional<std::pair<int, int>> pointerAt_;

    std::deque<MouseAction> mouse_;

    // Full screen: SDL's desktop full screen where a window manager draws the window's frame;
    // without one the window itself covers the display, borderless, and comes back to where
    // and how large it was.
    bool fullScreen_ = false;
    bool coveringDisplay_ = false;
    SDL_Rect windowed_{};

    // Console calls; what their count was after the last key wait's sleep.
    uint64_t pumps_ = 0;
    uint64_t pumpsAfterIdle_ = 0;
    KeyTestPace keyTestPace_;
    PosterSource posterSource_;
    poster::BackgroundPoster poster_;
    bool posterRunning_ = false;
    movie::FlightRecorder recorder_;
    Clock::time_point recordStatusAt_{};

    PreviewSource previewSource_;
    JuliaPreview preview_;
    std::optional<poster::PosterPicture> previewShown_;
    SdlHandle<SDL_Texture> previewTexture_;
    bool previewAtCrossHair_ = true;
    bool previewAtPicture_ = false;

    explore::LiveExplorer* explorer_ = nullptr;
    // The display shows the frame last shown while the explorer computes the next picture.
    bool framesHeld_ = false;
    std::optional<explore::Box> bandShown_;
    // The screen pixel the pointer was last seen over on the picture.
    std::optional<Pixel> pointerPixel_;
};

}  // namespace ixoral::window
