// The services the program needs from the machine, in its own terms; a backend provides them.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/screen.h"

namespace kv {

class Transcript;
class FileWatch;

// Thrown by a wait when the program is to stop waiting for good: the headless key script is used
// up (exit status 3), or the window asks to quit.
struct ScriptEnded : std::runtime_error {
    ScriptEnded() : std::runtime_error("key script ended") {}
};
struct QuitRequested : std::runtime_error {
    QuitRequested() : std::runtime_error("quit requested") {}
};

// Keys: "" for none, one character, or "\0" followed by a scan code (see keys.h).
class Keyboard {
  public:
    virtual ~Keyboard() = default;
    virtual std::string wait_key() = 0;
    virtual std::string wait_key_for(double seconds) = 0;  // "" when the time ran out
    virtual std::string poll() = 0;                        // never waits
    // A poll from a loop that does nothing but wait for the user (the flashing display): the
    // window may rest a moment, and a headless run hands out the next key as a wait would.
    virtual std::string poll_idle() = 0;
    // The clipboard's text, for a paste key; "" when there is none.
    virtual std::string clipboard() { return ""; }
    // True when the backend knows that no poll can find a key before the next wait: a poll is
    // then answered at once (a plot polls at every point).
    bool nothing_waiting() const { return nothing_waiting_; }
    // The watch of the files being followed (none without it). While armed, a wait for a key
    // ends with FilesChanged as soon as the watch has news.
    void set_watch(FileWatch* watch) { watch_ = watch; }
    void arm_watch(bool armed) { armed_ = armed; }

  protected:
    bool nothing_waiting_ = false;
    FileWatch* watch_ = nullptr;
    bool armed_ = false;
};

class Clock {
  public:
    virtual ~Clock() = default;
    virtual double seconds_since_midnight() = 0;
    virtual void sleep(double seconds) = 0;  // the window stays alive meanwhile
    // A short pause that only keeps a status text readable; none when nobody watches.
    virtual void pause(double seconds) = 0;
};

class Sound {
  public:
    virtual ~Sound() = default;
    virtual void beep() = 0;
    virtual void play(std::string_view mml) = 0;  // starts the tune and returns
};

// One backend's services, handed to the program.
struct Platform {
    Screen& screen;
    Keyboard& keyboard;
    Clock& clock;
    Sound& sound;
    Transcript* transcript = nullptr;
    int card = 8;                            // what the adapter probe reports
    std::map<int, std::string> com_devices;  // "COM" n to a device path
    bool headless = true;
    FileWatch* watch = nullptr;  // the files of the sets are followed

    // The device that "COM" n opens.
    std::string com_device(int n) const {
        auto it = com_devices.find(n);
        return it != com_devices.end() ? it->second : "/dev/ttyS" + std::to_string(n - 1);
    }
};

}  // namespace kv
