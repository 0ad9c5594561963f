// Window events: keys in the program's terms, close requests, exposure.
#include "platform/sdl/sdl_events.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "platform/keys.h"
#include "platform/sdl/key_map.h"

namespace kv {

namespace {

// Gathers SDL's events into a queue of key strings and a count of close requests, and keeps the
// window painted. pump() passes pending events through handle() and then presents; wait() sleeps
// until an event or a timeout and then pumps. take_key() and take_quit() only consume what has
// been gathered, so a caller must pump or wait before they can see anything new. Printable
// characters come from text events, other keys from key-down events, and drop_text_ links the two
// so that a keypad key is not counted twice.
constexpr double repaint_wait = 0.016;  // the present rate limit

// Keys that carry no text: their character or scan code; 0 for none of them.
int plain_key(SDL_Keycode k) {
    switch (k) {
        case SDLK_RETURN:
            return key::enter;
        case SDLK_ESCAPE:
            return key::esc;
        case SDLK_BACKSPACE:
            return key::backspace;
        case SDLK_TAB:
            return key::tab;
        default:
            return 0;
    }
}

int scan_key(SDL_Keycode k) {
    switch (k) {
        case SDLK_UP:
            return key::up;
        case SDLK_DOWN:
            return key::down;
        case SDLK_LEFT:
            return key::left;
        case SDLK_RIGHT:
            return key::right;
        case SDLK_HOME:
            return key::home;
        case SDLK_END:
            return key::end;
        case SDLK_PAGEUP:
            return key::pgup;
        case SDLK_PAGEDOWN:
            return key::pgdn;
        case SDLK_INSERT:
            return key::ins;
        case SDLK_DELETE:
            return key::del;
        default:
            break;
    }
    // Relies on SDL numbering F1 to F10 consecutively: F3 gives key::f1 + 2. F11 and F12 never get
    // this far, as key_down() takes them first.
    if (k >= SDLK_F1 && k <= SDLK_F10) return key::f1 + int(k - SDLK_F1);
    return 0;
}

// The keypad's digit keys by scan code (position), whatever the layout calls them.
char keypad_label(SDL_Scancode s) {
    switch (s) {
        case SDL_SCANCODE_KP_0:
            return '0';
        case SDL_SCANCODE_KP_1:
            return '1';
        case SDL_SCANCODE_KP_2:
            return '2';
        case SDL_SCANCODE_KP_3:
            return '3';
        case SDL_SCANCODE_KP_4:
            return '4';
        case SDL_SCANCODE_KP_5:
            return '5';
        case SDL_SCANCODE_KP_6:
            return '6';
        case SDL_SCANCODE_KP_7:
            return '7';
        case SDL_SCANCODE_KP_8:
            return '8';
        case SDL_SCANCODE_KP_9:
            return '9';
        case SDL_SCANCODE_KP_PERIOD:
            return '.';
        default:
            return 0;
    }
}

}  // namespace

SdlEvents::SdlEvents(Screen& screen, SdlVideo& video) : screen_(screen), video_(video) {
    // Mouse movement would only wake the waits.
    SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
    SDL_StartTextInput();
}

// A picture that cannot be written costs the user the picture, not the session (row 25 says so).
void SdlEvents::print_screen_key() {
    // With no screen mode open the key does nothing, and no message is printed either.
    if (screen_.is_open() && !print_key_.press(screen_))
        std::fputs("kurvanta: the screen picture was not saved (written up to KVSCR999.PNG, or "
                   "the folder refuses it)\n",
                   stderr);
}

void SdlEvents::key_handed_out() {
    print_key_.before_key(screen_);
}

void SdlEvents::key_down(const SDL_Event& e) {
    const SDL_Keysym& ks = e.key.keysym;
    // A flag left by a keypad key that produced no text must not swallow the text of this key.
    drop_text_ = false;
    if (ks.sym == SDLK_PRINTSCREEN || ks.sym == SDLK_F12) {
        if (!e.key.repeat) print_screen_key();
        return;
    }
    // The window's own keys, no keys of the program's.
    if (ks.sym == SDLK_F11 ||
        ((ks.sym == SDLK_RETURN || ks.sym == SDLK_KP_ENTER) && (ks.mod & KMOD_ALT))) {
        if (!e.key.repeat) video_.toggle_full_screen();
        return;
    }
    // The label '0' is a nonzero character, so only the 0 returned for other keys skips this
    // block.
    if (char label = keypad_label(ks.scancode)) {
        std::string k = keymap::keypad_key(label, ks.mod & KMOD_NUM, ks.mod & KMOD_SHIFT);
        if (!k.empty()) keys_.push_back(k);
        // SDL may send the digit as text too. With Num Lock on, keypad 8 queues "8" here, and the
        // text event that follows is dropped.
        drop_text_ = true;
        return;
    }
    const bool shift = ks.mod & KMOD_SHIFT;
    // Shift+Insert has to be caught before scan_key(), which would make it a plain Insert. Only a
    // marker key is queued, not the clipboard's text.
    if ((ks.sym == SDLK_v && (ks.mod & KMOD_CTRL)) || (ks.sym == SDLK_INSERT && shift)) {
        keys_.emplace_back(1, key::paste);
    } else if (ks.sym == SDLK_KP_ENTER) {
        keys_.emplace_back(1, key::enter);
    } else if (int c = plain_key(ks.sym)) {
        keys_.emplace_back(1, char(c));
    } else if (int s = scan_key(ks.sym)) {
        keys_.push_back(keymap::cursor_key(s, shift));
    }
}

void SdlEvents::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            ++quit_requests_;
            break;
        case SDL_KEYDOWN:
            key_down(e);
            break;
        case SDL_TEXTINPUT:
            if (drop_text_) {
                drop_text_ = false;
                break;
            }
            // One text event can hold several characters, and each becomes a key of its own.
            for (std::string& k : keymap::cp437_keys(e.text.text)) keys_.push_back(std::move(k));
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                e.window.event == SDL_WINDOWEVENT_RESTORED)
                video_.invalidate();
            break;
        default:
            break;
    }
}

void SdlEvents::pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    video_.present(repaint_wait);
}

void SdlEvents::wait(double seconds) {
    if (first_wait_) {
        std::function<void()> hook = std::move(first_wait_);
        // Cleared before the hook runs, so a wait() made from inside it cannot start it again; a
        // moved-from std::function is not guaranteed to be empty.
        first_wait_ = nullptr;
        video_.present(0);  // the first frame first: the first look at the events takes a while
        pump();
        hook();
    }
    // A frame held back by the rate limit should not sit out a long wait: 0.25 s is cut to 0.016
    // s.
    if (video_.due()) seconds = std::min(seconds, repaint_wait);
    // Rounds to whole milliseconds: 0.016 s gives 16, while 0.0004 s gives 0 and only pumps.
    int ms = seconds <= 0 ? 0 : int(seconds * 1000 + 0.5);
    // The null event leaves whatever arrived in SDL's queue, for pump() to handle.
    if (ms > 0) SDL_WaitEventTimeout(nullptr, ms);
    pump();
}

bool SdlEvents::take_quit() {
    if (quit_requests_ == 0) return false;
    --quit_requests_;
    return true;
}

bool SdlEvents::take_key(std::string& key) {
    if (keys_.empty()) return false;
    key = std::move(keys_.front());
    keys_.pop_front();
    return true;
}

}  // namespace kv
