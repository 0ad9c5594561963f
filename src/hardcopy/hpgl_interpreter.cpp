// Reading the stream, and the instructions of scaling, the sheet, the pen's moves and the page
// (the lines, the areas and the characters have files of their own). The instructions known:
// scaling and the sheet (IN, DF, IP, IR, SC, IW, RO), pens and lines (SP, PU,
// PD, PA, PR, PE, LT, UL, PW, WU, LA, PC, NP, CR), arcs and curves (CI, AA, AR, AT, RT, CT, BZ,
// BR), rectangles, wedges and polygons (EA, ER, RA, RR, EW, WG, PM, EP, FP, FT, PT), ticks (XT,
// YT, TL), characters (LB, DT, SI, SR, DI, DR, SL, CP, SM, UC, LO, ES, CS, CA, SS, SA), drawn with
// a Hershey font, and the page eject (PG, AF, AH). Device control, output requests and settings
// with nothing to draw are read and have no effect on the sheet; anything else is skipped.
#include "hardcopy/hpgl_machine.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace kv::hpgl {

// Reads an HPGL stream from front to back and turns it into strokes on a pen sink. run finds a
// two-letter mnemonic; instruction reads its parameters and carries it out, and what it does not
// know goes to skip, which counts it. Moves pass from moves through pen_to and stroke to segment,
// where the window, the page change and the rotation are applied. p_ and terminated_ describe only
// the latest parameter list, so a case must call params() before using them. charge() adds up the
// work, and once it sets beyond_ the loop ends.
std::vector<SkippedInstruction> Interpreter::run(bool* beyond) {
    while (i_ < s_.size() && !beyond_) {
        unsigned char c = static_cast<unsigned char>(s_[i_]);
        if (c == 27) {
            skip_escape();
            continue;
        }
        // A mnemonic needs two letters in a row. Anything else, such as a stray digit or
        // semicolon, is passed one character at a time until a pair turns up.
        if (!std::isalpha(c) || i_ + 1 >= s_.size() ||
            !std::isalpha(static_cast<unsigned char>(s_[i_ + 1]))) {
            ++i_;
            continue;
        }
        char m[3] = {char(std::toupper(c)),
                     char(std::toupper(static_cast<unsigned char>(s_[i_ + 1]))), 0};
        i_ += 2;
        if (!instruction(m)) skip(m);
    }
    // A pen still down at the end may owe a dot.
    lift();
    if (beyond) *beyond = beyond_;
    // The list is moved out, so an interpreter is good for one run.
    return std::move(skipped_);
}

