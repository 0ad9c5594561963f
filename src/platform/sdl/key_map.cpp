// Keypad and text rules of the window keyboard.
#include "platform/sdl/key_map.h"

#include "platform/cp437.h"

#include "platform/keys.h"

namespace kv::keymap {

// Turns window keystrokes and typed text into the program's key strings, with no state kept
// between calls. An extended key is built from its scan code by key::extended(), a printable
// character is a one-byte string, and an empty result means there is no key to deliver.
std::string keypad_key(char label, bool numlock, bool shift) {
    if (numlock != shift) return std::string(1, label);
    switch (label) {
        case '7':
            return key::extended(key::home);
        case '8':
            return key::extended(key::up);
        case '9':
            return key::extended(key::pgup);
        case '4':
            return key::extended(key::left);
        case '6':
            return key::extended(key::right);
        case '1':
            return key::extended(key::end);
        case '2':
            return key::extended(key::down);
        case '3':
            return key::extended(key::pgdn);
        case '0':
            return key::extended(key::ins);
        case '.':
            return key::extended(key::del);
        // The 5 ends here when it is not a digit; key_down() queues nothing for an empty string.
        default:
            return "";
    }
}

std::vector<std::string> cp437_keys(std::string_view utf8) {
    std::vector<std::string> keys;
    // The bytes must be unsigned: as negative chars, codes from 0x80 up would fail the test
    // against 0x20 and be lost.
    for (unsigned char c : cp437_from_utf8(utf8))
        if (c >= 0x20 && c != 0x7F) keys.emplace_back(1, char(c));
    return keys;
}

std::string cursor_key(int scan, bool shift) {
    bool arrow = scan == key::up || scan == key::down || scan == key::left || scan == key::right;
    return key::extended(shift && arrow ? scan + key::shifted : scan);
}

}  // namespace kv::keymap
