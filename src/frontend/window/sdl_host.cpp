#include "frontend/window/sdl_host.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "frontend/window/key_help.h"
#include "frontend/window/key_mapping.h"
#include "frontend/window/renderer_choice.h"
#include "frontend/window/text_overlay.h"
#include "platform/host/events.h"
#include "platform/keyboard/sigint_watch.h"
#include "platform/machine/machine.h"

namespace ixoral::window {

namespace {

using std::chrono::milliseconds;

// The display's 60 frames a second, at which the live zoom draws too.
constexpr auto kFrameInterval = explore::LiveExplorer::kFrameInterval;
constexpr auto kCursorHalfPeriod = milliseconds(267);  // 16 frames on, 16 frames off
// The longest sleep at a key wait: a Ctrl-C in the terminal is noticed within it.
constexpr auto kLongestIdleWait = milliseconds(250);
constexpr auto kPollInterval = milliseconds(1);

}  // namespace

std::unique_ptr<SdlHost> SdlHost::open(std::string& error) {
    // SDL would turn SIGINT into a request to close the window; here it is a break.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const std::string noDisplay =
        "Ixoral needs a graphical display (X11 or Wayland) for its window";
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = noDisplay + ": " + SDL_GetError();
        return nullptr;
    }
    // Without a display SDL falls back to a driver that shows nothing; that one is taken only
    // when the user names it.
    const std::string driver = SDL_GetCurrentVideoDriver();
    if ((driver == "offscreen" || driver == "dummy") && std::getenv("SDL_VIDEODRIVER") == nullptr) {
        SDL_Quit();
        error = noDisplay + ", and none was found (DISPLAY and WAYLAND_DISPLAY are not usable)";
        return nullptr;
    }
    std::unique_ptr<SdlHost> host(new SdlHost());
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    host->window_.reset(SDL_CreateWindow(WindowStatus::kName, SDL_WINDOWPOS_CENTERED,
                                         SDL_WINDOWPOS_CENTERED, kInitialWidth, kInitialHeight,
                                         SDL_WINDOW_RESIZABLE));
    if (host->window_) {
        preferSoftwareRendererWhereGlIsEmulated(host->window_.get());
        host->renderer_.reset(SDL_CreateRenderer(host->window_.get(), -1, 0));
    }
    if (host->renderer_) {
        host->texture_.reset(SDL_CreateTexture(host->renderer_.get(), SDL_PIXELFORMAT_RGB24,
                                               SDL_TEXTUREACCESS_STREAMING, platform::kFrameWidth,
                                               platform::kFrameHeight));
    }
    if (!host->texture_) {
        error = std::string("Ixoral needs a graphical display, but it cannot open its window: ") +
                SDL_GetError();
        return nullptr;
    }
    host->title_ = WindowStatus::kName;
    SDL_StartTextInput();
    return host;
}

SdlHost::~SdlHost() = default;

void SdlHost::pump(platform::Machine& machine) {
    ++pumps_;
    if (platform::takeSigint()) {
        machine.keyboard().pushBreak();
    }
    // A program that tests the keyboard in a loop (the colour animation's delay) calls here
    // every few microseconds: SDL is asked for events at most once a millisecond.
    const Clock::time_point now = Clock::now();
    if (now - lastPoll_ >= kPollInterval) {
        lastPoll_ = now;
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            handle(event, machine);
        }
    }
    feedQueuedMouse(machine);
    followExplorer();
    posterStatus(now);
    recordStatus(now);
    status_.observe(machine.activity(), now);
    if (now - lastPresent_ >= kFrameInterval) {
        lastPresent_ = now;
        if (updateStatus(machine, now)) {
            mustRedraw_ = true;
        }
        refreshPreview(machine);
        present(machine, now);
        bell_.closeWhenQuiet(now);
    }
}