// On entry i_ stands just after the mnemonic. A return of false has consumed nothing further, and
// skip() then deals with the parameters.
bool Interpreter::instruction(const char (&m)[3]) {
    switch (code(m)) {
        case code("IN"):
            params();
            // Lifting comes before the reset because the dot it may draw still belongs to the old
            // window and rotation.
            lift();
            set_ = Settings{};
            rotation_ = 0;
            // Must follow the reset of rotation_, through which the default points are turned. A
            // size set by PS stays in force.
            default_points();
            pens_ = 0;
            polygon_mode_ = false;
            // The pen stays where it is; only the line start for labels is brought to it.
            cr_ = pos_;
            sink_.line_type({});
            sink_.pen_colour(-1, std::nullopt);
            pen_attributes();
            return true;
        case code("DF"):
            params();
            defaults();
            return true;
        case code("IP"):
            params();
            scaling_points();
            return true;
        case code("SC"):
            params();
            user_scaling();
            return true;
        case code("SP"):
            params();
            instruction_pen(p_.empty() ? 0 : p_[0]);
            return true;
        case code("PU"):
        case code("PD"): {
            params();
            if (m[1] == 'U') {
                // Lifted before the moves, so that they draw nothing.
                lift();
            } else if (!down_) {
                // The place of touching is kept so that lift() can draw a dot if no stroke
                // follows. A second PD with the pen already down does not start a new touch.
                down_ = true;
                touched_ = true;
                touch_ = pos_;
            }
            moves();
            return true;
        }
        case code("PA"):
        case code("PR"):
            params();
            // The mode lasts beyond this instruction: later PU and PD coordinates are read by it
            // too.
            set_.absolute = m[1] == 'A';
            moves();
            return true;
        case code("LT"):
            params();
            line_type();
            return true;
        case code("CI"):
            params();
            if (!p_.empty()) circle();
            return true;
        case code("AA"):
        case code("AR"):
            params();
            if (p_.size() >= 3) arc(m[1] == 'A');
            return true;
        case code("AT"):
        case code("RT"):
            params();
            if (p_.size() >= 4) three_point_arc(m[0] == 'A');
            return true;
        case code("CT"):
            params();
            set_.chord_deviation = !p_.empty() && std::lround(p_[0]) == 1;
            return true;
        case code("BZ"):
        case code("BR"):
            params();
            curves(m[1] == 'Z');
            return true;
        case code("PE"):
            encoded_polyline();
            return true;
        case code("EA"):
        case code("ER"):
        case code("RA"):
        case code("RR"):
            params();
            if (p_.size() >= 2) rectangle(m[1] == 'A', m[0] == 'R');
            return true;
        case code("EW"):
        case code("WG"):
            params();
            if (p_.size() >= 3) wedge(m[0] == 'W');
            return true;
        case code("PM"):
            params();
            // Clamping keeps 0, 1 and 2 as they are and brings anything else to -1 or 3, so that
            // the conversion to int cannot overflow.
            polygon_mode(p_.empty() ? 0 : int(std::clamp(std::lround(p_[0]), -1L, 3L)));
            return true;
        case code("EP"):
            params();
            edge_polygon();
            return true;
        case code("FP"):
            params();
            // Only FP1 passes false; no parameter or another number passes true.
            fill_polygon(p_.empty() || std::lround(p_[0]) != 1);
            return true;
        case code("FT"):
            params();
            fill_type();
            return true;
        case code("PW"):
            params();
            pen_width();
            return true;
        case code("WU"):
            params();
            set_.width_relative = !p_.empty() && std::lround(p_[0]) == 1;
            // The widths set so far are dropped, as their numbers would otherwise be read in the
            // new unit.
            set_.width_all.reset();
            set_.width_pen.clear();
            pen_attributes();
            return true;
        case code("LA"):
            params();
            line_attributes();
            return true;
        case code("UL"):
            params();
            user_line_type();
            return true;
        case code("PC"):
            params();
            pen_colour();
            return true;
        case code("NP"):
            params();
            pens_ = p_.empty() ? 0 : int(std::clamp(std::lround(p_[0]), 0L, 1L << 16));
            return true;
        case code("CR"):
            params();
            // Fewer than six numbers bring the default range back.
            if (p_.size() >= 6)
                std::copy(p_.begin(), p_.begin() + 6, set_.range.begin());
            else
                set_.range = Settings{}.range;
            return true;
        case code("IW"):
            params();
            input_window();
            return true;
        case code("RO"):
            params();
            rotate();
            return true;
        case code("IR"):
            params();
            relative_points();
            return true;
        case code("XT"):
        case code("YT"):
            params();
            tick(m[0] == 'X');
            return true;
        case code("TL"):
            params();
            set_.tick_plus = p_.empty() ? 0.5 : p_[0];
            // TL alone gives 0.5 on both sides, TL1 gives 1 and 0, TL1,2 gives 1 and 2.
            set_.tick_minus = p_.size() >= 2 ? p_[1] : p_.empty() ? 0.5 : 0;
            return true;
        case code("LO"):
            params();
            if (p_.empty()) {
                set_.origin = 1;
            } else {
                long o = std::lround(p_[0]);
                // 10, 20 and other numbers outside these ranges leave the origin as it was.
                if ((o >= 1 && o <= 9) || (o >= 11 && o <= 19) || o == 21) set_.origin = int(o);
            }
            return true;
        case code("ES"):
            params();
            set_.extra_space = p_.empty() ? 0 : std::clamp(p_[0], -100.0, 100.0);
            set_.extra_line = p_.size() >= 2 ? std::clamp(p_[1], -100.0, 100.0) : 0;
            return true;
        case code("CS"):
        case code("CA"): {
            params();
            // Clamped before the conversion to int; what label() asks of the number is whether it
            // is 0.
            const int set = p_.empty() ? 0 : int(std::clamp(std::lround(p_[0]), -1L, 1000L));
            (m[1] == 'S' ? set_.standard_set : set_.alternate_set) = set;
            return true;
        }
        case code("SS"):
        case code("SA"):
            params();
            set_.alternate = m[1] == 'A';
            return true;
        case code("LB"):
            // The text is taken straight from the stream without params(), which would swallow its
            // leading blanks and digits.
            label(label_text());
            return true;
        // BL keeps a label, PB draws it.
        case code("BL"):
            // At most 65536 characters are kept, yet label_text() has moved i_ past the whole
            // label. The copy is the interpreter's own, and PB can draw it repeatedly.
            buffered_ = std::string(label_text().substr(0, 1 << 16));
            return true;
        case code("PB"):
            params();
            label(buffered_);
            return true;
        case code("CO"):
            comment();
            return true;
        // A new sheet, taken only when something is drawn on it: a file that ends with
        // its page eject has one page.
        case code("PG"):
        case code("AF"):
        case code("AH"):
            params();
            lift();
            // Only a flag is set here, so several ejects in a row still make one new page.
            if (drawn_) new_sheet_ = true;
            return true;
        case code("DT"):
            take_char(set_.terminator, etx);
            // DT t,0: the terminator is drawn as the label's last character.
            set_.terminator_drawn = false;
            // take_char() has passed a semicolon if there was one, so a comma here means that the
            // mode follows: DT*,0 sets '*' and has it drawn.
            if (i_ < s_.size() && s_[i_] == ',') {
                ++i_;
                params();
                set_.terminator_drawn = !p_.empty() && std::lround(p_[0]) == 0;
            }
            return true;
        case code("SM"):
            // 0 switches symbol mode off, as moves() draws a symbol only for a nonzero one.
            take_char(set_.symbol, 0);
            return true;
        case code("SI"):
        case code("SR"):
            params();
            set_.size_relative = m[1] == 'R';
            // The defaults differ between centimetres (SI) and percent (SR), so the mode has to be
            // set first.
            if (p_.size() >= 2) {
                set_.size_w = p_[0], set_.size_h = p_[1];
            } else {
                set_.size_w = set_.size_relative ? default_sr_w : default_si_w;
                set_.size_h = set_.size_relative ? default_sr_h : default_si_h;
            }
            return true;
        case code("DI"):
        case code("DR"):
            params();
            // Too few numbers give the horizontal. A pair 0,0 has no direction and leaves the old
            // one, with its mode, in place.
            if (p_.size() < 2) {
                set_.dir_relative = m[1] == 'R', set_.run = 1, set_.rise = 0;
            } else if (p_[0] != 0 || p_[1] != 0) {
                set_.dir_relative = m[1] == 'R', set_.run = p_[0], set_.rise = p_[1];
            }
            return true;
        case code("DV"):
            params();
            set_.path = 0, set_.line_above = false;
            // The range is tested before rounding, so path stays within the 0 to 3 that label()
            // distinguishes.
            if (!p_.empty() && p_[0] >= 0 && p_[0] <= 3) set_.path = int(std::lround(p_[0]));
            set_.line_above = p_.size() >= 2 && std::lround(p_[1]) == 1;
            return true;
        case code("SL"):
            params();
            set_.slant = p_.empty() ? 0 : p_[0];
            return true;
        case code("CP"):
            params();
            char_plot();
            return true;
        case code("UC"):
            params();
            user_char();
            return true;
        // Pen speed, force and acceleration, and what a plotter answers on its port: nothing
        // on the sheet.
        case code("PS"):
            params();
            plot_size();
            return true;
        case code("VS"):
        // Settings of the plot as a whole, of the paper and of the pens' use, and fills'
        // pen thickness: nothing of them shows in the strokes.
        case code("BP"):
        case code("PT"):
        case code("TR"):
        case code("MC"):
        case code("PP"):
        case code("QL"):
        case code("EC"):
        case code("VA"):
        case code("VN"):
        case code("FS"):
        case code("AS"):
        case code("IM"):
        case code("NR"):
        case code("OA"):
        case code("OC"):
        case code("OD"):
        case code("OE"):
        case code("OF"):
        case code("OH"):
        case code("OI"):
        case code("OO"):
        case code("OP"):
        case code("OS"):
        case code("OW"):
            // The parameters are read only to get past them.
            params();
            settle();
            return true;
        default:
            return false;
    }
}

