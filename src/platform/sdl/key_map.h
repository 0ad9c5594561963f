// The rules that turn typed text and keypad keys into the program's keys; no SDL in here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kv::keymap {

// A keypad key, by the digit or "." printed on it: the digit when Num Lock or Shift is on (not
// both, as on the PC keyboard), else the cursor key it doubles as. The centre key without its
// digit gives "". The program moves ten times as far on the shifted arrows' digits 8, 2, 4, 6.
std::string keypad_key(char label, bool numlock, bool shift);

// Typed text (UTF-8) as keys: one byte of code page 437 per printable character; characters the
// code page cannot hold are dropped.
std::vector<std::string> cp437_keys(std::string_view utf8);

// The key of an ordinary (not keypad) cursor key's scan code: with Shift, the arrows get codes of
// their own, the scan code plus key::shifted; the other cursor keys stay as they are.
std::string cursor_key(int scan, bool shift);

}  // namespace kv::keymap
