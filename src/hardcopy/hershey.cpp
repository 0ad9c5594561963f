// Reading the .jhf font files: per glyph a number, a count of coordinate pairs and the pairs as
// letters counted from 'R'; " R" lifts the pen. A glyph may run on over several lines.
#include "hardcopy/hershey.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kv {

namespace {

// Turns the text of stroke-font files into glyphs and composes the characters above 127 from them.
// load_hershey_font reads a file whole and hands it to parse, which fills all 95 places or throws.
// roman_simplex keeps one parsed font in a function-local static. cp437_glyph keeps a table in
// another, built at its first call by passing the codes 128 to 255 through recipe and then made,
// which lays the strokes from accent over a copy of the base glyph. Both hand out references or
// pointers into these statics, so callers need not own or free anything.
constexpr int first_char = 32, last_char = 126;

[[noreturn]] void bad_glyph(int index, const char* why) {
    throw std::runtime_error("Hershey font: glyph " + std::to_string(index + 1) + " " + why);
}

}  // namespace

// A glyph's place follows from its order in the text; the number in its first five columns is
// never read. Reading stops after 95 glyphs, so text after them is ignored.
HersheyFont HersheyFont::parse(std::string_view jhf) {
    HersheyFont font;
    std::size_t at = 0;
    // The last line needs no newline: at then lands one past the size, which the first test takes
    // as the end.
    auto next_line = [&](std::string_view& line) {
        if (at >= jhf.size()) return false;
        std::size_t end = jhf.find('\n', at);
        if (end == std::string_view::npos) end = jhf.size();
        line = jhf.substr(at, end - at);
        at = end + 1;
        // A carriage return left on would count as glyph data and upset the exact length check
        // below.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return true;
    };
    std::string_view line;
    while (font.count_ < last_char - first_char + 1 && next_line(line)) {
        if (line.find_first_not_of(' ') == std::string_view::npos) continue;
        const int index = font.count_;
        // Columns 0 to 4 hold the number and 5 to 7 the count, so a shorter line cannot hold both.
        if (line.size() < 8) bad_glyph(index, "has no count");
        int pairs = 0;
        // Blanks pad the count: "  9" gives 9, and " 12" gives 1 and then 1 * 10 + 2 = 12.
        for (char c : line.substr(5, 3)) {
            if (c == ' ') continue;
            if (c < '0' || c > '9') bad_glyph(index, "has no count");
            pairs = pairs * 10 + (c - '0');
        }
        // The count includes the pair of margins, so even a blank such as the space has 1.
        if (pairs < 1) bad_glyph(index, "has no margins");
        std::string data(line.substr(8));
        // A count of 9 asks for 18 letters after column 8; following lines are joined on whole
        // until they are there.
        while (data.size() < std::size_t(2 * pairs)) {
            if (!next_line(line)) bad_glyph(index, "ends early");
            data += line;
        }
        if (data.size() != std::size_t(2 * pairs)) bad_glyph(index, "is longer than its count");
        HersheyGlyph& g = font.glyphs_[std::size_t(index)];
        // The letters are offsets from 'R': a margin pair "JZ" gives left -8 and right 8.
        g.left = data[0] - 'R';
        g.right = data[1] - 'R';
        // Starting lifted makes the first point open a stroke.
        bool lifted = true;
        for (std::size_t i = 2; i < data.size(); i += 2) {
            if (data[i] == ' ' && data[i + 1] == 'R') {
                lifted = true;
                continue;
            }
            // Where char is signed, bytes above 127 are negative and are refused here too.
            if (data[i] < ' ' || data[i + 1] < ' ') bad_glyph(index, "has a control character");
            // A stroke is opened only once a point is there to go in it. Repeated or trailing
            // lifts therefore leave no empty stroke, which made() relies on when it calls front().
            if (lifted) g.strokes.emplace_back();
            lifted = false;
            g.strokes.back().push_back({data[i] - 'R', data[i + 1] - 'R'});
        }
        ++font.count_;
    }
    if (font.count_ < last_char - first_char + 1)
        throw std::runtime_error("Hershey font: " + std::to_string(font.count_) +
                                 " glyphs, not all of space to tilde");
    return font;
}

// The pointer leads into this font and is good only as long as the font lives.
const HersheyGlyph* HersheyFont::glyph(unsigned char c) const {
    if (c < first_char || c > last_char) return nullptr;
    return &glyphs_[std::size_t(c - first_char)];
}

void HersheyFont::replace(unsigned char c, HersheyGlyph g) {
    if (c >= first_char && c <= last_char) glyphs_[std::size_t(c - first_char)] = std::move(g);
}

HersheyFont load_hershey_font(const std::string& path) {
    // Binary mode leaves the line ends as they are; parse strips the carriage returns itself.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read the Hershey font " + path + " (" +
                                 std::strerror(errno) +
                                 "): the Debian package hershey-fonts-data puts it there");
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        return HersheyFont::parse(ss.str());
    } catch (const std::runtime_error& e) {
        // parse knows only the text, so the path is put before its message here.
        throw std::runtime_error(path + ": " + e.what());
    }
}