// Counting first is only bookkeeping; params() and settle() then bring i_ to where the next
// mnemonic can be looked for.
void Interpreter::skip(const char (&m)[3]) {
    count_skipped(m);
    params();
    settle();
}

void Interpreter::count_skipped(const char (&m)[3]) {
    // One entry for each mnemonic, in the order they first turned up.
    auto it = std::find_if(skipped_.begin(), skipped_.end(),
                           [&](const SkippedInstruction& k) { return k.mnemonic == m; });
    if (it == skipped_.end())
        skipped_.push_back({m, 1});
    else
        ++it->count;
}

// If params() stopped at something like a quote, the rest up to the semicolon is passed over. A
// letter is left alone, since it may begin the next instruction: terminators are optional.
void Interpreter::settle() {
    if (!terminated_ && i_ < s_.size() && !std::isalpha(static_cast<unsigned char>(s_[i_])))
        to_terminator();
}

// A semicolon between quotes does not end the instruction; an unclosed quote runs to the end of
// the stream.
void Interpreter::to_terminator() {
    bool quoted = false;
    while (i_ < s_.size()) {
        char c = s_[i_++];
        if (c == '"') quoted = !quoted;
        if (c == ';' && !quoted) return;
    }
}

void Interpreter::comment() {
    while (i_ < s_.size() && separator(s_[i_])) ++i_;
    // A quoted comment ends at its closing quote, with or without a semicolon after it. An
    // unquoted one runs to the next semicolon.
    if (i_ < s_.size() && s_[i_] == '"') {
        std::size_t end = s_.find('"', i_ + 1);
        i_ = end == std::string_view::npos ? s_.size() : end + 1;
        while (i_ < s_.size() && separator(s_[i_])) ++i_;
        if (i_ < s_.size() && s_[i_] == ';') ++i_;
        return;
    }
    to_terminator();
}

