// HPGL's characters: the cell of SI/SR/DI/DR/SL, labels with LO, ES and the terminator,
// symbol mode, CP and user-defined characters, drawn from a Hershey font.
#include "hardcopy/hpgl_machine.h"

#include <algorithm>
#include <cmath>

namespace kv::hpgl {

// Draws characters relative to a cell made from the current size, direction and slant settings.
// cell() works it out afresh for each label, symbol or CP, so a change of P1 and P2 shows in the
// next one with relative settings. label_text takes the text off the stream and label draws it.
// label, char_plot and user_char advance pos_, while cr_ is the line start that a carriage return
// goes back to.
Interpreter::Cell Interpreter::cell() const {
    Cell c;
    // The spans keep their sign, so with P2 left of P1 a relative width comes out negative.
    const double spanx = set_.p2.x - set_.p1.x, spany = set_.p2.y - set_.p1.y;
    if (set_.size_relative) {
        c.w = set_.size_w / 100 * spanx;
        c.h = set_.size_h / 100 * spany;
    } else {
        c.w = set_.size_w * units_per_cm;
        c.h = set_.size_h * units_per_cm;
    }
    Vec d = set_.dir_relative ? Vec{set_.run / 100 * spanx, set_.rise / 100 * spany}
                              : Vec{set_.run, set_.rise};
    double len = std::hypot(d.x, d.y);
    // The negated test also catches a NaN. Direction 0,0 or a non-finite one falls back to
    // horizontal instead of dividing by it.
    if (!(len > 0) || !std::isfinite(len)) d = {1, 0}, len = 1;
    c.along = {d.x / len, d.y / len};
    // A quarter turn counterclockwise from along: (1, 0) gives (0, 1).
    c.up = {-c.along.y, c.along.x};
    c.slant = set_.slant;
    return c;
}

// Slant moves a point sideways in proportion to its height: 0.5 at height 100 moves it by 50.
PlotterPoint Interpreter::in_cell(const Cell& c, PlotterPoint origin, double lx, double ly) {
    lx += ly * c.slant;
    return origin + Vec{lx * c.along.x + ly * c.up.x, lx * c.along.y + ly * c.up.y};
}

void Interpreter::symbol_at(PlotterPoint q) {
    const HersheyGlyph* g = font_.glyph(static_cast<unsigned char>(set_.symbol));
    if (!g || g->strokes.empty()) return;
    Cell c = cell();
    int x0 = 1 << 20, x1 = -(1 << 20), y0 = 1 << 20, y1 = -(1 << 20);
    for (const auto& s : g->strokes)
        for (auto pt : s) {
            x0 = std::min(x0, pt.x), x1 = std::max(x1, pt.x);
            y0 = std::min(y0, pt.y), y1 = std::max(y1, pt.y);
        }
    // The middle of the ink, not of the cell, is put on q, so a low or narrow symbol still sits
    // centred on its point.
    const double cx = (glyph_x(c, x0) + glyph_x(c, x1)) / 2;
    const double cy = (glyph_y(c, y0) + glyph_y(c, y1)) / 2;
    glyph(*g, c, q, -cx, -cy);
}

Vec Interpreter::label_offset(const Cell& c, double advance, int n) const {
    // Origins count upward in columns of three: 5 gives col 1 and row 1, half the length back and
    // half the height down. 21 is placed as 1.
    const int o = set_.origin % 10 == 0 ? 1 : set_.origin % 10;
    const int col = (o - 1) / 3, row = (o - 1) % 3;
    // The gap after the last character does not count: three cells of 100 at an advance of 150
    // give 450 - 50 = 400.
    const double length = n > 0 ? n * advance - (advance - c.w) : 0;
    double along = -col / 2.0 * length, up = -row / 2.0 * c.h;
    // 11 to 19 stand half a cell further off the point; a middle column or row is not shifted.
    if (set_.origin > 10 && set_.origin < 20) {
        along += (1 - col) * c.w / 2;
        up += (1 - row) * c.h / 2;
    }
    return along * c.along + up * c.up;
}

// Counts the net cells to the line's end, a backspace taking one off: "ab\bc" gives 2.
int Interpreter::line_length(std::string_view text, std::size_t k) {
    int n = 0;
    for (; k < text.size() && text[k] != '\r' && text[k] != '\n'; ++k) {
        if (text[k] == '\b')
            --n;
        else if (static_cast<unsigned char>(text[k]) >= ' ')
            ++n;
    }
    return std::max(n, 0);
}

std::string_view Interpreter::label_text() {
    // Without a terminator the label takes all the rest of the stream.
    std::size_t end = s_.find(set_.terminator, i_);
    const std::size_t length = end == std::string_view::npos
                                   ? std::string_view::npos
                                   : end - i_ + (set_.terminator_drawn ? 1 : 0);
    std::string_view text = s_.substr(i_, length);
    i_ = end == std::string_view::npos ? s_.size() : end + 1;
    return text;
}

void Interpreter::label(std::string_view text) {
    const Cell c = cell();
    const double advance = c.w * char_pitch * (1 + set_.extra_space);
    Vec space = advance * c.along;
    Vec line = -c.h * line_pitch * (1 + set_.extra_line) * c.up;
    // DV: the characters go down (1), to the left (2) or up (3) from each other, upright as DI
    // has them; on a vertical path the lines are columns, to the left of the last going down.
    const double down = c.h * char_pitch * (1 + set_.extra_space);
    const Vec column = -(c.w * char_pitch * (1 + set_.extra_line)) * c.along;
    switch (set_.path) {
        case 1: space = -down * c.up, line = column; break;
        case 2: space = -advance * c.along; break;
        case 3: space = down * c.up, line = -1 * column; break;
        default: break;
    }
    // Done after the path is chosen, so that it turns columns round as well.
    if (set_.line_above) line = -1 * line;
    bool fresh = true;  // at a line's start, LO's move not yet made
    bool other_set = false;
    // Each character costs a unit of work, and the label breaks off at the limit.
    for (std::size_t k = 0; k < text.size() && charge(1); ++k) {
        const char ch = text[k];
        // The font has ASCII alone: a label in another set is drawn in it, and said once.
        if (!other_set && static_cast<unsigned char>(ch) > ' ' &&
            (set_.alternate ? set_.alternate_set : set_.standard_set) != 0) {
            other_set = true;
            count_skipped(set_.alternate ? "CA" : "CS");
        }
        switch (ch) {
            case '\x0e':
                set_.alternate = true;
                break;
            case '\x0f':
                set_.alternate = false;
                break;
            case '\b':
                pos_ = pos_ + -1 * space;
                break;
            case '\n':
                pos_ = pos_ + line;
                // cr_ goes along, so that a later carriage return stays on the new line.
                cr_ = cr_ + line;
                break;
            case '\r':
                pos_ = cr_;
                fresh = true;
                break;
            default:
                if (static_cast<unsigned char>(ch) < ' ') break;
                // The move waits for the line's first printing character, when its length can be
                // counted from there.
                if (fresh) pos_ = pos_ + label_offset(c, advance, line_length(text, k));
                fresh = false;
                if (const HersheyGlyph* g = font_.glyph(static_cast<unsigned char>(ch)))
                    glyph(*g, c, pos_);
                // A character without a glyph still takes its space.
                pos_ = pos_ + space;
        }
        if (!reachable(pos_)) pos_ = cr_;
    }
}

// Positive line counts go up. Without two parameters it starts the next line and takes cr_ along.
void Interpreter::char_plot() {
    const Cell c = cell();
    PlotterPoint q;
    if (p_.size() >= 2) {
        q = pos_ + (c.w * char_pitch * p_[0]) * c.along + (c.h * line_pitch * p_[1]) * c.up;
    } else {
        q = cr_ + (-c.h * line_pitch) * c.up;
        cr_ = q;
    }
    if (reachable(q)) pos_ = q;
}

void Interpreter::user_char() {
    const Cell c = cell();
    const PlotterPoint start = pos_;
    double lx = 0, ly = 0;
    PlotterPoint last = start;
    bool down = false;
    for (std::size_t k = 0; k < p_.size(); ++k) {
        double v = p_[k];
        // Large values switch the pen and are not coordinates; the others come in pairs.
        if (std::fabs(v) >= uc_pen_down) {
            down = v > 0;
            continue;
        }
        if (k + 1 >= p_.size()) break;
        if (std::fabs(p_[k + 1]) >= uc_pen_down) continue;  // half a move: dropped
        // Steps are quarters of the cell's width and eighths of its height, added up from start.
        // lx and ly are never clamped, so a point held at the limit does not shift the next.
        lx += v * c.w / 4;
        ly += p_[++k] * c.h / 8;
        PlotterPoint q = in_cell(c, start, lx, ly);
        if (!reachable(q)) break;
        if (down) segment(last, q);
        last = q;
    }
    // Counted from start, wherever the last stroke ended.
    PlotterPoint next = start + (c.w * char_pitch) * c.along;
    if (reachable(next)) pos_ = next;
}

}  // namespace kv::hpgl
