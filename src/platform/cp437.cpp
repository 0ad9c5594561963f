// Code page 437 and Unicode.
#include "platform/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace kv {

namespace {

// Bytes 0x80 ... 0xFF.
constexpr char32_t upper[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
    0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
    0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1,
    0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD,
    0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562,
    0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534,
    0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
    0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393,
    0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
    0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0,
    0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// Characters typed for the code page's letters: the Greek mu for the micro sign, the ohm sign
// for Omega, the angstrom sign for A with a ring, beta for the sharp s the code page draws for it,
// the n-ary sum for Sigma, the lunate epsilon and the phi symbol for epsilon and phi.
constexpr std::pair<char32_t, unsigned char> also[] = {
    {0x03BC, 0xE6}, {0x2126, 0xEA}, {0x212B, 0x8F}, {0x03B2, 0xE1},
    {0x2211, 0xE4}, {0x03F5, 0xEE}, {0x03D5, 0xED}, {0x2022, 0xF9}};

}  // namespace

char32_t cp437_unicode(unsigned char c) {
    return c < 0x80 ? char32_t(c) : upper[c - 0x80];
}

int cp437_byte(char32_t u) {
    if (u < 0x80) return int(u);
    static const auto sorted = [] {
        std::array<std::pair<char32_t, unsigned char>, 128 + std::size(also)> t{};
        for (int i = 0; i < 128; ++i) t[std::size_t(i)] = {upper[i], static_cast<unsigned char>(0x80 + i)};
        std::copy(std::begin(also), std::end(also), t.begin() + 128);
        std::sort(t.begin(), t.end());
        return t;
    }();
    const auto it = std::lower_bound(sorted.begin(), sorted.end(), std::pair{u, (unsigned char)0});
    return it != sorted.end() && it->first == u ? int(it->second) : -1;
}

std::string cp437_from_utf8(std::string_view utf8) {
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const unsigned char b = static_cast<unsigned char>(utf8[i]);
        const std::size_t len = b < 0x80 ? 1 : (b >> 5) == 0x06 ? 2 : (b >> 4) == 0x0E ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + len > utf8.size()) {
            ++i;  // a stray byte
            continue;
        }
        char32_t cp = len == 1 ? b : b & (0x7F >> len);
        bool ok = true;
        for (std::size_t k = 1; k < len; ++k) {
            const unsigned char cb = static_cast<unsigned char>(utf8[i + k]);
            if ((cb >> 6) != 2) ok = false;
            cp = (cp << 6) | (cb & 0x3F);
        }
        static constexpr char32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (!ok || cp < least[len]) {  // overlong forms are broken too
            ++i;
            continue;
        }
        i += len;
        if (const int c = cp437_byte(cp); c >= 0) out += char(c);
    }
    return out;
}

void append_cp437_utf8(std::string& out, unsigned char c) {
    const char32_t u = cp437_unicode(c);
    if (u < 0x80) {
        out += char(u);
    } else if (u < 0x800) {
        out += char(0xC0 | (u >> 6));
        out += char(0x80 | (u & 0x3F));
    } else {
        out += char(0xE0 | (u >> 12));
        out += char(0x80 | ((u >> 6) & 0x3F));
        out += char(0x80 | (u & 0x3F));
    }
}

std::string utf8_from_cp437(std::string_view text) {
    std::string out;
    for (unsigned char c : text) append_cp437_utf8(out, c);
    return out;
}

}  // namespace kv
