// The window's event pump: keys into a queue, close requests counted, repaints when needed.
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "platform/print_screen.h"
#include "platform/screen.h"
#include "platform/sdl/sdl_video.h"

union SDL_Event;

namespace kv {

class SdlEvents {
  public:
    SdlEvents(Screen& screen, SdlVideo& video);

    // Handles what is pending and presents when due; never waits.
    void pump();
    // Waits at most `seconds` for an event (less while a repaint is due), then pumps.
    void wait(double seconds);
    bool take_quit();  // true once for each close request
    bool take_key(std::string& key);
    // The print-screen key (PrtSc, F12, the script's <PRTSC>): the picture and its note on the
    // status row, which the next key handed out takes away.
    void print_screen_key();
    void key_handed_out();
    // Runs once, the first time the program waits, after the window has shown what it has.
    void on_first_wait(std::function<void()> hook) { first_wait_ = std::move(hook); }

  private:
    void handle(const SDL_Event& e);
    void key_down(const SDL_Event& e);

    Screen& screen_;
    SdlVideo& video_;
    PrintScreenKey print_key_;
    std::deque<std::string> keys_;
    std::function<void()> first_wait_;
    int quit_requests_ = 0;
    // The keypad key just handled already gave its key; its text is not typed a second time.
    bool drop_text_ = false;
};

}  // namespace kv
