#include "frontend/window/sdl_host.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <vector>

#include "frontend/image/screenshot.h"
#include "frontend/window/key_help.h"
#include "frontend/window/key_mapping.h"
#include "frontend/window/quiet_audio.h"
#include "frontend/window/renderer_choice.h"
#include "frontend/window/text_overlay.h"
#include "platform/host/events.h"
#include "platform/keyboard/sigint_watch.h"
#include "platform/machine/machine.h"

namespace ixoral::window {

namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

constexpr auto kFrameInterval = microseconds(16'667);  // 60 frames a second
constexpr auto kCursorHalfPeriod = milliseconds(267);  // 16 frames on, 16 frames off
// The longest sleep at a key wait: a Ctrl-C in the terminal is noticed within it.
constexpr auto kLongestIdleWait = milliseconds(250);
constexpr auto kKeyTestCost = microseconds(10);
constexpr auto kPollInterval = milliseconds(1);
// The key tests' cost is slept off once it adds up to this much: their pace holds on average,
// and a sleep is long enough to be worth the thread's wake-up.
constexpr auto kKeyTestSleep = milliseconds(1);

// How long the title tells of a screenshot taken, or of one that failed.
constexpr auto kSavedTitleTime = milliseconds(4000);
constexpr auto kFailedTitleTime = milliseconds(8000);
// How long the status bar shows a status after it changed.
constexpr auto kBarTime = milliseconds(3000);
// How often the status tells the progress of a poster while the program waits for a key.
constexpr auto kPosterStatusInterval = milliseconds(250);
// How often the status tells how long a flight has been recorded.
constexpr auto kRecordStatusInterval = milliseconds(1000);

constexpr int kBeepHz = 800;
constexpr int kBeepMs = 150;
constexpr int kBeepFadeMs = 5;
constexpr int16_t kBeepAmplitude = 6000;
constexpr int kAudioRate = 44100;
constexpr int kMaxQueuedMs = 1000;  // bells beyond a second of queued tone are dropped
// How long the device stays open after its queue has played out: the tone's end is still in
// the device's and the sound server's buffers.
constexpr auto kAudioTail = milliseconds(500);

SDL_Rect toRect(const Area& area) {
    return SDL_Rect{area.x, area.y, area.width, area.height};
}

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

bool SdlHost::openAudio() {
    if (audio_.id != 0 || audio_.unavailable) {
        return audio_.id != 0;
    }
    audio_.unavailable = true;
    silenceAudioLibrary();
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = kAudioRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 1024;
    SDL_AudioSpec obtained{};
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (id == 0) {
        return false;
    }
    audio_.id = id;
    audio_.rate = obtained.freq;
    audio_.unavailable = false;
    SDL_PauseAudioDevice(id, 0);
    return true;
}

void SdlHost::closeAudioWhenQuiet(Clock::time_point now) {
    if (audio_.id != 0 && now >= audio_.quietAt && SDL_GetQueuedAudioSize(audio_.id) == 0) {
        SDL_CloseAudioDevice(audio_.id);
        audio_.id = 0;
    }
}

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
        present(machine, now);
        closeAudioWhenQuiet(now);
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
        case WindowCommand::RecordFlight:
            if (key.repeat == 0) {
                recordKey();
            }
            break;
        case WindowCommand::KeyHelp:
            if (key.repeat == 0) {
                keyHelpShown_ = true;
                mustRedraw_ = true;
            }
            break;
        case WindowCommand::HistoryBack:
        case WindowCommand::HistoryForward:
            historyCommand(command == WindowCommand::HistoryBack ? -1 : 1, key.keysym.mod, machine);
            break;
        case WindowCommand::None:
            break;
    }
}

void SdlHost::screenshotKey(const platform::Machine& machine) {
    // Into the current directory, as the program's own files; the title tells how it went.
    const image::Screenshot shot = image::takeScreenshot(machine, ".");
    if (shot.taken()) {
        postStatus("saved " + shot.path.filename().string(), kSavedTitleTime);
    } else {
        postStatus("screenshot failed: " + shot.error, kFailedTitleTime);
    }
}