const HersheyFont& roman_simplex() {
    // Read at the first picture, not at start: the program runs without the font until then.
    static const HersheyFont font = [] {
        // If loading throws, the static stays uninitialised and the next call tries again.
        HersheyFont f = load_hershey_font(std::string(hershey_font_dir) + "/rowmans.jhf");
        // Working on a copy keeps the margins of the font's glyph; only the strokes are exchanged.
        HersheyGlyph caret = *f.glyph('^');
        caret.strokes = {{{-4, -8}, {0, -12}, {4, -8}}};
        f.replace('^', caret);
        return f;
    }();
    return font;
}

namespace {

enum class Accent { none, acute, grave, circumflex, dieresis, ring, tilde, cedilla, raised };

// Where a character of the upper half comes from: a font ('r' Roman, 'g' Greek, 'm' the
// mathematical signs), the ASCII place of the glyph in it, and an accent.
struct Recipe {
    char font = 0;
    char from = 0;
    Accent accent = Accent::none;
};

// A recipe whose font is 0, from the default case, means the character has no glyph. Every other
// one must name a place from space to tilde, because made() dereferences the glyph without a test.
Recipe recipe(unsigned char c) {
    using A = Accent;
    switch (c) {
        case 0x80: return {'r', 'C', A::cedilla};
        case 0x81: return {'r', 'u', A::dieresis};
        case 0x82: return {'r', 'e', A::acute};
        case 0x83: return {'r', 'a', A::circumflex};
        case 0x84: return {'r', 'a', A::dieresis};
        case 0x85: return {'r', 'a', A::grave};
        case 0x86: return {'r', 'a', A::ring};
        case 0x87: return {'r', 'c', A::cedilla};
        case 0x88: return {'r', 'e', A::circumflex};
        case 0x89: return {'r', 'e', A::dieresis};
        case 0x8A: return {'r', 'e', A::grave};
        case 0x8B: return {'r', 'i', A::dieresis};
        case 0x8C: return {'r', 'i', A::circumflex};
        case 0x8D: return {'r', 'i', A::grave};
        case 0x8E: return {'r', 'A', A::dieresis};
        case 0x8F: return {'r', 'A', A::ring};
        case 0x90: return {'r', 'E', A::acute};
        case 0x93: return {'r', 'o', A::circumflex};
        case 0x94: return {'r', 'o', A::dieresis};
        case 0x95: return {'r', 'o', A::grave};
        case 0x96: return {'r', 'u', A::circumflex};
        case 0x97: return {'r', 'u', A::grave};
        case 0x98: return {'r', 'y', A::dieresis};
        case 0x99: return {'r', 'O', A::dieresis};
        case 0x9A: return {'r', 'U', A::dieresis};
        case 0xA0: return {'r', 'a', A::acute};
        case 0xA1: return {'r', 'i', A::acute};
        case 0xA2: return {'r', 'o', A::acute};
        case 0xA3: return {'r', 'u', A::acute};
        case 0xA4: return {'r', 'n', A::tilde};
        case 0xA5: return {'r', 'N', A::tilde};
        // The Greek simplex has the Greek letters in the places of the Latin ones.
        case 0xE0: return {'g', 'a'};  // alpha
        case 0xE1: return {'g', 'b'};  // beta, as the code page's sharp s is drawn too
        case 0xE2: return {'g', 'C'};  // Gamma
        case 0xE3: return {'g', 'p'};  // pi
        case 0xE4: return {'g', 'R'};  // Sigma
        case 0xE5: return {'g', 'r'};  // sigma
        case 0xE6: return {'g', 'l'};  // mu
        case 0xE7: return {'g', 's'};  // tau
        case 0xE8: return {'g', 'U'};  // Phi
        case 0xE9: return {'g', 'H'};  // Theta
        case 0xEA: return {'g', 'X'};  // Omega
        case 0xEB: return {'g', 'd'};  // delta
        case 0xEC: return {'m', '_'};  // infinity
        case 0xED: return {'g', 'u'};  // phi
        case 0xEE: return {'g', 'e'};  // epsilon
        case 0xEF: return {'m', 'g'};  // intersection
        case 0xF0: return {'m', '@'};  // identical to
        case 0xF1: return {'m', '!'};  // plus-minus
        case 0xF2: return {'m', '\''};  // greater or equal
        case 0xF3: return {'m', '&'};   // less or equal
        case 0xF6: return {'m', 'x'};   // division
        case 0xF8: return {'m', '`'};   // degree
        case 0xF9:
        case 0xFA: return {'m', '$'};  // middle dot
        case 0xFB: return {'m', 'b'};  // square root
        case 0xFC: return {'r', 'n', A::raised};
        case 0xFD: return {'r', '2', A::raised};
        case 0xFF: return {'r', ' '};  // no-break space
        default: return {};
    }
}

// The accent's strokes over (or, the cedilla, under) the glyph, whose ink spans x0 to x1 and
// reaches up to top.
std::vector<std::vector<HersheyGlyph::Point>> accent(Accent a, int x0, int x1, int top) {
    // y grows downward, so smaller is higher. For ink from -5 to 5 with its top at -5, cx is 0 and
    // y is -8, and the acute runs from (-1, -8) to (2, -11).
    const int cx = (x0 + x1) / 2, y = top - 3;
    switch (a) {
        case Accent::acute: return {{{cx - 1, y}, {cx + 2, y - 3}}};
        case Accent::grave: return {{{cx - 2, y - 3}, {cx + 1, y}}};
        case Accent::circumflex: return {{{cx - 3, y}, {cx, y - 3}, {cx + 3, y}}};
        // Two strokes of one point each, which are dots.
        case Accent::dieresis: return {{{cx - 2, y - 1}}, {{cx + 2, y - 1}}};
        case Accent::ring:
            // The first point comes again at the end to close the ring.
            return {{{cx - 1, top - 1}, {cx + 1, top - 1}, {cx + 2, top - 2}, {cx + 2, top - 4},
                     {cx + 1, top - 5}, {cx - 1, top - 5}, {cx - 2, top - 4}, {cx - 2, top - 2},
                     {cx - 1, top - 1}}};
        case Accent::tilde:
            return {{{cx - 3, y - 1}, {cx - 2, y - 2}, {cx - 1, y - 2}, {cx + 1, y - 1},
                     {cx + 2, y - 1}, {cx + 3, y - 2}}};
        case Accent::cedilla:
            // Hangs from the base line whatever the letter's height: from 9 down to 13.
            return {{{cx, HersheyFont::base_line}, {cx + 2, HersheyFont::base_line + 2},
                     {cx - 1, HersheyFont::base_line + 4}}};
        default: return {};
    }
}

HersheyGlyph made(const Recipe& r, const HersheyFont& roman, const HersheyFont& greek,
                  const HersheyFont& math) {
    const HersheyFont& f = r.font == 'g' ? greek : r.font == 'm' ? math : roman;
    HersheyGlyph g = *f.glyph(static_cast<unsigned char>(r.from));
    // x shrinks towards the centre line and y towards cap_top: a point on the base line, 9, goes
    // to -12 + 21 * 0.6 = 0.6, rounded to 1.
    if (r.accent == Accent::raised) {
        // Three fifths of the size, the top where the capitals' is.
        for (auto& s : g.strokes)
            for (auto& p : s)
                p = {int(std::lround(p.x * 0.6)),
                     int(std::lround(HersheyFont::cap_top + (p.y - HersheyFont::cap_top) * 0.6))};
        g.left = int(std::lround(g.left * 0.6)), g.right = int(std::lround(g.right * 0.6));
        return g;
    }
    if (r.accent == Accent::none) return g;
    // The dot of an i goes where the accent comes.
    if (r.from == 'i')
        g.strokes.erase(std::remove_if(g.strokes.begin(), g.strokes.end(),
                                       [](const auto& s) { return s.size() <= 2 && s.front().y < -4; }),
                        g.strokes.end());
    // Measured after the dot of an i is gone, or the accent would be placed above the dot.
    int x0 = 1 << 20, x1 = -(1 << 20), top = 1 << 20;
    for (const auto& s : g.strokes)
        for (auto p : s) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), top = std::min(top, p.y);
    // No ink was found, so the bounds still hold their start values and give no place for an
    // accent.
    if (top == 1 << 20) return g;
    for (auto& s : accent(r.accent, x0, x1, top)) g.strokes.push_back(s);
    return g;
}

}  // namespace

const HersheyGlyph* cp437_glyph(unsigned char c) {
    // The optional tells a character without a recipe from one whose glyph is there but has no
    // strokes, as the no-break space may be.
    static const std::array<std::optional<HersheyGlyph>, 128> glyphs = [] {
        std::array<std::optional<HersheyGlyph>, 128> t;
        const HersheyFont& roman = roman_simplex();
        // These two fonts are needed only while the table is built, since made() returns its
        // glyphs by value.
        const HersheyFont greek = load_hershey_font(std::string(hershey_font_dir) + "/greeks.jhf");
        const HersheyFont math = load_hershey_font(std::string(hershey_font_dir) + "/mathlow.jhf");
        for (int k = 128; k < 256; ++k) {
            const Recipe r = recipe(static_cast<unsigned char>(k));
            if (r.font) t[std::size_t(k - 128)] = made(r, roman, greek, math);
        }
        return t;
    }();
    // The range test must come first, as c - 128 would be a negative index for ASCII.
    if (c < 128 || !glyphs[c - 128]) return nullptr;
    return &*glyphs[c - 128];
}

}  // namespace kv
