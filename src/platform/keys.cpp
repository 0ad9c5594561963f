// Key names, shared by the key script and the transcript.
#include "platform/keys.h"

#include "platform/key_names.h"

namespace kv::key {

namespace {

// Recognises shifted arrows by taking 128 off the last byte: 200 gives 72, up, while a plain up
// gives -56 and matches nothing. No arrow has scan code 0, so 0 can stand for "not a shifted
// arrow", and both conversions then return the key unchanged.
int shifted_arrow(const std::string& k) {
    if (!is_extended(k)) return 0;
    int scan = last(k) - shifted;
    return scan == up || scan == down || scan == left || scan == right ? scan : 0;
}

}  // namespace

std::string keypad_digit(const std::string& k) {
    switch (shifted_arrow(k)) {
        case up:
            return "8";
        case down:
            return "2";
        case left:
            return "4";
        case right:
            return "6";
        default:
            return k;
    }
}

std::string unshifted(const std::string& k) {
    int scan = shifted_arrow(k);
    return scan ? extended(scan) : k;
}

std::string name(const std::string& k) {
    if (k.empty()) return "";
    if (is_extended(k)) {
        int scan = (unsigned char)k[1];
        // The first match wins, so code 22 is always named <^V> and never <S-INS>.
        for (const KeyToken& t : key_tokens)
            if (t.extended && t.code == scan) return std::string("<") + t.token + ">";
        return "<X" + std::to_string(scan) + ">";
    }
    unsigned char c = k[0];
    for (const KeyToken& t : key_tokens)
        if (!t.extended && t.code == c) return std::string("<") + t.token + ">";
    // Unnamed control characters show their number, as <#1>; the script parser does not accept
    // that form.
    if (c < 32 || c == 127) return "<#" + std::to_string(c) + ">";
    return k.substr(0, 1);
}

}  // namespace kv::key
