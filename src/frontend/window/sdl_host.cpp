#include "frontend/window/sdl_host.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

#include "frontend/image/screenshot.h"
#include "frontend/window/key_mapping.h"
#include "platform/events.h"
#include "platform/keyboard/sigint_watch.h"
#include "platform/machine.h"

namespace ixoral::window {

namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

constexpr auto kFrameInterval = microseconds(16'667);  // 60 frames a second
constexpr auto kCursorHalfPeriod = milliseconds(267);  // 16 frames on, 16 frames off
// The longest sleep at a key wait: a Ctrl-C in the terminal is noticed within it.
constexpr auto kLongestIdleWait = milliseconds(250);
constexpr auto kKeyTestCost = microseconds(10);
// The key tests' cost is slept off once it adds up to this much: their pace holds on average,
// and a sleep is long enough to be worth the thread's wake-up.
constexpr auto kKeyTestSleep = milliseconds(1);
// The display at 4:3: the 640 x 350 frame is stretched over this logical area.
constexpr int kShownWidth = platform::kFrameWidth;
constexpr int kShownHeight = platform::kFrameWidth * 3 / 4;

// How long the title tells of a screenshot taken, or of one that failed.
constexpr auto kSavedTitleTime = milliseconds(1500);
constexpr auto kFailedTitleTime = milliseconds(5000);
constexpr auto kSavedPosterTitleTime = milliseconds(4000);

constexpr int kBeepHz = 800;
constexpr int kBeepMs = 150;
constexpr int kBeepFadeMs = 5;
constexpr int16_t kBeepAmplitude = 6000;
constexpr int kAudioRate = 44100;
constexpr int kMaxQueuedMs = 1000;  // bells beyond a second of queued tone are dropped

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
    host->window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     kInitialWidth, kInitialHeight, SDL_WINDOW_RESIZABLE);
    if (host->window_ != nullptr) {
        host->renderer_ = SDL_CreateRenderer(host->window_, -1, 0);
    }
    if (host->renderer_ != nullptr) {
        SDL_RenderSetLogicalSize(host->renderer_, kShownWidth, kShownHeight);
        host->texture_ =
            SDL_CreateTexture(host->renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                              platform::kFrameWidth, platform::kFrameHeight);
    }
    if (host->texture_ == nullptr) {
        error = std::string("Ixoral needs a graphical display, but it cannot open its window: ") +
                SDL_GetError();
        return nullptr;
    }
    SDL_StartTextInput();
    host->openAudio();
    return host;
}

SdlHost::~SdlHost() {
    if (audio_ != 0) {
        SDL_CloseAudioDevice(audio_);
    }
    if (texture_ != nullptr) {
        SDL_DestroyTexture(texture_);
    }
    if (renderer_ != nullptr) {
        SDL_DestroyRenderer(renderer_);
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
    SDL_Quit();
}

void SdlHost::openAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = kAudioRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 1024;
    SDL_AudioSpec obtained{};
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (audio_ != 0) {
        audioRate_ = obtained.freq;
        SDL_PauseAudioDevice(audio_, 0);
    }
}

void SdlHost::pump(platform::Machine& machine) {
    ++pumps_;
    if (platform::takeSigint()) {
        machine.keyboard().pushBreak();
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        handle(event, machine);
    }
    const Clock::time_point now = Clock::now();
    restoreTitle(now);
    posterStatus(now);
    if (now - lastPresent_ >= kFrameInterval) {
        lastPresent_ = now;
        present(machine);
    }
}

void SdlHost::handle(const SDL_Event& event, platform::Machine& machine) {
    switch (event.type) {
        case SDL_QUIT:
            throw platform::ProgramExit{0};
        case SDL_TEXTINPUT:
            feedText(event.text.text, SDL_GetModState(), machine.keyboard());
            break;
        case SDL_KEYDOWN:
            switch (feedKeyDown(event.key.keysym.sym, event.key.keysym.mod, machine.keyboard())) {
                case WindowCommand::ToggleFullScreen:
                    if (event.key.repeat == 0) {  // held down, it would flicker
                        toggleFullScreen();
                    }
                    break;
                case WindowCommand::Screenshot:
                    screenshotKey(machine);
                    break;
                case WindowCommand::Poster:
                    posterKey();
                    break;
                case WindowCommand::None:
                    break;
            }
            break;
        case SDL_WINDOWEVENT:
            mustRedraw_ = true;
            break;
        default:
            break;
    }
}

void SdlHost::screenshotKey(const platform::Machine& machine) {
    // Into the current directory, as the program's own files; the title tells how it went.
    const image::Screenshot shot = image::takeScreenshot(machine, ".");
    const Clock::time_point now = Clock::now();
    if (shot.taken()) {
        showTitle("saved " + shot.path.filename().string(), now + kSavedTitleTime);
    } else {
        showTitle("screenshot failed: " + shot.error, now + kFailedTitleTime);
    }
}

