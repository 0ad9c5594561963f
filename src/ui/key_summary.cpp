// The key summary: the screen is kept, cleared for the summary and put back afterwards.
#include "ui/key_summary.h"

#include <string_view>

#include "ui/console.h"
#include "ui/screen_keep.h"

namespace kv {

namespace {

// Prints a fixed table of help lines, one entry to a row from row 1 down, and holds it on the
// screen until a key comes. The 17 entries fill rows 1 to 17; a new one needs no change to the
// loop but must still fit the screen's rows. Printing cuts at the last column instead of wrapping,
// so longer explanations continue in an entry of their own, indented by hand.
constexpr std::string_view summary[] = {
    "Kurvanta keys                                                  any key returns",
    "",
    "Menus       Left and Right arrows move the markers, Enter chooses; the first",
    "            letter of an item chooses it at once. Esc goes back.",
    "Questions   type the answer and press Enter; an empty answer keeps the default",
    "            shown in <>. Left, Right, Home, End, Del and Backspace edit the",
    "            line, Esc empties it.",
    "Tab         in a file-name question completes the name from the files of its",
    "            folder; a second Tab lists them on row 25. ~/ is the home folder.",
    "Ctrl+V      or Shift+Ins pastes the first line of the clipboard at the caret.",
    "Cursor      the arrows step one point (or one pixel when free), Shift with the",
    "            arrows ten; I inserts a break, S seeks a reversal, F and P switch",
    "            between free and point jumping, C marks a zoom corner, Esc returns.",
    "Q           interrupts a plot while it is being drawn.",
    "PrtSc, F12  save the screen as KVSCRnnn.PNG in the current folder.",
    "F11         or Alt+Enter switches the window between full screen and its size.",
    "F1          this summary, wherever a menu waits.",
};

}  // namespace

void show_key_summary(Console& ui) {
    Screen& s = ui.screen();
    // With no screen open it returns before the wait, so no key is consumed.
    if (!s.is_open()) return;
    // Must come before cls(), which wipes the picture to be put back.
    ScreenKeep kept(s);
    s.cls();
    int row = 1;
    for (std::string_view line : summary) {
        ui.locate(row++, 1);
        ui.print(line);
    }
    ui.wait_key();
    kept.restore();
}

}  // namespace kv