void SdlHost::posterKey() {
    if (!posterSource_) {
        return;
    }
    std::string error;
    const std::optional<poster::PosterSize> size =
        poster::posterSizeFrom(std::getenv("IXORAL_POSTER_SIZE"), error);
    const poster::PictureOrRefusal picture = posterSource_();
    if (!size || !picture.picture) {
        postStatus("no poster: " + (size ? picture.refusal : error), kFailedTitleTime);
        return;
    }
    const poster::BackgroundPoster::Started started = poster_.start(*picture.picture, *size, ".");
    if (!started.error.empty()) {
        postStatus("no poster: " + started.error, kFailedTitleTime);
        return;
    }
    posterStatus(Clock::now());
}

void SdlHost::recordKey() {
    const Clock::time_point now = Clock::now();
    if (recorder_.recording()) {
        status_.showRecording("");
        platform::FileSystem files;
        const movie::SavedFlight saved =
            movie::saveNumberedFlight(recorder_.stop(now), ".", "ixoral-flight-", files);
        postStatus(saved.error.empty() ? "saved " + saved.path.filename().string()
                                       : "flight not saved: " + saved.error,
                   saved.error.empty() ? kSavedTitleTime : kFailedTitleTime);
        return;
    }
    const poster::PictureOrRefusal picture =
        posterSource_ ? posterSource_() : poster::PictureOrRefusal{};
    if (!picture.picture) {
        postStatus("no flight: " + picture.refusal, kFailedTitleTime);
        return;
    }
    recorder_.start(*picture.picture, now);
    recordStatusAt_ = {};
    recordStatus(now);
}

void SdlHost::recordStatus(Clock::time_point now) {
    if (!recorder_.recording() || now - recordStatusAt_ < kRecordStatusInterval) {
        return;
    }
    recordStatusAt_ = now;
    const auto seconds = static_cast<long>(recorder_.seconds(now));
    status_.showRecording("REC " + std::to_string(seconds / 60) + ":" +
                          (seconds % 60 < 10 ? "0" : "") + std::to_string(seconds % 60) +
                          " (F11 stops)");
    mustRedraw_ = true;
}

void SdlHost::posterStatus(Clock::time_point now) {
    using State = poster::BackgroundPoster::Report::State;
    const poster::BackgroundPoster::Report report = poster_.poll();
    posterRunning_ = report.state == State::Running;
    const std::string name = report.path.filename().string();
    switch (report.state) {
        case State::Idle:
            return;
        case State::Running: {
            const int percent =
                report.rowsTotal > 0
                    ? static_cast<int>(int64_t{report.rowsDone} * 100 / report.rowsTotal)
                    : 0;
            // Posted again at every look, so that it stands for as long as the poster runs.
            status_.post("poster " + name + ": " + std::to_string(percent) + " %", kFailedTitleTime,
                         now);
            return;
        }
        case State::Saved:
            status_.post("saved " + name, kSavedTitleTime, now);
            return;
        case State::Failed:
            status_.post("poster failed: " + report.error, kFailedTitleTime, now);
            return;
    }
}

void SdlHost::postStatus(std::string message, Clock::duration shownFor) {
    status_.post(std::move(message), shownFor, Clock::now());
    lastPresent_ = {};  // told at the next pump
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

bool SdlHost::titleDrawn() const {
    int top = 0;
    return SDL_GetWindowBordersSize(window_.get(), &top, nullptr, nullptr, nullptr) == 0 && top > 0;
}

std::optional<SdlHost::Clock::time_point> SdlHost::statusChange() const {
    std::optional<Clock::time_point> change = status_.messageEnd();
    if (barShown_) {
        const Clock::time_point barEnd = statusSince_ + kBarTime;
        change = change ? std::min(*change, barEnd) : barEnd;
    }
    if (recorder_.recording()) {
        const Clock::time_point tick = recordStatusAt_ + kRecordStatusInterval;
        change = change ? std::min(*change, tick) : tick;
    }
    return change;
}

bool SdlHost::updateStatus(const platform::Machine& machine, Clock::time_point now) {
    const std::string text = status_.text(machine.activity(), now);
    if (text != statusText_) {
        statusText_ = text;
        statusSince_ = now;
    }
    const std::string title = WindowStatus::title(statusText_);
    if (title != title_) {
        title_ = title;
        SDL_SetWindowTitle(window_.get(), title_.c_str());
    }
    const bool bar =
        !statusText_.empty() && now - statusSince_ < kBarTime && (fullScreen_ || !titleDrawn());
    const bool changed = bar != barShown_ || (bar && statusSince_ == now);
    barShown_ = bar;
    return changed;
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

void SdlHost::drawPanel(const platform::RgbImage& panel, const Area& within, bool atFoot) {
    panelTexture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB24,
                                          SDL_TEXTUREACCESS_STATIC, panel.width, panel.height));
    if (!panelTexture_ || panel.width <= 0 || panel.height <= 0) {
        return;
    }
    SDL_UpdateTexture(panelTexture_.get(), nullptr, panel.pixels.data(), panel.width * 3);
    // The panel as large as fits (at most twice the font's size), or as the 640 x 480 picture
    // would show it at the foot.
    double scale = std::min(static_cast<double>(within.width) / panel.width,
                            static_cast<double>(within.height) / panel.height);
    if (atFoot) {
        scale =
            std::min(scale, static_cast<double>(within.height) / (platform::kFrameWidth * 3 / 4));
    }
    scale = std::min(scale, 2.0);
    const int width = static_cast<int>(panel.width * scale);
    const int height = static_cast<int>(panel.height * scale);
    const SDL_Rect place{
        within.x + (atFoot ? 0 : (within.width - width) / 2),
        within.y + (atFoot ? within.height - height : (within.height - height) / 2), width, height};
    SDL_RenderCopy(renderer_.get(), panelTexture_.get(), nullptr, &place);
}