void SdlHost::posterKey() {
    if (!posterSource_) {
        return;
    }
    const Clock::time_point now = Clock::now();
    std::string error;
    const std::optional<poster::PosterSize> size =
        poster::posterSizeFrom(std::getenv("IXORAL_POSTER_SIZE"), error);
    const poster::PictureOrRefusal picture = posterSource_();
    if (!size || !picture.picture) {
        showTitle("no poster: " + (size ? picture.refusal : error), now + kFailedTitleTime);
        return;
    }
    const poster::BackgroundPoster::Started started = poster_.start(*picture.picture, *size, ".");
    if (!started.error.empty()) {
        showTitle("no poster: " + started.error, now + kFailedTitleTime);
        return;
    }
    posterPercent_ = -1;
    posterStatus(now);
}

void SdlHost::posterStatus(Clock::time_point now) {
    using State = poster::BackgroundPoster::Report::State;
    const poster::BackgroundPoster::Report report = poster_.poll();
    const std::string name = report.path.filename().string();
    switch (report.state) {
        case State::Idle:
            return;
        case State::Running: {
            const int percent =
                report.rowsTotal > 0
                    ? static_cast<int>(int64_t{report.rowsDone} * 100 / report.rowsTotal)
                    : 0;
            if (percent != posterPercent_) {
                posterPercent_ = percent;
                showTitle("poster " + name + ": " + std::to_string(percent) + " %", now);
            }
            titleUntil_ = now + kFailedTitleTime;  // shown for as long as it runs
            return;
        }
        case State::Saved:
            showTitle("saved " + name, now + kSavedPosterTitleTime);
            return;
        case State::Failed:
            showTitle("poster failed: " + report.error, now + kFailedTitleTime);
            return;
    }
}

void SdlHost::showTitle(const std::string& message, Clock::time_point until) {
    const std::string title = std::string(kTitle) + " \u2014 " + message;
    SDL_SetWindowTitle(window_, title.c_str());
    titleUntil_ = until;
}

void SdlHost::restoreTitle(Clock::time_point now) {
    if (titleUntil_ && now >= *titleUntil_) {
        SDL_SetWindowTitle(window_, kTitle);
        titleUntil_.reset();
    }
}

void SdlHost::toggleFullScreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    mustRedraw_ = true;
}

void SdlHost::present(const platform::Machine& machine) {
    const auto sinceStart = Clock::now() - start_;
    const bool cursorOn = (sinceStart / kCursorHalfPeriod) % 2 == 0;
    platform::scanOut(machine, cursorOn, frame_);
    if (!mustRedraw_ && frame_.pixels == shown_.pixels) {
        return;  // the window still shows this frame
    }
    mustRedraw_ = false;
    std::swap(frame_, shown_);
    SDL_UpdateTexture(texture_, nullptr, shown_.pixels.data(), shown_.width * 3);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

void SdlHost::idle(platform::Machine& machine) {
    // The program waits for a key: until an event arrives, the screen changes only when the
    // cursor blinks. What the program left is shown first, unless nothing but the key wait's
    // own pump ran since the last idle.
    if (pumps_ != pumpsAfterIdle_ + 1 || mustRedraw_) {
        lastPresent_ = Clock::now();
        present(machine);
    }
    const bool blinking =
        machine.bios().mode() == platform::VideoMode::Text && machine.text().cursorVisible();
    const Clock::time_point now = Clock::now();
    Clock::time_point wake = now + kLongestIdleWait;
    if (blinking) {
        const auto sinceStart = now - start_;
        wake = std::min(wake, start_ + (sinceStart / kCursorHalfPeriod + 1) * kCursorHalfPeriod);
    }
    if (titleUntil_) {
        wake = std::min(wake, *titleUntil_);
    }
    const auto waitMs =
        std::chrono::ceil<milliseconds>(std::max(wake - now, Clock::duration::zero())).count();
    const bool event = SDL_WaitEventTimeout(nullptr, static_cast<int>(waitMs)) != 0;
    const bool blinked = blinking && Clock::now() >= wake;
    // The key wait's pump follows: it takes the events, and presents a frame only when the
    // window or the cursor may have changed.
    lastPresent_ = event || blinked ? Clock::time_point{} : Clock::now();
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
    if (audio_ == 0 || SDL_GetQueuedAudioSize(audio_) >
                           static_cast<Uint32>(audioRate_ * kMaxQueuedMs / 1000 * 2)) {
        return;
    }
    // A square wave with short ramps at both ends, so the tone starts and stops without a click.
    const int count = audioRate_ * kBeepMs / 1000;
    const int fade = std::max(1, audioRate_ * kBeepFadeMs / 1000);
    std::vector<int16_t> samples(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double phase = std::fmod(static_cast<double>(i) * kBeepHz / audioRate_, 1.0);
        const double level =
            std::min({1.0, static_cast<double>(i) / fade, static_cast<double>(count - i) / fade});
        samples[i] = static_cast<int16_t>((phase < 0.5 ? kBeepAmplitude : -kBeepAmplitude) * level);
    }
    SDL_QueueAudio(audio_, samples.data(), static_cast<Uint32>(samples.size() * sizeof(int16_t)));
}

}  // namespace ixoral::window