void Interpreter::skip_escape() {
    i_ += 1;
    // Handles escapes such as ESC %0B: '%' is passed, then '0', and the capital B ends it. The
    // point is left out because it opens the device-control form below.
    if (i_ < s_.size() && s_[i_] != '.' && s_[i_] >= '!' && s_[i_] <= '/') {
        ++i_;
        if (i_ < s_.size() && s_[i_] >= '`' && s_[i_] <= '~') ++i_;
        // The limit of 64 keeps a damaged escape from eating the drawing.
        for (std::size_t n = 0; i_ < s_.size() && n < 64; ++n) {
            char c = s_[i_];
            if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '+' || c == '-' ||
                  (c >= '`' && c <= '~') || (c >= '@' && c <= '^')))
                break;  // not an escape after all: the rest is read as HPGL
            ++i_;
            if (c >= '@' && c <= '^') break;
        }
        return;
    }
    // ESC .I81;;17: passes the point, the letter and then, up to the colon, the numbers. A
    // two-character escape such as ESC E goes through the same two lines.
    if (i_ < s_.size() && s_[i_] == '.') ++i_;
    if (i_ < s_.size()) ++i_;
    std::size_t j = i_;
    while (j < s_.size() && j < i_ + 64 &&
           (std::isdigit(static_cast<unsigned char>(s_[j])) || s_[j] == ';'))
        ++j;
    // Without the colon the digits were not the escape's, and i_ stays in front of them.
    if (j < s_.size() && s_[j] == ':') i_ = j + 1;
}

