// The headless backend: the screen in memory, keys from a key script, a virtual clock, and the
// transcript of what happened.
#pragma once

#include <string>
#include <vector>

#include "platform/file_watch.h"
#include "platform/key_script.h"
#include "platform/platform.h"
#include "platform/print_screen.h"

namespace kv {

class HeadlessClock : public Clock {
  public:
    double seconds_since_midnight() override;
    void sleep(double seconds) override;
    void pause(double) override {}

  private:
    double now_ = 10 * 3600.0;  // a run starts at ten in the morning, every time
};

class HeadlessKeyboard : public Keyboard {
  public:
    HeadlessKeyboard(std::vector<ScriptItem> items, Screen& screen, Transcript* transcript);
    std::string wait_key() override;
    std::string wait_key_for(double seconds) override;
    std::string poll() override;
    std::string poll_idle() override { return wait_key(); }
    std::string clipboard() override { return clipboard_; }  // what the script's last <CLIP> put
    // The clock that a wait for a file's change moves on.
    void set_clock(Clock* clock) { clock_ = clock; }

  private:
    std::string hand_out(std::string key);
    void await_change(const std::string& name);
    ScriptQueue queue_;
    std::string clipboard_;
    Screen& screen_;
    PrintScreenKey print_key_;
    Transcript* transcript_;
    Clock* clock_ = nullptr;
};

class HeadlessSound : public Sound {
  public:
    explicit HeadlessSound(Transcript* transcript) : transcript_(transcript) {}
    void beep() override;
    void play(std::string_view mml) override;

  private:
    Transcript* transcript_;
};

// Writes NAME.png and NAME.txt of the screen and records "snap NAME".
void write_snapshot(const Screen& screen, Transcript* transcript, const std::string& name);

// How long a key script's <CHANGED> waits for its file before the run fails.
constexpr double change_wait_limit = 30;

// The file of a script's <CHANGED> as the program knows it: the watch's state of it where the
// watch follows it, else the state it has now.
FileState awaited_from(const FileWatch* watch, const std::string& name);

}  // namespace kv
