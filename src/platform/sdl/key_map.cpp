// Keypad and text rules of the window keyboard.
#include "platform/sdl/key_map.h"

#include "platform/keys.h"

namespace kv::keymap {

// Maps keypad and cursor keys to key strings, and converts text between UTF-8 and one-byte
// Latin-1. latin1_text() does the decoding and latin1_keys() filters its result, so both drop the
// same broken sequences. The functions keep no state between calls.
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
        default:
            return "";
    }
}

std::string latin1_text(std::string_view utf8) {
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        unsigned char b = utf8[i];
        // The high bits of the lead byte give the length; a continuation byte (10xxxxxx) or
        // anything from 0xF8 up gives 0.
        std::size_t len = b < 0x80           ? 1
                          : (b >> 5) == 0x06 ? 2
                          : (b >> 4) == 0x0E ? 3
                          : (b >> 3) == 0x1E ? 4
                                             : 0;
        if (len == 0 || i + len > utf8.size()) {
            ++i;  // a stray byte
            continue;
        }
        // Keeps the payload bits of the lead byte: C3 A9 starts as 0xC3 & 0x1F = 3, and the loop
        // makes it (3 << 6) | 0x29 = 0xE9.
        char32_t cp = len == 1 ? b : b & (0x7F >> len);
        bool ok = true;
        for (std::size_t k = 1; k < len; ++k) {
            unsigned char cb = utf8[i + k];
            if ((cb >> 6) != 2) ok = false;
            cp = (cp << 6) | (cb & 0x3F);
        }
        static constexpr char32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
        // Skipping one byte rather than len keeps a good character behind a broken lead: C3 41
        // still yields "A".
        if (!ok || cp < least[len]) {  // overlong forms are broken too
            ++i;
            continue;
        }
        i += len;
        // i has already passed the whole sequence, so a character above 0xFF leaves no stray bytes
        // behind.
        if (cp <= 0xFF) out += char(cp);
    }
    return out;
}

std::vector<std::string> latin1_keys(std::string_view utf8) {
    std::vector<std::string> keys;
    for (unsigned char c : latin1_text(utf8))
        if ((c >= 0x20 && c < 0x7F) || c >= 0xA0) keys.emplace_back(1, char(c));
    return keys;
}

std::string utf8_text(std::string_view latin1) {
    std::string out;
    for (unsigned char c : latin1) {
        if (c < 0x80) {
            out += char(c);
        } else {
            // Two bytes cover 0x80 to 0xFF: 0xE9 becomes C3 A9.
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string cursor_key(int scan, bool shift) {
    bool arrow = scan == key::up || scan == key::down || scan == key::left || scan == key::right;
    return key::extended(shift && arrow ? scan + key::shifted : scan);
}

}  // namespace kv::keymap
