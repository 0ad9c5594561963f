// The window's sound: beeps and tunes as a square wave through SDL audio, in the background.
#pragma once

#include <cstdint>

#include "platform/mml.h"
#include "platform/platform.h"

namespace kv {

class SdlSound : public Sound {
  public:
    explicit SdlSound(Transcript* transcript);  // silent, with one line on stderr, without a device
    ~SdlSound() override;
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;

    void beep() override;
    void play(std::string_view mml) override;

  private:
    void queue(const std::vector<mml::Note>& notes);

    Transcript* transcript_;
    std::uint32_t device_ = 0;  // 0: no sound
    int rate_ = 0;
    mml::State state_;  // tunes inherit what the one before set, as music statements did
};

}  // namespace kv