// The semicolon is deliberately not among them, as params() has to see it to note the end of an
// instruction.
bool Interpreter::separator(char c) {
    return c == ' ' || c == ',' || c == '\t' || c == '\r' || c == '\n';
}

// Collects numbers until a semicolon, which it consumes, or until another character, which it
// leaves: in PD10,20PU the list is 10 and 20, and reading goes on at PU. terminated_ tells
// settle() which of the two it was.
void Interpreter::params() {
    p_.clear();
    terminated_ = false;
    for (;;) {
        while (i_ < s_.size() && separator(s_[i_])) ++i_;
        if (i_ >= s_.size()) return;
        char c = s_[i_];
        if (c == ';') {
            ++i_;
            terminated_ = true;
            return;
        }
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '+')
            return;
        double v;
        // A malformed number ends the list, but those read before it stay in p_.
        if (!number(v)) return;
        p_.push_back(v);
    }
}

// Finds the extent of a number first and converts it afterwards. 1.5.2 yields 1.5 and, at the next
// call, .2, because a second point ends the number.
bool Interpreter::number(double& v) {
    std::size_t j = i_;
    if (j < s_.size() && (s_[j] == '-' || s_[j] == '+')) ++j;
    std::size_t digits = 0;
    while (j < s_.size() && std::isdigit(static_cast<unsigned char>(s_[j]))) ++j, ++digits;
    if (j < s_.size() && s_[j] == '.') ++j;
    while (j < s_.size() && std::isdigit(static_cast<unsigned char>(s_[j]))) ++j, ++digits;
    if (digits == 0) {
        // Moving past it keeps the reader from meeting the same character again.
        i_ = j;  // a sign or point alone
        return false;
    }
    // An E belongs to the number only if digits follow, perhaps after a sign. 10EA therefore gives
    // 10 and leaves EA to be read as an instruction, while 1E3 gives 1000.
    if (j < s_.size() && (s_[j] == 'E' || s_[j] == 'e')) {
        std::size_t k = j + 1;
        if (k < s_.size() && (s_[k] == '-' || s_[k] == '+')) ++k;
        if (k < s_.size() && std::isdigit(static_cast<unsigned char>(s_[k]))) {
            j = k;
            while (j < s_.size() && std::isdigit(static_cast<unsigned char>(s_[j]))) ++j;
        }
    }
    const char* first = s_.data() + i_;
    // from_chars accepts a minus but no plus.
    if (*first == '+') ++first;
    i_ = j;
    auto [end, ec] = std::from_chars(first, s_.data() + j, v);
    if (ec == std::errc::result_out_of_range)
        v = *first == '-' ? -largest_number : largest_number;
    else if (ec != std::errc() || end != s_.data() + j)
        return false;
    // The callers can count on finite parameters within plus or minus largest_number.
    v = std::clamp(v, -largest_number, largest_number);
    return true;
}

// Takes one character as it stands, with the semicolon after it if there is one. A semicolon or
// the stream's end in its place gives the fallback, so a semicolon itself cannot be chosen.
void Interpreter::take_char(char& target, char otherwise) {
    if (i_ >= s_.size() || s_[i_] == ';') {
        target = otherwise;
        if (i_ < s_.size()) ++i_;
        return;
    }
    unsigned char c = static_cast<unsigned char>(s_[i_]);
    // A blank or control character gives the fallback too, but stays in the stream.
    if (c <= ' ') {
        target = otherwise;
        return;
    }
    target = char(c);
    ++i_;
    if (i_ < s_.size() && s_[i_] == ';') ++i_;
}

// Of the settings only P1 and P2 survive. The rotation, the pen's position and the number of pens
// are kept outside set_ and are not touched either.
void Interpreter::defaults() {
    Settings d;
    d.p1 = set_.p1;
    d.p2 = set_.p2;
    set_ = d;
    sink_.line_type({});
}