void SdlHost::present(const platform::Machine& machine, Clock::time_point now) {
    if (framesHeld_) {
        // The explorer computes the next picture: the last complete one stays up.
        if (!mustRedraw_) {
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
    const SDL_Rect place = toRect(picture);
    SDL_RenderCopy(renderer, texture_.get(), nullptr, &place);
    drawRubberBand(picture);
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
    // but the key wait's own pump ran since the last idle.
    if (pumps_ != pumpsAfterIdle_ + 1 || mustRedraw_) {
        const Clock::time_point now = Clock::now();
        lastPresent_ = now;
        if (updateStatus(machine, now)) {
            mustRedraw_ = true;
        }
        present(machine, now);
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
    closeAudioWhenQuiet(Clock::now());
    const bool due = Clock::now() >= wake && (blinking || statusChange);
    // The key wait's pump follows: it takes the events, and presents a frame only when the
    // window, the cursor or the status may have changed.
    lastPresent_ = event || due ? Clock::time_point{} : Clock::now();
    lastPoll_ = {};
    pumpsAfterIdle_ = pumps_;
}

void SdlHost::keyTestCost() {
    // Slept off in batches: the cost runs up while the program works or polls, and a sleep
    // that comes out long is paid back by the tests after it.
    keyTestsOwed_ += kKeyTestCost;
    if (keyTestsOwed_ < kKeyTestSleep) {
        return;
    }
    const Clock::time_point from = Clock::now();
    std::this_thread::sleep_for(keyTestsOwed_);
    keyTestsOwed_ -= Clock::now() - from;
    keyTestsOwed_ = std::max<Clock::duration>(keyTestsOwed_, -kKeyTestSleep);
}

void SdlHost::beep() {
    if (!openAudio()) {
        return;
    }
    const Uint32 queued = SDL_GetQueuedAudioSize(audio_.id);
    if (queued > static_cast<Uint32>(audio_.rate * kMaxQueuedMs / 1000 * 2)) {
        return;
    }
    // A square wave with short ramps at both ends, so the tone starts and stops without a click.
    const int count = audio_.rate * kBeepMs / 1000;
    const int fade = std::max(1, audio_.rate * kBeepFadeMs / 1000);
    std::vector<int16_t> samples(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double phase = std::fmod(static_cast<double>(i) * kBeepHz / audio_.rate, 1.0);
        const double level =
            std::min({1.0, static_cast<double>(i) / fade, static_cast<double>(count - i) / fade});
        samples[i] = static_cast<int16_t>((phase < 0.5 ? kBeepAmplitude : -kBeepAmplitude) * level);
    }
    SDL_QueueAudio(audio_.id, samples.data(),
                   static_cast<Uint32>(samples.size() * sizeof(int16_t)));
    const auto queuedMs = (int64_t{queued} / 2 + count) * 1000 / audio_.rate;
    audio_.quietAt = Clock::now() + milliseconds(queuedMs) + kAudioTail;
}

}  // namespace ixoral::window
