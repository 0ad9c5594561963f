// The headless backend: the screen in memory, keys from a key script, a virtual clock, and the
// transcript of what happened.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/file_watch.h"
#include "platform/key_script.h"
#include "platform/platform.h"
#include "platform/print_screen.h"

namespace kv {

// How long a key script's <CHANGED> waits for its file before the run fails.
constexpr double change_wait_limit = 30;

// The files a script's <CHANGED> marks wait for, each as the run last saw it: at the start of the
// run, then after each wait for it; where the watch follows the file, as the program last read it.
class AwaitedFiles {
  public:
    explicit AwaitedFiles(const std::vector<ScriptItem>& items);
    // Waits until the file has changed and rested; false when change_wait_limit passed first.
    bool wait(const FileWatch* watch, const std::string& name,
              const std::function<void(double)>& rest);

  private:
    std::map<std::string, FileState> seen_;
};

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
    AwaitedFiles awaited_;  // before queue_, which takes the items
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

}  // namespace kv