void Interpreter::scaling_points() {
    if (p_.empty()) {
        default_points();
    } else if (p_.size() < 4) {
        // A single number is ignored. Two or three move P1 and take P2 along: from (0, 0) and
        // (100, 50), IP10,20 gives (10, 20) and (110, 70).
        if (p_.size() < 2) return;
        // P2 keeps its distance from P1.
        Vec span{set_.p2.x - set_.p1.x, set_.p2.y - set_.p1.y};
        set_.p1 = {p_[0], p_[1]};
        set_.p2 = set_.p1 + span;
    } else {
        set_.p1 = {p_[0], p_[1]};
        set_.p2 = {p_[2], p_[3]};
    }
    // As a plotter does: P1 and P2 never coincide on an axis.
    if (set_.p2.x == set_.p1.x) set_.p2.x += 1;
    // Equal coordinates would give scale() a factor of 0, and user_point() divides by the factors.
    if (set_.p2.y == set_.p1.y) set_.p2.y += 1;
}

void Interpreter::user_scaling() {
    const int type = p_.size() >= 5 ? int(std::lround(p_[4])) : 0;
    if (p_.size() < 4 || type < 0 || type > 2) {
        // Too few numbers switch scaling off; an unknown type leaves it as it is.
        if (p_.size() < 4) set_.scaled = false;
        return;
    }
    // Refuses what would later divide by zero: an empty user range, or for type 2, where the
    // second and fourth numbers are factors, a factor of 0.
    if (type == 2 ? (p_[1] == 0 || p_[3] == 0) : (p_[0] == p_[1] || p_[2] == p_[3])) return;
    set_.scaled = true;
    set_.sc_type = type;
    set_.sx1 = p_[0], set_.sx2 = p_[1], set_.sy1 = p_[2], set_.sy2 = p_[3];
    // Unless given, the room left over by type 1 is halved, which centres the drawing.
    set_.sc_left = 50, set_.sc_bottom = 50;
    if (type == 1 && p_.size() >= 7)
        set_.sc_left = std::clamp(p_[5], 0.0, 100.0),
        set_.sc_bottom = std::clamp(p_[6], 0.0, 100.0);
}

Interpreter::Scale Interpreter::scale() const {
    if (!set_.scaled) return {0, 0, 1, 1};
    const double wx = set_.p2.x - set_.p1.x, wy = set_.p2.y - set_.p1.y;
    // For type 2 the factors are given outright, and P2 plays no part.
    if (set_.sc_type == 2) return {set_.p1.x, set_.p1.y, set_.sx2, set_.sy2};
    // A user range of 0 to 100 over 10000 plotter units gives a factor of 100.
    Scale k{set_.p1.x, set_.p1.y, wx / (set_.sx2 - set_.sx1), wy / (set_.sy2 - set_.sy1)};
    if (set_.sc_type == 1) {
        // One scale for both axes, the smaller; the axis with room to spare is placed in it.
        const double m = std::min(std::fabs(k.kx), std::fabs(k.ky));
        // With factors of 100 and 50 over a width of 10000, m is 50 and fx 0.5. At 50 percent the
        // origin moves 2500 to the right, and the drawing takes up the middle 5000.
        const double fx = m / std::fabs(k.kx), fy = m / std::fabs(k.ky);
        k.ox += set_.sc_left / 100 * wx * (1 - fx);
        k.oy += set_.sc_bottom / 100 * wy * (1 - fy);
        // Multiplying by the fractions, not setting both to m, keeps the sign of a mirrored axis.
        k.kx *= fx, k.ky *= fy;
    }
    return k;
}

PlotterPoint Interpreter::plotter_point(double ux, double uy) const {
    if (!set_.scaled) return {ux, uy};
    const Scale k = scale();
    return {k.ox + (ux - set_.sx1) * k.kx, k.oy + (uy - set_.sy1) * k.ky};
}

// The inverse of plotter_point(); the two have to be changed together.
Vec Interpreter::user_point(PlotterPoint q) const {
    if (!set_.scaled) return {q.x, q.y};
    const Scale k = scale();
    return {set_.sx1 + (q.x - k.ox) / k.kx, set_.sy1 + (q.y - k.oy) / k.ky};
}