void SdlHost::handle(const SDL_Event& event, platform::Machine& machine) {
    if (exploreEvent(event, machine)) {
        return;
    }
    switch (event.type) {
        case SDL_QUIT:
            throw platform::ProgramExit{0};
        case SDL_TEXTINPUT:
            if (!keyHelpShown_) {
                feedText(event.text.text, SDL_GetModState(), machine.keyboard());
            }
            break;
        case SDL_KEYDOWN:
            keyDown(event.key, machine);
            break;
        case SDL_MOUSEMOTION: {
            const std::pair<int, int> now{event.motion.x, event.motion.y};
            const bool moved = pointerAt_.has_value() && *pointerAt_ != now;
            pointerAt_ = now;
            if (!moved) {
                break;
            }
            if (const std::optional<Pixel> at = pixelAt(event.motion.x, event.motion.y)) {
                queueMouse(MouseAction{MouseAction::Kind::Point, at->x, at->y, 0});
            }
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
            if (keyHelpShown_) {
                keyHelpShown_ = false;
                mustRedraw_ = true;
            } else if (const std::optional<Pixel> at = pixelAt(event.button.x, event.button.y)) {
                if (event.button.button == SDL_BUTTON_LEFT) {
                    queueMouse(MouseAction{MouseAction::Kind::LeftClick, at->x, at->y, 0});
                } else if (event.button.button == SDL_BUTTON_RIGHT) {
                    queueMouse(MouseAction{MouseAction::Kind::RightClick, at->x, at->y, 0});
                }
            }
            break;
        case SDL_MOUSEWHEEL: {
            const int notches =
                event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
            if (notches != 0 && !keyHelpShown_) {
                queueMouse(MouseAction{MouseAction::Kind::Wheel, 0, 0, notches});
            }
            break;
        }
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_ENTER ||
                event.window.event == SDL_WINDOWEVENT_LEAVE) {
                pointerAt_.reset();
            }
            mustRedraw_ = true;
            break;
        default:
            break;
    }
}

void SdlHost::swallowTextOfKey() {
    SDL_Event next;
    if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
        next.type == SDL_TEXTINPUT) {
        SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
    }
}

void SdlHost::keyDown(const SDL_KeyboardEvent& key, platform::Machine& machine) {
    if (keyHelpShown_) {
        // Any key closes the list and goes no further, nor does the text it types.
        keyHelpShown_ = false;
        mustRedraw_ = true;
        swallowTextOfKey();
        return;
    }
    if (exploreKey(key, machine)) {
        return;
    }
    const WindowCommand command = feedKeyDown(key.keysym.sym, key.keysym.mod, machine.keyboard());
    switch (command) {
        case WindowCommand::ToggleFullScreen:
            if (key.repeat == 0) {  // held down, it would flicker
                toggleFullScreen();
            }
            break;
        case WindowCommand::Screenshot:
            screenshotKey(machine);
            break;
        case WindowCommand::Poster:
            posterKey();
            break;
        case WindowCommand::KeyHelp:
            if (key.repeat == 0) {
                keyHelpShown_ = true;
                mustRedraw_ = true;
            }
            break;
        case WindowCommand::JuliaPreview:
            if (key.repeat == 0) {
                previewKey(machine);
            }
            break;
        case WindowCommand::RecordFlight:
            if (key.repeat == 0) {
                recordKey();
            }
            break;
        case WindowCommand::HistoryBack:
        case WindowCommand::HistoryForward:
            historyCommand(command == WindowCommand::HistoryBack ? -1 : 1, key.keysym.mod, machine);
            break;
        case WindowCommand::LimitUp:
        case WindowCommand::LimitDown:
        case WindowCommand::AutomaticLimit:
        case WindowCommand::CopyView:
        case WindowCommand::PasteView:
            viewCommand(command, key.keysym.mod, machine);
            break;
        case WindowCommand::None:
            break;
    }
}

void SdlHost::queueMouse(MouseAction action) {
    // Only where the pointer came to counts, not the way it went.
    if (action.kind == MouseAction::Kind::Point && !mouse_.empty() &&
        mouse_.back().kind == MouseAction::Kind::Point) {
        mouse_.back() = action;
        return;
    }
    // The mouse's keys wait no longer than the keyboard's: what does not fit is dropped with
    // the BIOS's beep.
    if (mouse_.size() >= platform::Keyboard::kBufferKeys) {
        beep();
        return;
    }
    mouse_.push_back(action);
}

void SdlHost::feedQueuedMouse(platform::Machine& machine) {
    // An action becomes keys once the program has taken those before it, so that the screen's
    // state it is worked out from is the one the keys will meet.
    while (!mouse_.empty() && machine.keyboard().empty()) {
        const MouseAction action = mouse_.front();
        mouse_.pop_front();
        feedMouse(action, machine.activity(), machine.keyboard());
    }
}

std::optional<Pixel> SdlHost::pixelAt(int x, int y) const {
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(window_.get(), &windowWidth, &windowHeight);
    Area output;
    SDL_GetRendererOutputSize(renderer_.get(), &output.width, &output.height);
    return screenPixelAt(x, y, windowWidth, windowHeight, output);
}

