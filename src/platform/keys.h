// Keys as the program sees them: one character, or a zero character followed by a scan code.
#pragma once

#include <string>

namespace kv::key {

constexpr char enter = 13;
constexpr char esc = 27;
constexpr char tab = 9;
constexpr char backspace = 8;
constexpr char paste = 22;  // Ctrl+V; the window gives it for Shift+Ins too

constexpr int up = 72;
constexpr int down = 80;
constexpr int left = 75;
constexpr int right = 77;
constexpr int home = 71;
constexpr int end = 79;
constexpr int pgup = 73;
constexpr int pgdn = 81;
constexpr int ins = 82;
constexpr int del = 83;
constexpr int f1 = 59;  // F1 ... F10 are 59 ... 68
// Shift with an ordinary arrow key has no code of its own on the PC; here it is the arrow's scan
// code plus this.
constexpr int shifted = 128;

inline std::string extended(int scan) {
    return std::string(1, '\0') + char(scan);
}
inline bool is_extended(const std::string& k) {
    return k.size() == 2 && k[0] == '\0';
}
// The test the program uses everywhere: the last character of the key.
inline int last(const std::string& k) {
    return k.empty() ? -1 : (unsigned char)k.back();
}

// A shifted ordinary arrow as the digit its keypad twin gives with Shift ("8", "2", "4", "6"), so
// that it steps ten wherever those do; any other key as it is.
std::string keypad_digit(const std::string& k);
// A shifted ordinary arrow as the plain arrow, for the places that have no larger step.
std::string unshifted(const std::string& k);

// The key's name in key scripts and transcripts: the character, or its token.
std::string name(const std::string& k);

}  // namespace kv::key
