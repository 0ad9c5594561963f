// The window backend: the script's keys first, then the real keyboard; a real clock; sound.
#include "platform/cp437.h"
#include "platform/sdl/sdl_backend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <string>

#include "platform/file_watch.h"
#include "platform/headless/headless.h"
#include "platform/keys.h"
#include "platform/sdl/key_map.h"
#include "platform/sdl/sdl_events.h"
#include "platform/sdl/sdl_sound.h"
#include "platform/sdl/sdl_video.h"
#include "platform/sdl/sdl_wake.h"
#include "platform/transcript.h"

namespace kv {

namespace {

using Steady = std::chrono::steady_clock;

constexpr double wait_slice = 0.25;           // a waiting loop wakes at least this often
constexpr double idle_rest = 0.005;           // what a poll from an idle loop may rest
constexpr double poll_pump_interval = 0.016;  // polls in a busy loop look at events this often

double since(Steady::time_point t) {
    return std::chrono::duration<double>(Steady::now() - t).count();
}

class SdlKeyboard : public Keyboard {
  public:
    SdlKeyboard(SdlEvents& events, Screen& screen, std::vector<ScriptItem> script,
                Transcript* transcript)
        : events_(events),
          awaited_(script),
          script_(std::move(script),
                  [this, &screen, &events, transcript](const ScriptItem& it) {
                      if (it.kind == ScriptItem::Kind::snap)
                          write_snapshot(screen, transcript, it.name);
                      else if (it.kind == ScriptItem::Kind::clip)
                          SDL_SetClipboardText(utf8_from_cp437(it.name).c_str());
                      else if (it.kind == ScriptItem::Kind::change)
                          await_change(it.name);
                      else
                          events.print_screen_key();
                  }),
          transcript_(transcript) {}

    std::string wait_key() override {
        for (;;) {
            const bool watching = armed_ && watch_;
            if (watching) {
                if (!wake_ && watch_->descriptor() >= 0)
                    wake_ = std::make_unique<ReadableWake>(watch_->descriptor());
                const bool due = watch_->due();
                if (wake_) wake_->rearm();  // due() has read what woke the wait
                if (due) throw FilesChanged();
            }
            std::string k;
            if (next(k)) {
                if (k.empty()) continue;  // a change was awaited: the files first
                return hand_out(k);
            }
            double slice = wait_slice;
            if (watching) slice = std::min(slice, watch_->rest());
            events_.wait(slice);
        }
    }

    std::string wait_key_for(double seconds) override {
        Steady::time_point start = Steady::now();
        for (;;) {
            std::string k;
            if (next(k) && !k.empty()) return hand_out(k);
            double left = seconds - since(start);
            if (left <= 0) return "";
            events_.wait(std::min(left, wait_slice));
        }
    }

    std::string poll() override {
        if (since(last_pump_) >= poll_pump_interval) {
            events_.pump();
            last_pump_ = Steady::now();
        }
        if (events_.take_quit()) throw QuitRequested();
        std::string k;
        if (!script_.empty()) {
            // While the script lasts only its typed-ahead keys are seen; the keyboard waits.
            if (script_.next_ahead(k)) return hand_out(k);
            if (!script_.empty()) return "";
        }
        return events_.take_key(k) ? hand_out(k) : "";
    }

    std::string clipboard() override {
        char* text = SDL_GetClipboardText();  // "" when there is none
        if (!text) return "";
        std::string held = cp437_from_utf8(text);
        SDL_free(text);
        return held;
    }

    std::string poll_idle() override {
        // A scripted run goes on as the headless one does; otherwise rest a moment.
        if (!script_.empty()) {
            std::string k;
            if (next(k) && !k.empty()) return hand_out(k);
        }
        events_.wait(idle_rest);
        last_pump_ = Steady::now();
        return poll();
    }

  private:
    // The next key without waiting: the script's, else the keyboard's.
    bool next(std::string& k) {
        events_.pump();
        last_pump_ = Steady::now();
        if (events_.take_quit()) throw QuitRequested();
        if (!script_.empty() && script_.next(k)) return true;
        return events_.take_key(k);
    }

    // The script waits for another process to change a file; the window stays alive meanwhile.
    void await_change(const std::string& name) {
        auto rest = [this](double s) { events_.wait(s); };
        if (!awaited_.wait(watch_, name, rest))
            throw std::runtime_error("key script: " + name + " did not change within " +
                                     std::to_string(int(change_wait_limit)) + " s");
    }

    std::string hand_out(const std::string& k) {
        events_.key_handed_out();
        if (transcript_) transcript_->line("key " + key::name(k));
        return k;
    }

    SdlEvents& events_;
    std::unique_ptr<ReadableWake> wake_;  // the watch's news ends a wait at once
    AwaitedFiles awaited_;                // before script_, which takes the items
    ScriptQueue script_;
    Transcript* transcript_;
    Steady::time_point last_pump_ = Steady::now();
};

class SdlClock : public Clock {
  public:
    explicit SdlClock(SdlEvents& events) : events_(events) {}

    double seconds_since_midnight() override {
        auto now = std::chrono::system_clock::now();
        std::time_t t = std::chrono::system_clock::to_time_t(now);
        std::tm local{};
        localtime_r(&t, &local);
        double fraction =
            std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(t)).count();
        return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
    }

    void sleep(double seconds) override {
        Steady::time_point start = Steady::now();
        for (;;) {
            double left = seconds - since(start);
            if (left <= 0) break;
            events_.wait(std::min(left, wait_slice));
        }
        events_.pump();
    }

    void pause(double seconds) override { sleep(seconds); }

  private:
    SdlEvents& events_;
};

// SDL's own log says what its drivers tried and missed; the user hears of what fails from the
// program, so only SDL's critical messages are let through.
void sdl_log(void*, int, SDL_LogPriority priority, const char* message) {
    if (priority >= SDL_LOG_PRIORITY_CRITICAL) std::fprintf(stderr, "kurvanta: SDL: %s\n", message);
}

// Declared first, so that SDL itself goes last, after every part has closed.
struct SdlLibrary {
    SdlLibrary() { SDL_LogSetOutputFunction(sdl_log, nullptr); }
    SdlLibrary(const SdlLibrary&) = delete;
    SdlLibrary& operator=(const SdlLibrary&) = delete;
    ~SdlLibrary() { SDL_Quit(); }
};

class Window : public SdlBackend {
  public:
    Window(Screen& screen, std::vector<ScriptItem> script, Transcript* transcript)
        : video_(screen),
          events_(screen, video_),
          keyboard_(events_, screen, std::move(script), transcript),
          clock_(events_),
          sound_(transcript, [this] { video_.present(0); }) {
        // The sound device is sought once the first frame is up and the program waits: during
        // the title, or at the main menu.
        events_.on_first_wait([this] { sound_.open(); });
    }

    Keyboard& keyboard() override { return keyboard_; }
    Clock& clock() override { return clock_; }
    Sound& sound() override { return sound_; }

  private:
    SdlLibrary library_;
    SdlVideo video_;
    SdlEvents events_;
    SdlKeyboard keyboard_;
    SdlClock clock_;
    SdlSound sound_;
};

}  // namespace

std::unique_ptr<SdlBackend> open_sdl_backend(Screen& screen, std::vector<ScriptItem> script,
                                             Transcript* transcript) {
    return std::make_unique<Window>(screen, std::move(script), transcript);
}

}  // namespace kv
