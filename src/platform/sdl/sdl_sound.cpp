// SDL audio: rendered notes are queued on the device and play while the program goes on.
#include "platform/sdl/sdl_sound.h"

#include <SDL2/SDL.h>

#include <cstdio>

#include "platform/sdl/quiet_stderr.h"
#include "platform/sdl/square_wave.h"
#include "platform/transcript.h"

namespace kv {

namespace {

constexpr double beep_hz = 800;
constexpr double beep_seconds = 0.25;

// Opens the first device that works; 0 and the reason when none does.
std::uint32_t open_device(int& rate, std::string& why) {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
        return 0;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = nullptr;  // samples are queued
    std::uint32_t device =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) {
        why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return 0;
    }
    rate = have.freq;
    return device;
}

}  // namespace

SdlSound::SdlSound(Transcript* transcript, std::function<void()> before_open)
    : transcript_(transcript), before_open_(std::move(before_open)) {}

void SdlSound::open() {
    if (tried_) return;
    tried_ = true;
    if (before_open_) before_open_();
    device_ = open_device(rate_, why_);
    if (device_ != 0) SDL_PauseAudioDevice(device_, 0);
}

SdlSound::~SdlSound() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSound::queue(const std::vector<mml::Note>& notes) {
    open();
    if (device_ == 0 || notes.empty()) return;
    std::vector<std::int16_t> samples = render_square(notes, rate_);
    SDL_QueueAudio(device_, samples.data(), Uint32(samples.size() * sizeof(std::int16_t)));
}

void SdlSound::beep() {
    if (transcript_) transcript_->line("beep");
    // Beeps in quick succession would pile up and sound long after their cause; a beep that
    // finds more than half a second of sound still waiting is left out.
    open();
    Uint32 half_second = Uint32(rate_ * sizeof(std::int16_t) / 2);
    if (device_ && SDL_GetQueuedAudioSize(device_) > half_second) return;
    queue({{beep_hz, beep_seconds, 1}});
}

// Foreground tunes (MF) start in the background too: the program is not held up by music.
// A machine without sound starts quietly; only a tune that is not heard is worth a line, once.
void SdlSound::play(std::string_view text) {
    if (transcript_) transcript_->line("play " + std::string(text));
    queue(mml::parse(text, state_));
    if (device_ == 0 && !told_) {
        told_ = true;
        std::fprintf(stderr, "kurvanta: the tune cannot be played: no sound (%s)\n", why_.c_str());
    }
}

}  // namespace kv
