// The tokens of key scripts: the named keys and their codes.
#pragma once

namespace kv::key {

struct KeyToken {
    const char* token;
    bool extended;  // a zero character and this scan code, else this character
    int code;
};

// Paste is Ctrl+V, and Shift+Ins, which the window turns into the same key. Shift with an ordinary
// arrow is the arrow's code plus 128.
inline constexpr KeyToken key_tokens[] = {
    {"CR", false, 13},          {"ESC", false, 27},
    {"TAB", false, 9},          {"BS", false, 8},
    {"SP", false, ' '},         {"LT", false, '<'},
    {"UP", true, 72},           {"DOWN", true, 80},
    {"LEFT", true, 75},         {"RIGHT", true, 77},
    {"HOME", true, 71},         {"END", true, 79},
    {"PGUP", true, 73},         {"PGDN", true, 81},
    {"INS", true, 82},          {"DEL", true, 83},
    {"F1", true, 59},           {"F2", true, 60},
    {"F3", true, 61},           {"F4", true, 62},
    {"F5", true, 63},           {"F6", true, 64},
    {"F7", true, 65},           {"F8", true, 66},
    {"F9", true, 67},           {"F10", true, 68},
    {"^V", false, 22},          {"S-INS", false, 22},
    {"S-UP", true, 72 + 128},   {"S-DOWN", true, 80 + 128},
    {"S-LEFT", true, 75 + 128}, {"S-RIGHT", true, 77 + 128},
};

}  // namespace kv::key