// Also changes its argument: a finite point is clamped to the plotter's reach and accepted. Only
// an infinite or NaN coordinate is refused, so callers must use q after the call, not the values
// they made it from.
bool Interpreter::reachable(PlotterPoint& q) {
    if (!std::isfinite(q.x) || !std::isfinite(q.y)) return false;
    q.x = std::clamp(q.x, -plotter::reach, plotter::reach);
    q.y = std::clamp(q.y, -plotter::reach, plotter::reach);
    return true;
}

void Interpreter::lift() {
    // A pen put down and lifted at the same place without a stroke leaves a dot. In polygon mode
    // nothing is drawn directly, so there is none.
    if (touched_ && pos_ == touch_ && !polygon_mode_) segment(pos_, pos_);
    touched_ = false;
    down_ = false;
}

// Turns a point from rotated coordinates to those of the sheet; at 90 degrees the origin goes to
// (hard_w(), 0). The clamp comes last because the turn can bring a point beyond the reach again.
PlotterPoint Interpreter::to_sheet(PlotterPoint q) const {
    switch (rotation_) {
        case 1:
            q = {hard_w() - q.y, q.x};
            break;
        case 2:
            q = {hard_w() - q.x, hard_h() - q.y};
            break;
        case 3:
            q = {q.y, hard_h() - q.x};
            break;
        default:
            break;
    }
    q.x = std::clamp(q.x, -plotter::reach, plotter::reach);
    q.y = std::clamp(q.y, -plotter::reach, plotter::reach);
    return q;
}

// Undoes to_sheet() apart from its clamp: at 90 degrees (hard_w(), 0) comes back to the origin. A
// change to one needs its counterpart in the other.
PlotterPoint Interpreter::from_sheet(PlotterPoint q) const {
    switch (rotation_) {
        case 1:
            return {q.y, hard_w() - q.x};
        case 2:
            return {hard_w() - q.x, hard_h() - q.y};
        case 3:
            return {hard_h() - q.y, q.x};
        default:
            return q;
    }
}

// Begins the page that an eject has asked for, just before the first stroke on it. Strokes made
// with no pen selected neither begin a page nor count as drawing.
void Interpreter::mark() {
    if (pen_ <= 0) return;
    if (new_sheet_) sink_.new_page();
    new_sheet_ = false;
    drawn_ = true;
}

void Interpreter::segment(PlotterPoint a, PlotterPoint b) {
    if (!charge(1)) return;
    // Clipping comes before mark(), so that a stroke wholly outside the window begins no page, and
    // before to_sheet(), because the window is in unturned coordinates.
    if (set_.window && !clip_segment(a, b, *set_.window)) return;
    mark();
    sink_.segment(to_sheet(a), to_sheet(b));
}

void Interpreter::stroke(PlotterPoint a, PlotterPoint b) {
    touched_ = false;
    // Line type 0 marks only the ends of each stroke with dots.
    if (set_.ltype == 0) {
        segment(a, a);
        segment(b, b);
    } else {
        segment(a, b);
    }
}

void Interpreter::pen_to(PlotterPoint q) {
    if (polygon_mode_) {
        // In polygon mode the point becomes a corner, with the pen's state beside it, instead of a
        // stroke. The position still moves, so relative moves go on from there.
        corner(q, down_);
        touched_ = false;
    } else if (down_) {
        stroke(pos_, q);
    }
    pos_ = q;
}

void Interpreter::moves() {
    // An odd number at the end has no partner and is dropped.
    for (std::size_t k = 0; k + 1 < p_.size(); k += 2) {
        PlotterPoint q;
        if (set_.absolute) {
            q = plotter_point(p_[k], p_[k + 1]);
        } else {
            // Each pair counts from where the one before it ended, as pen_to() has moved pos_:
            // PR10,0,10,0 ends 20 user units to the right.
            q = {pos_.x + p_[k] * kx(), pos_.y + p_[k + 1] * ky()};
        }
        if (!reachable(q)) continue;
        pen_to(q);
        // A label's carriage return goes back to the point of the last move.
        cr_ = q;
        if (set_.symbol && !polygon_mode_) symbol_at(q);
    }
}

