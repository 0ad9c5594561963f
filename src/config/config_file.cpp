// The configuration file as text: written from the program's state, and read into a copy of it
// that replaces the program's state only when the whole file has been read and checked.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <optional>
#include <tuple>

#include "config/config.h"
#include "config/layout.h"
#include "config/line_forms.h"
#include "core/symbols.h"
#include "data/data_file.h"
#include "ui/numtext.h"

namespace kv {

namespace {

using config::any_high;
using config::any_low;

// A fault in the first lines: the file is no configuration file at all.
constexpr int first_lines = 3;

class Writer {
  public:
    std::string out;

    void flag(const bool& v) { line(v ? "-1" : "0"); }
    void whole(const std::int16_t& v, int = any_low, int = any_high) { line(config::w_text(v)); }
    void real(const float& v) { line(config::w_text(v)); }
    void real(const double& v) { line(config::w_text(v)); }
    void cut(const float& v) { line(config::t_text(v)); }
    void text(const std::string& v) { line(config::q_text(v)); }
    void points(const float& x, const float& y) { line(config::d_text(x, y)); }
    // Scratch is computed again before it is used; a value no data line may hold goes as 0, so
    // that the file is taken back.
    void scratch(const float& x, const float& y) {
        line(config::d_text(std::isfinite(x) ? x : 0, std::isfinite(y) ? y : 0));
    }
    void last_readcount(const std::int16_t& readcount, std::int16_t setcount, int) {
        line(config::w_text(std::max(readcount, setcount)));
    }
    void last_setcount(const std::int16_t&, std::int16_t) {}
    void check(bool) {}
    void require(bool, int) {}
    void comments(const Store& st) {
        for (int i = 1; i <= st.ncomments && i <= maxcomments; ++i)
            line(config::q_text(st.comment[std::size_t(i)]));
    }

  private:
    void line(std::string_view s) {
        out += s;
        out += "\r\n";
    }
};

struct Fault {
    int line;
    bool ended;  // the file ended before this line
};

bool is_blank(std::string_view s) {
    return s.find_first_not_of(" \t") == std::string_view::npos;
}

class Reader {
  public:
    explicit Reader(std::string_view text) : lines_(text) {}

    void flag(bool& v) { v = number() != 0; }
    void whole(std::int16_t& v, int lo = any_low, int hi = any_high) {
        double d = number();
        if (d != std::floor(d) || d < lo || d > hi) fault();
        v = std::int16_t(d);
    }
    void real(float& v) {
        double d = number();
        if (std::isfinite(d) && std::fabs(d) > FLT_MAX) fault();
        v = float(d);
    }
    void real(double& v) { v = number(); }
    void cut(float& v) { v = take(config::read_t(next())); }
    void text(std::string& v) { v = take(config::read_q(next())); }
    void points(float& x, float& y) { std::tie(x, y) = take(config::read_d(next())); }
    void scratch(float& x, float& y) { points(x, y); }
    void last_readcount(std::int16_t& v, std::int16_t, int room) { whole(v, 0, room); }
    // A file written after the last set was interpolated holds only as many of its points as
    // were read: the set keeps those, and the cut is told once the plot is drawn.
    void last_setcount(std::int16_t& setcount, std::int16_t readcount) {
        if (setcount <= readcount) return;
        cut_from = setcount;
        setcount = readcount;
    }
    int cut_from = 0;  // the last set's count before the cut, 0 when none
    void check(bool ok) const {
        if (!ok) fault();
    }
    void require(bool ok, int line) {
        if (!ok) throw Fault{line, false};
    }
    // Every further line is a comment; blank lines that end the file are no comments.
    void comments(Store& st) {
        int n = 0;
        while (!lines_.eof()) {
            std::string_view line = next();
            if (is_blank(line) && only_blanks_follow()) break;
            std::string text = take(config::read_q(line));
            if (n >= maxkeptcomments) fault();
            st.comment[std::size_t(++n)] = std::move(text);
        }
        for (std::size_t i = std::size_t(n) + 1; i < st.comment.size(); ++i) st.comment[i].clear();
        st.ncomments = std::int16_t(n);
    }

  private:
    [[noreturn]] void fault() const { throw Fault{line_, false}; }

    template <class T>
    T take(std::optional<T> v) const {
        if (!v) fault();
        return std::move(*v);
    }

    std::string_view next() {
        if (lines_.eof()) throw Fault{line_ + 1, true};
        ++line_;
        return lines_.next();
    }

    double number() { return take(config::read_w(next())); }

