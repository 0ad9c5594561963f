// Reading the .jhf font files: per glyph a number, a count of coordinate pairs and the pairs as
// letters counted from 'R'; " R" lifts the pen. A glyph may run on over several lines.
#include "hardcopy/hershey.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kv {

namespace {

// Reads a Hershey font into margins and pen strokes for the 95 characters from space to tilde.
// load_hershey_font reads the file whole and hands the text to HersheyFont::parse, which fills the
// glyphs in file order; glyph then finds one by its character code. The order in the file is
// therefore what ties a glyph to its character. roman_simplex keeps one loaded font for the whole
// run.
constexpr int first_char = 32, last_char = 126;

[[noreturn]] void bad_glyph(int index, const char* why) {
    // The number shown is the glyph's place in the file counted from 1, not the number written in
    // the file.
    throw std::runtime_error("Hershey font: glyph " + std::to_string(index + 1) + " " + why);
}

}  // namespace

HersheyFont HersheyFont::parse(std::string_view jhf) {
    HersheyFont font;
    std::size_t at = 0;
    auto next_line = [&](std::string_view& line) {
        if (at >= jhf.size()) return false;
        std::size_t end = jhf.find('\n', at);
        // A last line without a newline still counts as a line.
        if (end == std::string_view::npos) end = jhf.size();
        line = jhf.substr(at, end - at);
        at = end + 1;
        // A CR left in place would count as data and upset the length check below.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return true;
    };
    std::string_view line;
    while (font.count_ < last_char - first_char + 1 && next_line(line)) {
        if (line.find_first_not_of(' ') == std::string_view::npos) continue;
        const int index = font.count_;
        if (line.size() < 8) bad_glyph(index, "has no count");
        int pairs = 0;
        // Columns 1 to 5 hold the glyph number, which is not used; columns 6 to 8 hold the count.
        // " 11" gives 11 pairs, so 22 letters must follow, the margin pair included.
        for (char c : line.substr(5, 3)) {
            if (c == ' ') continue;
            if (c < '0' || c > '9') bad_glyph(index, "has no count");
            pairs = pairs * 10 + (c - '0');
        }
        if (pairs < 1) bad_glyph(index, "has no margins");
        std::string data(line.substr(8));
        // Continuation lines have no header and are joined whole.
        while (data.size() < std::size_t(2 * pairs)) {
            if (!next_line(line)) bad_glyph(index, "ends early");
            data += line;
        }
        if (data.size() != std::size_t(2 * pairs)) bad_glyph(index, "is longer than its count");
        HersheyGlyph& g = font.glyphs_[std::size_t(index)];
        // 'R' stands for 0, so 'J' is -8 and 'Z' is 8. A glyph with a count of 1 has margins and
        // no strokes.
        g.left = data[0] - 'R';
        g.right = data[1] - 'R';
        // Starting lifted makes the first point open a stroke. A stroke is opened only when a
        // point follows, so repeated or trailing pen lifts leave no empty ones.
        bool lifted = true;
        for (std::size_t i = 2; i < data.size(); i += 2) {
            if (data[i] == ' ' && data[i + 1] == 'R') {
                lifted = true;
                continue;
            }
            if (data[i] < ' ' || data[i + 1] < ' ') bad_glyph(index, "has a control character");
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

const HersheyGlyph* HersheyFont::glyph(unsigned char c) const {
    // Callers must expect null for codes outside 32 to 126. 'A' is 65 and gives index 33.
    if (c < first_char || c > last_char) return nullptr;
    return &glyphs_[std::size_t(c - first_char)];
}

HersheyFont load_hershey_font(const std::string& path) {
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
        // Puts the path in front, since parse knows only the text.
        throw std::runtime_error(path + ": " + e.what());
    }
}

const HersheyFont& roman_simplex() {
    // Read at the first picture, not at start: the program runs without the font until then.
    static const HersheyFont font =
        load_hershey_font(std::string(hershey_font_dir) + "/rowmans.jhf");
    return font;
}

}  // namespace kv