void SdlHost::toggleFullScreen() {
    SDL_Window* window = window_.get();
    if (!fullScreen_) {
        SDL_GetWindowPosition(window, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window, &windowed_.w, &windowed_.h);
        coveringDisplay_ = !titleDrawn();
        SDL_Rect display{};
        if (coveringDisplay_ &&
            SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &display) == 0) {
            // No window manager carries out a request for full screen: the window is moved and
            // sized over the display itself.
            SDL_SetWindowBordered(window, SDL_FALSE);
            SDL_SetWindowPosition(window, display.x, display.y);
            SDL_SetWindowSize(window, display.w, display.h);
        } else {
            coveringDisplay_ = false;
            SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
        fullScreen_ = true;
    } else {
        if (coveringDisplay_) {
            SDL_SetWindowSize(window, windowed_.w, windowed_.h);
            SDL_SetWindowPosition(window, windowed_.x, windowed_.y);
            SDL_SetWindowBordered(window, SDL_TRUE);
        } else {
            SDL_SetWindowFullscreen(window, 0);
        }
        fullScreen_ = false;
    }
    mustRedraw_ = true;
}

void SdlHost::present(const platform::Machine& machine, Clock::time_point now) {
    if (framesHeld_) {
        // The explorer computes the next picture: the last complete one stays up, moved with a
        // live zoom or move.
        if (!mustRedraw_ && !inMotion(now)) {
            return;
        }
    } else {
        const bool cursorOn = ((now - start_) / kCursorHalfPeriod) % 2 == 0;
        platform::scanOut(machine, cursorOn, frame_);
        if (!mustRedraw_ && frame_.pixels == shown_.pixels) {
            return;  // the window still shows this frame
        }
        std::swap(frame_, shown_);
    }
    mustRedraw_ = false;
    SDL_Renderer* renderer = renderer_.get();
    SDL_UpdateTexture(texture_.get(), nullptr, shown_.pixels.data(), shown_.width * 3);
    // The output's size as it is now: after a switch or a resize SDL may still be settling.
    Area output;
    SDL_GetRendererOutputSize(renderer, &output.width, &output.height);
    SDL_RenderSetViewport(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    const Area picture = fitFourByThree(output.width, output.height);
    drawPicture(picture, now);
    drawRubberBand(picture);
    drawPreview(picture);
    if (keyHelpShown_) {
        drawPanel(drawTextPanel(machine.font(), keyHelpLines()), output, false);
    } else if (barShown_) {
        const std::string_view line = statusText_;
        drawPanel(drawTextPanel(machine.font(), std::span(&line, 1)), picture, true);
    }
    SDL_RenderPresent(renderer);
}

void SdlHost::idle(platform::Machine& machine) {
    // The program waits for a key: until an event arrives, the screen changes only when the
    // cursor blinks or the status changes. What the program left is shown first, unless nothing
    // but the key wait's own pump ran since the last idle; the title is always brought up to
    // date.
    followExplorer();
    refreshPreview(machine);
    const bool statusChanged = updateStatus(machine, Clock::now());
    if (pumps_ != pumpsAfterIdle_ + 1 || mustRedraw_ || statusChanged) {
        const Clock::time_point now = Clock::now();
        lastPresent_ = now;
        mustRedraw_ = mustRedraw_ || statusChanged;
        present(machine, now);
    }
    if (explorer_ != nullptr && explorer_->due()) {
        // The pump before this handed the explorer a gesture: it goes on at once.
        lastPoll_ = {};
        pumpsAfterIdle_ = pumps_;
        return;
    }
    const bool blinking =
        machine.bios().mode() == platform::VideoMode::Text && machine.text().cursorVisible();
    const Clock::time_point now = Clock::now();
    Clock::time_point wake = now + kLongestIdleWait;
    if (blinking) {
        const auto sinceStart = now - start_;
        wake = std::min(wake, start_ + (sinceStart / kCursorHalfPeriod + 1) * kCursorHalfPeriod);
    }
    const std::optional<Clock::time_point> statusChange = this->statusChange();
    if (statusChange) {
        wake = std::min(wake, *statusChange);
    }
    if (posterRunning_) {
        wake = std::min(wake, now + kPosterStatusInterval);
    }
    const auto waitMs =
        std::chrono::ceil<milliseconds>(std::max(wake - now, Clock::duration::zero())).count();
    const bool event = SDL_WaitEventTimeout(nullptr, static_cast<int>(waitMs)) != 0;
    bell_.closeWhenQuiet(Clock::now());
    const bool due = Clock::now() >= wake && (blinking || statusChange);
    // The key wait's pump follows: it takes the events, and presents a frame only when the
    // window, the cursor or the status may have changed.
    lastPresent_ = event || due ? Clock::time_point{} : Clock::now();
    lastPoll_ = {};
    pumpsAfterIdle_ = pumps_;
}

void SdlHost::keyTestCost() {
    keyTestPace_.pay();
}

void SdlHost::beep() {
    bell_.ring();
}

}  // namespace ixoral::window