    bool only_blanks_follow() const {
        LineCursor ahead = lines_;
        while (!ahead.eof())
            if (!is_blank(ahead.next())) return false;
        return true;
    }

    LineCursor lines_;
    int line_ = 0;
};

std::string refusal(const Fault& f) {
    if (f.line <= first_lines) return "Not a configuration file";
    if (f.ended) return "Configuration file ends early, line " + int_text(f.line) + " missing";
    return "Damaged configuration file, line " + int_text(f.line);
}

// Copies of the state a file holds, taken from the reset program, so that every value the file
// does not hold keeps its start value.
struct Staged {
    Staged() = default;  // the state of no program: for a file that is only checked
    explicit Staged(const Program& p)
        : version(p.app.version),
          st(p.store),
          ax(p.axes),
          pl(p.plot),
          cs(p.cursor),
          fs(p.fit),
          th(p.theory),
          hc(p.hardcopy) {}

    config::Fields fields() { return {version, st, ax, pl, cs, fs, th, hc}; }

    std::int16_t version = 0;
    Store st;
    AxisState ax;
    PlotState pl;
    CursorState cs;
    FitState fs;
    TheoryState th;
    HardcopyState hc;
};

// The last set cut to the points the file held: its breaks and extents are those of the points
// it keeps, and a set read next goes right behind them.
void keep_held_points(Staged& staged, int cut_from, std::string* note) {
    Store& st = staged.st;
    CursorState& cs = staged.cs;
    const std::size_t n = std::size_t(st.nsets);
    const int kept = st.setcount[n];
    int breaks = 0;
    for (int k = 1; k <= cs.nbreaks[n]; ++k)
        if (cs.breaks[std::size_t(k)][n] < kept)
            cs.breaks[std::size_t(++breaks)][n] = cs.breaks[std::size_t(k)][n];
    cs.nbreaks[n] = std::int16_t(breaks);
    cs.breaks[std::size_t(breaks + 1)][n] = std::int16_t(kept);
    if (st.allresident && !st.unplotted) {
        st.setstart[n + 1] = std::int16_t(st.setstart[n] + kept);
        const std::size_t from = std::size_t(st.setstart[n]);
        if (kept > 0) {
            st.setxmin[n] = st.setxmax[n] = st.xstore[from];
            st.setymin[n] = st.setymax[n] = st.ystore[from];
        }
        for (std::size_t q = from; q < from + std::size_t(kept); ++q) {
            st.setxmin[n] = std::min(st.setxmin[n], st.xstore[q]);
            st.setxmax[n] = std::max(st.setxmax[n], st.xstore[q]);
            st.setymin[n] = std::min(st.setymin[n], st.ystore[q]);
            st.setymax[n] = std::max(st.setymax[n], st.ystore[q]);
        }
    }
    if (note)
        *note = "The configuration did not hold " + int_text(cut_from - kept) + " of the " +
                int_text(cut_from) + " points of " + st.setname[n];
}

}  // namespace

std::string config_text(Program& p) {
    Writer w;
    config::walk(w,
                 {p.app.version, p.store, p.axes, p.plot, p.cursor, p.fit, p.theory, p.hardcopy});
    return w.out;
}

std::string config_refusal(std::string_view text) {
    // Every check looks at values the file holds, so no program's state is needed to make them.
    auto staged = std::make_unique<Staged>();
    Reader r(text);
    try {
        config::walk(r, staged->fields());
    } catch (const Fault& f) {
        return refusal(f);
    }
    return "";
}

std::string restore_config_text(Program& p, std::string_view text, std::string* note) {
    auto staged = std::make_unique<Staged>(p);
    Reader r(text);
    try {
        config::walk(r, staged->fields());
    } catch (const Fault& f) {
        return refusal(f);
    }
    if (r.cut_from > 0) keep_held_points(*staged, r.cut_from, note);
    // A shape flag left on for a symbol that names no shape (an "*" given after a "T") says
    // nothing: the plotter can only draw such a symbol as a character.
    Store& st = staged->st;
    for (std::size_t i = 1; i <= std::size_t(st.nsets); ++i)
        if (!plotter_draws_shape(st.symbol[i])) st.shapesym[i] = false;
    // The version read is that of the program that wrote the file; this one keeps its own.
    p.store = std::move(staged->st);
    p.axes = staged->ax;
    p.plot = staged->pl;
    p.cursor = staged->cs;
    p.fit = staged->fs;
    p.theory = staged->th;
    p.hardcopy = std::move(staged->hc);
    return "";
}

}  // namespace kv
