#include "frontend/window/bell_tone.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "frontend/window/quiet_audio.h"

namespace ixoral::window {

namespace {

using std::chrono::milliseconds;

constexpr int kBeepHz = 800;
constexpr int kBeepMs = 150;
constexpr int kBeepFadeMs = 5;
constexpr int16_t kBeepAmplitude = 6000;
constexpr int kAudioRate = 44100;
constexpr int kMaxQueuedMs = 1000;  // bells beyond a second of queued tone are dropped
// How long the device stays open after its queue has played out: the tone's end is still in
// the device's and the sound server's buffers.
constexpr auto kAudioTail = milliseconds(500);

}  // namespace

BellTone::~BellTone() {
    if (id_ != 0) {
        SDL_CloseAudioDevice(id_);
    }
}

bool BellTone::open() {
    if (id_ != 0 || unavailable_) {
        return id_ != 0;
    }
    unavailable_ = true;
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
    id_ = id;
    rate_ = obtained.freq;
    unavailable_ = false;
    SDL_PauseAudioDevice(id, 0);
    return true;
}

void BellTone::closeWhenQuiet(Clock::time_point now) {
    if (id_ != 0 && now >= quietAt_ && SDL_GetQueuedAudioSize(id_) == 0) {
        SDL_CloseAudioDevice(id_);
        id_ = 0;
    }
}

void BellTone::ring() {
    if (!open()) {
        return;
    }
    const Uint32 queued = SDL_GetQueuedAudioSize(id_);
    if (queued > static_cast<Uint32>(rate_ * kMaxQueuedMs / 1000 * 2)) {
        return;
    }
    // A square wave with short ramps at both ends, so the tone starts and stops without a click.
    const int count = rate_ * kBeepMs / 1000;
    const int fade = std::max(1, rate_ * kBeepFadeMs / 1000);
    std::vector<int16_t> samples(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double phase = std::fmod(static_cast<double>(i) * kBeepHz / rate_, 1.0);
        const double level =
            std::min({1.0, static_cast<double>(i) / fade, static_cast<double>(count - i) / fade});
        samples[i] = static_cast<int16_t>((phase < 0.5 ? kBeepAmplitude : -kBeepAmplitude) * level);
    }
    SDL_QueueAudio(id_, samples.data(), static_cast<Uint32>(samples.size() * sizeof(int16_t)));
    const auto queuedMs = (int64_t{queued} / 2 + count) * 1000 / rate_;
    quietAt_ = Clock::now() + milliseconds(queuedMs) + kAudioTail;
}

}  // namespace ixoral::window
