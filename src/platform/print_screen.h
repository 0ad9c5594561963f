// The print-screen service: the current screen saved as the next free KVSCRnnn.PNG.
#pragma once

#include <string>

#include "platform/screen.h"

namespace kv {

// Returns the name written, or "" when none was: every name up to KVSCR999.PNG is taken, or the
// picture could not be written, which "Cannot write " + name on row 25 then says. It never ends
// the session.
std::string print_screen(Screen& screen);

// The print-screen key of a keyboard: print_screen, and for a picture written "Saved " and its
// name on the status row until the next key is handed out. The row is then as it was, unless the
// program has drawn on it meanwhile.
class PrintScreenKey {
  public:
    bool press(Screen& screen);  // false when no picture was written
    void before_key(Screen& screen);  // every key handed out comes through here first

  private:
    bool shown_ = false;
    int top_ = 0;                // the first pixel row kept: the status row lies below it
    Image under_, note_;         // the pixels before and with the note
    std::string under_text_, note_text_;
};

}  // namespace kv
