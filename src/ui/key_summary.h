// The one-screen summary of the keys, shown by F1 wherever a menu bar waits.
#pragma once

namespace kv {

class Console;

// Shows the summary until any key is pressed (the key is consumed), then puts the screen back
// exactly as it was.
void show_key_summary(Console& ui);

}  // namespace kv
