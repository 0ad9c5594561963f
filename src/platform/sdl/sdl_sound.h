// The window's sound: beeps and tunes as a square wave through SDL audio, in the background.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/mml.h"
#include "platform/platform.h"

namespace kv {

// The device is opened on first need, not at the start: looking for one can take a while, and the
// window's first frame should not wait for it.
class SdlSound : public Sound {
  public:
    // before_open runs once, just before the device is sought (the window shows what it has).
    SdlSound(Transcript* transcript, std::function<void()> before_open);
    ~SdlSound() override;
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;

    // Opens the device unless that was tried already; without one the program stays silent, and
    // the first tune says so in one line on stderr.
    void open();
    void beep() override;
    void play(std::string_view mml) override;

  private:
    void queue(const std::vector<mml::Note>& notes);

    Transcript* transcript_;
    std::function<void()> before_open_;
    bool tried_ = false;
    std::uint32_t device_ = 0;  // 0: no sound
    std::string why_;           // why there is none
    bool told_ = false;         // a tune has said so
    int rate_ = 0;
    mml::State state_;  // tunes inherit what the one before set, as music statements did
};

}  // namespace kv