void Interpreter::input_window() {
    if (p_.size() < 4) {
        set_.window.reset();
        return;
    }
    // Opposite corners may come in either order. They are plotter units, whatever the user
    // scaling.
    set_.window = Box{std::min(p_[0], p_[2]), std::min(p_[1], p_[3]), std::max(p_[0], p_[2]),
                      std::max(p_[1], p_[3])};
}

void Interpreter::rotate() {
    const long degrees = p_.empty() ? 0 : std::lround(p_[0]);
    // Only 0, 90, 180 and 270 are accepted; other angles change nothing.
    if (degrees % 90 != 0 || degrees < 0 || degrees > 270) return;
    rotation_ = int(degrees / 90);
    // Needs the new rotation_. P1, P2 and the window were given in the old coordinates and would
    // lie elsewhere now.
    default_points();
    set_.window.reset();
}

void Interpreter::default_points() {
    const PlotterPoint d1 = plot_size_ ? PlotterPoint{0, 0} : plotter::default_p1;
    const PlotterPoint d2 =
        plot_size_ ? PlotterPoint{plot_size_->x, plot_size_->y} : plotter::default_p2;
    const PlotterPoint a = from_sheet(d1), b = from_sheet(d2);
    // Turning can swap the corners, so they are sorted again to keep P1 at the lower left.
    set_.p1 = {std::min(a.x, b.x), std::min(a.y, b.y)};
    set_.p2 = {std::max(a.x, b.x), std::max(a.y, b.y)};
}

void Interpreter::plot_size() {
    if (p_.empty()) {
        plot_size_.reset();
    } else {
        const double x = std::clamp(p_[0], 1.0, plotter::reach);
        // One number makes the plot square. The lower limit of 1 keeps P1 and P2 apart.
        const double y = p_.size() >= 2 ? std::clamp(p_[1], 1.0, plotter::reach) : x;
        plot_size_ = Vec{x, y};
    }
    default_points();
    set_.window.reset();
}

void Interpreter::relative_points() {
    if (p_.size() < 2) {
        default_points();
        return;
    }
    // A quarter turn swaps the sides that the percentages refer to.
    const double w = rotation_ % 2 ? hard_h() : hard_w(), h = rotation_ % 2 ? hard_w() : hard_h();
    // Taken before P1 changes, so that P2 can follow it when only two numbers are given.
    const Vec span{set_.p2.x - set_.p1.x, set_.p2.y - set_.p1.y};
    set_.p1 = {std::clamp(p_[0], 0.0, 100.0) / 100 * w, std::clamp(p_[1], 0.0, 100.0) / 100 * h};
    if (p_.size() >= 4)
        set_.p2 = {std::clamp(p_[2], 0.0, 100.0) / 100 * w,
                   std::clamp(p_[3], 0.0, 100.0) / 100 * h};
    else
        set_.p2 = set_.p1 + span;
    if (set_.p2.x == set_.p1.x) set_.p2.x += 1;
    if (set_.p2.y == set_.p1.y) set_.p2.y += 1;
}

// The font's y runs downward and the plotter's upward: the base line, 9, gives 0, and smaller
// values come out higher.
double Interpreter::glyph_y(const Cell& c, int y) {
    return c.h * (HersheyFont::base_line - y) / hershey_cap;
}

// The total only grows, so once the limit is passed every later call returns false and nothing
// more is drawn.
bool Interpreter::charge(double units) {
    work_ += units;
    if (work_ > plotter::most_work) beyond_ = true;
    return !beyond_;
}

}  // namespace kv::hpgl

namespace kv {

std::vector<SkippedInstruction> run_hpgl(std::string_view hpgl, const HersheyFont& font,
                                         PenSink& sink, bool* beyond) {
    // The interpreter lives for this one call; beyond may be null if the caller does not ask.
    return hpgl::Interpreter(hpgl, font, sink).run(beyond);
}

}  // namespace kv
