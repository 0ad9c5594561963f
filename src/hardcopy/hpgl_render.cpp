// The pen strokes of the HPGL interpreter on a PDF or SVG page in points, written here, or on a
// cairo image for a PNG; white paper, round pen tips, one colour per pen.
#include "hardcopy/hpgl_render.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <map>
#include <memory>
#include <new>
#include <stdexcept>
#include <system_error>
#include <thread>

#include <zlib.h>

#include "hardcopy/cairo_lib.h"
#include "hardcopy/hpgl_shapes.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/png_file.h"

namespace kv {

namespace {

constexpr double mm_per_inch = 25.4, points_per_inch = 72;

// A PDF page's drawing compressed (deflate, quickest level): a third of the size for a few ms.
constexpr bool pdf_compressed = true;

bool ends_with_nocase(std::string_view name, std::string_view end) {
    if (name.size() < end.size()) return false;
    for (std::size_t i = 0; i < end.size(); ++i) {
        char c = name[name.size() - end.size() + i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != end[i]) return false;
    }
    return true;
}

// What the strokes are drawn on, in plotter units, y upward, as cairo draws: a cairo surface,
// or an SVG or PDF page written here. A path is built, then stroked or filled with the settings
// of that moment.
class Page {
  public:
    virtual ~Page() = default;
    virtual void colour(unsigned rgb) = 0;  // 0xRRGGBB
    virtual void line_width(double units) = 0;
    virtual void line_cap(cairo_line_cap_t cap) = 0;
    virtual void line_join(cairo_line_join_t join) = 0;
    virtual void miter_limit(double limit) = 0;
    // none: a solid line; the pattern begins `offset` into itself at each line's start
    virtual void dash(const std::vector<double>& pattern, double offset) = 0;
    virtual void move_to(double x, double y) = 0;
    virtual void line_to(double x, double y) = 0;
    virtual void close_path() = 0;
    virtual void stroke() = 0;
    virtual void fill(bool even_odd) = 0;
    virtual void next_page() = 0;  // a new sheet of white paper
};

class CairoPage : public Page {
  public:
    CairoPage(const CairoLib& c, cairo_t* cr) : c_(c), cr_(cr) {}
    void colour(unsigned rgb) override {
        c_.set_source_rgb(cr_, (rgb >> 16) / 255.0, ((rgb >> 8) & 255) / 255.0,
                          (rgb & 255) / 255.0);
    }
    void line_width(double units) override { c_.set_line_width(cr_, units); }
    void line_cap(cairo_line_cap_t cap) override { c_.set_line_cap(cr_, cap); }
    void line_join(cairo_line_join_t join) override { c_.set_line_join(cr_, join); }
    void miter_limit(double limit) override { c_.set_miter_limit(cr_, limit); }
    void dash(const std::vector<double>& pattern, double offset) override {
        c_.set_dash(cr_, pattern.empty() ? nullptr : pattern.data(), int(pattern.size()), offset);
    }
    void move_to(double x, double y) override { c_.move_to(cr_, x, y); }
    void line_to(double x, double y) override { c_.line_to(cr_, x, y); }
    void close_path() override { c_.close_path(cr_); }
    void stroke() override { c_.stroke(cr_); }
    void fill(bool even_odd) override {
        c_.set_fill_rule(cr_, even_odd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        c_.fill(cr_);
    }
    void next_page() override {  // an image holds one sheet: the next one covers it
        c_.set_source_rgb(cr_, 1, 1, 1);
        c_.paint(cr_);
    }

  private:
    const CairoLib& c_;
    cairo_t* cr_;
};

// The page's drawing kept, to be drawn again: a PNG is drawn in bands side by side. A drawing
// of more than `most` steps is not kept (complete() is false): it is drawn once, directly.
class RecordedPage : public Page {
  public:
    explicit RecordedPage(std::size_t most) : most_(most) {}
    bool complete() const { return complete_; }

    void colour(unsigned rgb) override { add(Op::colour, rgb); }
    void line_width(double units) override { add(Op::line_width, units); }
    void line_cap(cairo_line_cap_t cap) override { add(Op::line_cap, cap); }
    void line_join(cairo_line_join_t join) override { add(Op::line_join, join); }
    void miter_limit(double limit) override { add(Op::miter_limit, limit); }
    void dash(const std::vector<double>& pattern, double offset) override {
        add(Op::dash, double(dashes_.size()), offset);
        if (complete_) dashes_.push_back(pattern);
    }
    void move_to(double x, double y) override { add(Op::move_to, x, y); }
    void line_to(double x, double y) override { add(Op::line_to, x, y); }
    void close_path() override { add(Op::close_path); }
    void stroke() override { add(Op::stroke); }
    void fill(bool even_odd) override { add(Op::fill, even_odd); }
    void next_page() override { add(Op::next_page); }

    // f(x, y) for every point a path goes to.
    template <class F>
    void each_point(F f) const {
        for (const Step& s : steps_)
            if (s.op == Op::move_to || s.op == Op::line_to) f(s.a, s.b);
    }

    void replay(Page& p) const {
        for (const Step& s : steps_) {
            switch (s.op) {
                case Op::colour: p.colour(unsigned(s.a)); break;
                case Op::line_width: p.line_width(s.a); break;
                case Op::line_cap: p.line_cap(cairo_line_cap_t(s.a)); break;
                case Op::line_join: p.line_join(cairo_line_join_t(s.a)); break;
                case Op::miter_limit: p.miter_limit(s.a); break;
                case Op::dash: p.dash(dashes_[std::size_t(s.a)], s.b); break;
                case Op::move_to: p.move_to(s.a, s.b); break;
                case Op::line_to: p.line_to(s.a, s.b); break;
                case Op::close_path: p.close_path(); break;
                case Op::stroke: p.stroke(); break;
                case Op::fill: p.fill(s.a != 0); break;
                case Op::next_page: p.next_page(); break;
            }
        }
    }

  private:
    enum class Op : unsigned char {
        colour, line_width, line_cap, line_join, miter_limit, dash, move_to, line_to,
        close_path, stroke, fill, next_page
    };
    struct Step {
        Op op;
        double a, b;
    };
    void add(Op op, double a = 0, double b = 0) {
        if (!complete_) return;
        try {
            if (steps_.size() < most_) return steps_.push_back({op, a, b});
        } catch (const std::bad_alloc&) {
        }
        complete_ = false;
        steps_ = {};
        dashes_ = {};
    }

    const std::size_t most_;
    bool complete_ = true;
    std::vector<Step> steps_;
    std::vector<std::vector<double>> dashes_;
};

// An SVG or PDF page written directly, its numbers by std::to_chars: cairo's writers print
// every coordinate printf-style, after a round trip through its fixed point, and took longer
// than all the rest of a hard copy. The path is kept until it is stroked or filled, and the
// settings are written with it.
class WrittenPage : public Page {
  public:
    enum class Kind { svg, pdf };
    // The page `width` by `height` points; plotter unit (x, y) at (ox + k x, oy + k y) from its
    // lower left corner.
    WrittenPage(Kind kind, double width, double height, double k, double ox, double oy)
        : kind_(kind), width_(width), height_(height), k_(k), ox_(ox), oy_(oy) {
        start_page();
    }

    void colour(unsigned rgb) override { rgb_ = rgb; }
    void line_width(double units) override { width_units_ = units; }
    void line_cap(cairo_line_cap_t cap) override { cap_ = cap; }
    void line_join(cairo_line_join_t join) override { join_ = join; }
    void miter_limit(double limit) override { miter_ = limit; }
    void dash(const std::vector<double>& pattern, double offset) override {
        dash_ = pattern;
        dash_offset_ = pattern.empty() ? 0 : offset;
    }
    void move_to(double x, double y) override {
        point(x, y, kind_ == Kind::svg ? "M " : nullptr, " m\n");
    }
    void line_to(double x, double y) override {
        point(x, y, kind_ == Kind::svg ? "L " : nullptr, " l\n");
        open_ = true;
    }
    void close_path() override { path_ += kind_ == Kind::svg ? "Z " : "h\n"; }
    void stroke() override {
        if (!open_) return path_.clear();
        if (kind_ == Kind::svg) {
            body_ += "<path style=\"fill:none;stroke-width:";
            number(body_, width_units_);
            body_ += ";stroke-linecap:";
            body_ += cap_ == CAIRO_LINE_CAP_BUTT ? "butt" : cap_ == CAIRO_LINE_CAP_SQUARE ? "square" : "round";
            body_ += ";stroke-linejoin:";
            body_ += join_ == CAIRO_LINE_JOIN_MITER ? "miter" : join_ == CAIRO_LINE_JOIN_BEVEL ? "bevel" : "round";
            body_ += ";stroke:";
            svg_colour(rgb_);
            body_ += ";stroke-miterlimit:";
            number(body_, miter_);
            if (!dash_.empty()) {
                body_ += ";stroke-dasharray:";
                for (std::size_t i = 0; i < dash_.size(); ++i) {
                    if (i) body_ += ',';
                    number(body_, dash_[i]);
                }
                if (dash_offset_ != 0) {
                    body_ += ";stroke-dashoffset:";
                    number(body_, dash_offset_);
                }
            }
            svg_path();
        } else {
            pdf_state(true);
            body_ += path_;
            body_ += "S\n";
        }
        path_.clear();
        open_ = false;
    }
    void fill(bool even_odd) override {
        if (path_.empty()) return;
        if (kind_ == Kind::svg) {
            body_ += "<path style=\"stroke:none;fill-rule:";
            body_ += even_odd ? "evenodd" : "nonzero";
            body_ += ";fill:";
            svg_colour(rgb_);
            svg_path();
        } else {
            pdf_state(false);
            body_ += path_;
            body_ += even_odd ? "f*\n" : "f\n";
        }
        path_.clear();
        open_ = false;
    }
    void next_page() override {
        path_.clear();
        open_ = false;
        pages_.push_back(std::move(body_));
        start_page();
    }

    // The file.
    std::string finish(bool compress) {
        pages_.push_back(std::move(body_));
        return kind_ == Kind::svg ? svg_file() : pdf_file(compress);
    }

  private:
    // The shortest text that reads back as v, without an exponent (PDF has none), nor "-0".
    static void number(std::string& out, double v) {
        char buf[400];
        const auto r = std::to_chars(buf, buf + sizeof buf, v == 0 || !std::isfinite(v) ? 0.0 : v,
                                     std::chars_format::fixed);
        out.append(buf, r.ec == std::errc() ? r.ptr : buf);
    }
    // The page's sizes as cairo writes them: six decimals.
    static std::string fixed6(double v) {
        char buf[48];
        const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
        return std::string(buf, r.ptr);
    }
    static void numbers(std::string& out, std::initializer_list<double> vs, char sep) {
        for (const double* v = vs.begin(); v != vs.end(); ++v) {
            if (v != vs.begin()) out += sep;
            number(out, *v);
        }
    }
    void point(double x, double y, const char* svg_op, const char* pdf_op) {
        if (svg_op) path_ += svg_op;
        numbers(path_, {x, y}, ' ');
        path_ += svg_op ? " " : pdf_op;
    }
    void svg_colour(unsigned rgb) {
        static constexpr char hex[] = "0123456789abcdef";
        body_ += '#';
        for (int shift = 20; shift >= 0; shift -= 4) body_ += hex[(rgb >> shift) & 15];
    }
    void svg_path() {
        body_ += "\" d=\"";
        if (!path_.empty() && path_.back() == ' ') path_.pop_back();
        body_ += path_;
        body_ += "\"/>\n";
    }
    // The settings a stroke or a fill needs, where they changed since the last one.
    void pdf_state(bool stroking) {
        auto set_colour = [&](const char* op) {
            numbers(body_, {(rgb_ >> 16) / 255.0, ((rgb_ >> 8) & 255) / 255.0, (rgb_ & 255) / 255.0},
                    ' ');
            body_ += op;
        };
        if (!stroking) {
            if (!fill_rgb_ || *fill_rgb_ != rgb_) set_colour("rg\n");
            fill_rgb_ = rgb_;
            return;
        }
        if (!stroke_rgb_ || *stroke_rgb_ != rgb_) set_colour("RG\n");
        stroke_rgb_ = rgb_;
        if (!pdf_width_ || *pdf_width_ != width_units_) {
            number(body_, width_units_);
            body_ += " w\n";
        }
        pdf_width_ = width_units_;
        if (!pdf_cap_ || *pdf_cap_ != cap_)
            body_ += cap_ == CAIRO_LINE_CAP_BUTT ? "0 J\n" : cap_ == CAIRO_LINE_CAP_SQUARE ? "2 J\n" : "1 J\n";
        pdf_cap_ = cap_;
        if (!pdf_join_ || *pdf_join_ != join_)
            body_ += join_ == CAIRO_LINE_JOIN_MITER ? "0 j\n" : join_ == CAIRO_LINE_JOIN_BEVEL ? "2 j\n" : "1 j\n";
        pdf_join_ = join_;
        if (!pdf_miter_ || *pdf_miter_ != miter_) {
            number(body_, miter_);
            body_ += " M\n";
        }
        pdf_miter_ = miter_;
        if (!pdf_dash_ || *pdf_dash_ != dash_ || pdf_dash_offset_ != dash_offset_) {
            body_ += '[';
            for (std::size_t i = 0; i < dash_.size(); ++i) {
                if (i) body_ += ' ';
                number(body_, dash_[i]);
            }
            body_ += "] ";
            number(body_, dash_offset_);
            body_ += " d\n";
        }
        pdf_dash_ = dash_;
        pdf_dash_offset_ = dash_offset_;
    }
    void start_page() {
        body_.clear();
        stroke_rgb_.reset(), fill_rgb_.reset(), pdf_width_.reset(), pdf_miter_.reset();
        pdf_cap_.reset(), pdf_join_.reset(), pdf_dash_.reset();
        if (kind_ == Kind::pdf) {
            // White paper, then plotter units.
            body_ += "1 1 1 rg\n0 0 " + fixed6(width_) + ' ' + fixed6(height_) + " re\nf\n";
            numbers(body_, {k_, 0, 0, k_, ox_, oy_}, ' ');
            body_ += " cm\n";
        }
    }
    std::string svg_file() {
        const std::string w = fixed6(width_), h = fixed6(height_);
        std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w +
                          "pt\" height=\"" + h + "pt\" viewBox=\"0 0 " + w + ' ' + h +
                          "\" version=\"1.1\">\n<rect x=\"0\" y=\"0\" width=\"" + w +
                          "\" height=\"" + h +
                          "\" style=\"fill:#ffffff;stroke:none;\"/>\n<g transform=\"matrix(";
        numbers(out, {k_, 0, 0, -k_, ox_, height_ - oy_}, ',');
        out += ")\">\n";
        out += pages_.front();  // one sheet
        out += "</g>\n</svg>\n";
        return out;
    }
    std::string pdf_file(bool compress) {
        std::string out = "%PDF-1.5\n%\xb5\xed\xae\xfb\n";
        std::vector<std::size_t> offsets;
        auto object = [&](const std::string& body) {
            offsets.push_back(out.size());
            out += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
        };
        const std::size_t n = pages_.size();
        // 1 the catalogue, 2 the page tree, 3 the document's information, then for each page
        // its page object and its contents.
        object("<< /Type /Catalog /Pages 2 0 R >>");
        std::string kids;
        for (std::size_t i = 0; i < n; ++i) kids += std::to_string(4 + 2 * i) + " 0 R ";
        object("<< /Type /Pages /Kids [ " + kids + "] /Count " + std::to_string(n) + " >>");
        object("<< /Creator (Kurvanta) /Producer (Kurvanta) >>");
        const std::string box = "[ 0 0 " + fixed6(width_) + ' ' + fixed6(height_) + " ]";
        for (std::size_t i = 0; i < n; ++i) {
            object("<< /Type /Page /Parent 2 0 R /MediaBox " + box + " /Contents " +
                   std::to_string(5 + 2 * i) + " 0 R /Resources << >> >>");
            std::string data = std::move(pages_[i]);
            std::string filter;
            if (compress) {
                uLongf size = compressBound(uLong(data.size()));
                std::string packed(size, '\0');
                if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                              reinterpret_cast<const Bytef*>(data.data()), uLong(data.size()),
                              1) == Z_OK) {
                    packed.resize(size);
                    data = std::move(packed);
                    filter = " /Filter /FlateDecode";
                }
            }
            object("<< /Length " + std::to_string(data.size()) + filter + " >>\nstream\n" + data +
                   "\nendstream");
        }
        const std::size_t xref = out.size();
        out += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
        for (std::size_t off : offsets) {
            char line[24];
            std::snprintf(line, sizeof line, "%010zu 00000 n \n", off);
            out += line;
        }
        out += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) +
               " /Root 1 0 R /Info 3 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
        return out;
    }

    const Kind kind_;
    const double width_, height_, k_, ox_, oy_;
    unsigned rgb_ = 0;
    double width_units_ = 2;  // cairo's
    cairo_line_cap_t cap_ = CAIRO_LINE_CAP_BUTT;
    cairo_line_join_t join_ = CAIRO_LINE_JOIN_MITER;
    double miter_ = 10;
    std::vector<double> dash_;
    double dash_offset_ = 0;
    std::string path_;  // the path being built
    bool open_ = false;  // it has a line in it (a stroke of moves alone draws nothing)
    std::string body_;   // the page's drawing so far
    std::vector<std::string> pages_;
    // What the PDF page's graphics state holds, once written.
    std::optional<unsigned> stroke_rgb_, fill_rgb_;
    std::optional<double> pdf_width_, pdf_miter_;
    std::optional<cairo_line_cap_t> pdf_cap_;
    std::optional<cairo_line_join_t> pdf_join_;
    std::optional<std::vector<double>> pdf_dash_;
    double pdf_dash_offset_ = 0;
};

// The part of a stroke on the sheet (and a little beyond, for the pen's width): the rest
// cannot show, and a stroke far across it, dashed, would cost cairo a dash for every few
// millimetres of it. False when nothing of it is there.
bool on_sheet(PlotterPoint& a, PlotterPoint& b) {
    constexpr double margin = 1000;
    const double x0 = -sheet::origin.x - margin, y0 = -sheet::origin.y - margin;
    return clip_segment(a, b,
                        {x0, y0, x0 + sheet::width_mm * plotter::units_per_mm + 2 * margin,
                         y0 + sheet::height_mm * plotter::units_per_mm + 2 * margin});
}

// Cairo refuses a dash pattern of no length, and one finer than this draws as a line anyway but
// costs a dash for every few hundredths of a millimetre: such a pattern is drawn solid.
constexpr double finest_pattern = 4;

double pattern_length(const std::vector<double>& dashes) {
    double total = 0;
    for (double d : dashes) total += d;
    return std::isfinite(total) && total >= finest_pattern ? total : 0;
}

// What a stream draws on the sheet, counted before any of it is drawn: the strokes (each dash
// one), their length, the filled areas' corners and size, and the pages.
class MeasuringSink : public PenSink {
  public:
    void select_pen(int pen) override { pen_ = pen; }
    void line_type(const std::vector<double>& dashes) override {
        const double total = pattern_length(dashes);
        dashes_per_unit_ = total > 0 ? double(dashes.size() / 2) / total : 0;
    }
    void segment(PlotterPoint a, PlotterPoint b) override {
        if (pen_ <= 0 || !on_sheet(a, b)) return;
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        strokes += 1 + length * dashes_per_unit_;
        ink += length;
    }
    void fill(const std::vector<Outline>& outlines, bool, double) override {
        if (pen_ <= 0) return;
        double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        for (const Outline& o : outlines) {
            strokes += double(o.size());
            for (PlotterPoint p : o)
                x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x),
                y1 = std::max(y1, p.y);
        }
        // Its share of the sheet costs as much as lines of a pen's width over it.
        const double w = sheet::width_mm * plotter::units_per_mm,
                     h = sheet::height_mm * plotter::units_per_mm;
        x0 = std::max(x0, -sheet::origin.x), y0 = std::max(y0, -sheet::origin.y);
        x1 = std::min(x1, w - sheet::origin.x), y1 = std::min(y1, h - sheet::origin.y);
        if (x1 > x0 && y1 > y0)
            ink += (x1 - x0) * (y1 - y0) / (sheet::pen_mm * plotter::units_per_mm);
    }
    void new_page() override { ++pages; }

    double strokes = 0, ink = 0;
    int pages = 1;

  private:
    int pen_ = 1;
    double dashes_per_unit_ = 0;
};

// The strokes of one pen collect into one path, stroked when the pen or the line type changes
// and after every thousand segments (cairo's time and memory for one path grow faster than its
// length): a plot of thousands of points is a handful of strokes.
class PageSink : public PenSink {
  public:
    // A PDF takes every page of the stream; a picture of one sheet only the first.
    PageSink(Page& page, bool pages) : c_(page), pages_(pages) {}

    void select_pen(int pen) override {
        if (pen == pen_) return;
        flush();
        pen_ = pen;
        colour();
    }

    void new_page() override {
        flush();
        ++sheets_;
        if (!pages_) return;
        c_.next_page();
        colour();
    }

    int sheets() const { return sheets_; }

    void pen_width(double mm) override {
        if (mm == width_) return;
        flush();
        width_ = mm;
        // The finest line: a hair, a tenth of a millimetre.
        c_.line_width((mm < 0 ? sheet::pen_mm : std::max(mm, 0.1)) * plotter::units_per_mm);
    }

    void pen_colour(int pen, std::optional<unsigned> rgb) override {
        flush();
        if (pen < 0)
            colours_.clear();
        else if (rgb)
            colours_[pen] = *rgb;
        else
            colours_.erase(pen);
        colour();
    }

    void line_ends(std::optional<LineEnd> end, std::optional<LineJoin> join, double miter) override {
        if (end == end_ && join == join_ && miter == miter_) return;
        flush();
        end_ = end, join_ = join, miter_ = miter;
        cairo_line_cap_t cap = CAIRO_LINE_CAP_ROUND;
        if (end == LineEnd::butt) cap = CAIRO_LINE_CAP_BUTT;
        if (end == LineEnd::square || end == LineEnd::triangular) cap = CAIRO_LINE_CAP_SQUARE;
        c_.line_cap(cap);
        cairo_line_join_t j = CAIRO_LINE_JOIN_ROUND;
        if (join == LineJoin::mitered || join == LineJoin::mitered_beveled)
            j = CAIRO_LINE_JOIN_MITER;
        if (join == LineJoin::beveled || join == LineJoin::triangular || join == LineJoin::none)
            j = CAIRO_LINE_JOIN_BEVEL;
        c_.line_join(j);
        c_.miter_limit(miter);
    }

    void fill(const std::vector<Outline>& outlines, bool even_odd, double shade) override {
        if (pen_ <= 0 || (sheets_ > 1 && !pages_)) return;
        flush();
        for (const Outline& o : outlines) {
            if (o.empty()) continue;
            c_.move_to(o[0].x, o[0].y);
            for (std::size_t k = 1; k < o.size(); ++k) c_.line_to(o[k].x, o[k].y);
            c_.close_path();
        }
        if (shade < 1) colour(shade);
        c_.fill(even_odd);
        if (shade < 1) colour();
    }

    void line_type(const std::vector<double>& dashes) override {
        flush();
        // Cairo draws no cap on a dash of no length: a dot is given a plotter step of length,
        // taken from the gap after it.
        dashes_ = dashes;
        for (std::size_t i = 0; i + 1 < dashes_.size(); i += 2)
            if (dashes_[i] == 0 && dashes_[i + 1] >= 1) dashes_[i] = 1, dashes_[i + 1] -= 1;
        pattern_ = pattern_length(dashes);
        if (pattern_ == 0) dashes_.clear();
        dash_at(0);
    }

    // The pen moves in the plotter's steps: points on the step it stands on add nothing (a
    // sweep of 16300 points across the sheet has many), and a picture of them is smaller.
    void segment(PlotterPoint from, PlotterPoint to) override {
        if (pen_ <= 0 || (sheets_ > 1 && !pages_)) return;
        if (!on_sheet(from, to)) return;
        from = {std::round(from.x), std::round(from.y)};
        to = {std::round(to.x), std::round(to.y)};
        if (open_ && from == last_) {
            if (to == last_) return;
        } else {
            // A new line begins its pattern afresh.
            if (offset_ != 0) flush();
            c_.move_to(from.x, from.y);
            run_ = 0;
        }
        c_.line_to(to.x, to.y);
        last_ = to;
        open_ = true;
        // A dashed line is as many pieces as it has dashes: a path of long dashed segments
        // (a label drawn larger than the sheet) would be millions of dashes in one stroke.
        pieces_ += 1;
        if (pattern_ > 0) {
            const double length = std::hypot(to.x - from.x, to.y - from.y);
            pieces_ += std::min(double(piece), length / pattern_ * double(dashes_.size() / 2));
            run_ = std::fmod(run_ + length, pattern_);
        }
        if (pieces_ >= piece) {
            // The line goes on in the next path where the pattern stands.
            flush();
            dash_at(run_);
            c_.move_to(last_.x, last_.y);
            open_ = true;
        }
    }

    void flush() {
        if (open_) c_.stroke();
        open_ = false;
        pieces_ = 0;
        if (offset_ != 0) dash_at(0);
    }

  private:
    static constexpr int piece = 1000;

    // The dash pattern from this far into it.
    void dash_at(double offset) {
        offset_ = dashes_.empty() ? 0 : offset;
        c_.dash(dashes_, offset_);
    }

    void colour(double shade = 1) {
        if (pen_ <= 0) return;
        auto own = colours_.find(pen_);
        unsigned rgb = own != colours_.end() ? own->second : kv::pen_colour(pen_);
        if (shade < 1) {
            // That share of the pen's colour on white paper.
            unsigned mixed = 0;
            for (int shift = 16; shift >= 0; shift -= 8) {
                const double v = 255 - shade * (255 - double((rgb >> shift) & 255));
                mixed |= unsigned(std::lround(v)) << shift;
            }
            rgb = mixed;
        }
        c_.colour(rgb);
    }

    Page& c_;
    const bool pages_;
    std::map<int, unsigned> colours_;  // PC's colours
    double width_ = -2;
    std::optional<LineEnd> end_;
    std::optional<LineJoin> join_;
    double miter_ = 5;
    int sheets_ = 1;
    int pen_ = -1;
    bool open_ = false;
    PlotterPoint last_;
    std::vector<double> dashes_;
    double pattern_ = 0;
    double run_ = 0;     // how far into the pattern the open line has come
    double offset_ = 0;  // where the pattern of the path begins
    double pieces_ = 0;  // segments and dashes in the open path
};

// Owns a surface and its context, and says what went wrong with either.
struct Canvas {
    Canvas(const CairoLib& c, cairo_surface_t* s) : c(c), surface(s), cr(c.create(s)) {}
    ~Canvas() {
        c.destroy(cr);
        c.surface_destroy(surface);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    void check() const {
        cairo_status_t st = c.status(cr);
        if (st == CAIRO_STATUS_SUCCESS) st = c.surface_status(surface);
        if (st != CAIRO_STATUS_SUCCESS)
            throw std::runtime_error(std::string("cannot draw the picture: ") +
                                     c.status_to_string(st));
    }
    const CairoLib& c;
    cairo_surface_t* surface;
    cairo_t* cr;
};

}  // namespace

std::optional<PictureFormat> picture_format(std::string_view name) {
    if (ends_with_nocase(name, ".pdf")) return PictureFormat::pdf;
    if (ends_with_nocase(name, ".svg")) return PictureFormat::svg;
    if (ends_with_nocase(name, ".png")) return PictureFormat::png;
    return std::nullopt;
}

unsigned pen_colour(int pen) {
    static constexpr unsigned colours[] = {0x000000, 0xd00000, 0x008c00, 0x0000d0,
                                           0xc000c0, 0x00a0b4, 0xe07800, 0x8c4600};
    constexpr int n = sizeof colours / sizeof colours[0];
    return colours[((pen - 1) % n + n) % n];
}

namespace {

std::string thousands(double v) {
    std::string digits = std::to_string(std::llround(v)), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i && (digits.size() - i) % 3 == 0) out += ' ';
        out += digits[i];
    }
    return out;
}

// The stream run once without drawing, against the bounds.
void within_limits(std::string_view hpgl, const HersheyFont& font, bool pages) {
    if (hpgl.size() > picture_limits::input_bytes)
        throw PictureTooLarge("the HPGL is longer than the " +
                              thousands(double(picture_limits::input_bytes >> 20)) +
                              " MiB a picture is drawn from");
    MeasuringSink m;
    bool beyond = false;
    run_hpgl(hpgl, font, m, &beyond);
    const char* tail = "; it is not drawn";
    if (beyond)
        throw PictureTooLarge("the HPGL asks for more than the " + thousands(plotter::most_work) +
                              " strokes, corners and hatch edges a picture is drawn with" + tail);
    if (m.strokes > picture_limits::strokes)
        throw PictureTooLarge("the picture would hold more than " +
                              thousands(picture_limits::strokes) + " strokes" + tail);
    if (m.ink > picture_limits::ink_km * 1e6 * plotter::units_per_mm)
        throw PictureTooLarge("the picture would hold more than " +
                              thousands(picture_limits::ink_km) + " km of line" + tail);
    if (pages && m.pages > picture_limits::pages)
        throw PictureTooLarge("the picture would have more than " +
                              thousands(picture_limits::pages) + " pages" + tail);
}

}  // namespace

std::string render_hpgl(std::string_view hpgl, PictureFormat format,
                        std::vector<SkippedInstruction>* skipped, int* sheets) {
    const HersheyFont& font = roman_simplex();
    within_limits(hpgl, font, format == PictureFormat::pdf);
    std::string out;
    // Device units per plotter unit: points for the pages, pixels for the image.
    const double per_mm =
        format == PictureFormat::png ? sheet::png_dpi / mm_per_inch : points_per_inch / mm_per_inch;
    const double k = per_mm / plotter::units_per_mm;
    const double w = sheet::width_mm * per_mm, h = sheet::height_mm * per_mm;
    std::vector<SkippedInstruction> left_out;
    auto draw = [&](Page& page) {
        page.line_width(sheet::pen_mm * plotter::units_per_mm);
        page.line_cap(CAIRO_LINE_CAP_ROUND);
        page.line_join(CAIRO_LINE_JOIN_ROUND);
        PageSink sink(page, format == PictureFormat::pdf);
        left_out = run_hpgl(hpgl, font, sink);
        sink.flush();
        if (sheets) *sheets = sink.sheets();
    };
    if (format != PictureFormat::png) {
        WrittenPage page(format == PictureFormat::svg ? WrittenPage::Kind::svg
                                                      : WrittenPage::Kind::pdf,
                         w, h, k, sheet::origin.x * k, sheet::origin.y * k);
        draw(page);
        out = page.finish(pdf_compressed);
    } else {
        const CairoLib& c = cairo_lib();
        // 48 MB of steps at the most; beyond that, one band drawn straight from the HPGL.
        RecordedPage recorded(2'000'000);
        draw(recorded);
        const int width = int(std::lround(w)), height = int(std::lround(h));
        const int stride = c.format_stride_for_width(CAIRO_FORMAT_RGB24, width);
        // Every row is painted white below: the memory needs no clearing first.
        std::unique_ptr<unsigned char[]> pixels(new unsigned char[std::size_t(stride) *
                                                                 std::size_t(height)]);
        // Bands of rows drawn side by side, each through a surface of the whole image clipped to
        // its rows: the same coordinates, so the same pixels as one drawing of it all. The
        // bands share the points of the paths evenly, and the rows a little.
        const int bands =
            recorded.complete() ? int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u)) : 1;
        std::vector<double> weight(std::size_t(height), 1.0 / 16);
        recorded.each_point([&](double, double y) {
            const double row = h - (sheet::origin.y + y) * k;
            if (row >= 0 && row < height) weight[std::size_t(row)] += 1;
        });
        double total = 0;
        for (double v : weight) total += v;
        std::vector<int> edge(std::size_t(bands) + 1, height);
        edge[0] = 0;
        double sum = 0;
        for (int row = 0, b = 1; row < height && b < bands; ++row) {
            sum += weight[std::size_t(row)];
            while (b < bands && sum >= total * b / bands) edge[std::size_t(b++)] = row + 1;
        }
        std::vector<std::string> errors(static_cast<std::size_t>(bands));
        auto draw_band = [&](int b) {
            Canvas canvas(c, c.image_surface_create_for_data(pixels.get(), CAIRO_FORMAT_RGB24,
                                                             width, height, stride));
            cairo_t* cr = canvas.cr;
            const int y0 = edge[std::size_t(b)], y1 = edge[std::size_t(b) + 1];
            c.rectangle(cr, 0, y0, width, y1 - y0);
            c.clip(cr);
            c.set_source_rgb(cr, 1, 1, 1);
            c.paint(cr);
            // Plotter units from here on, y upward.
            c.translate(cr, sheet::origin.x * k, h - sheet::origin.y * k);
            c.scale(cr, k, -k);
            CairoPage page(c, cr);
            if (recorded.complete())
                recorded.replay(page);
            else
                draw(page);
            try {
                canvas.check();
            } catch (const std::runtime_error& e) {
                errors[std::size_t(b)] = e.what();
            }
        };
        std::vector<std::thread> others;
        try {
            for (int b = 1; b < bands; ++b) others.emplace_back(draw_band, b);
        } catch (const std::system_error&) {  // no more threads: this one draws the rest
            for (int b = int(others.size()) + 1; b < bands; ++b) draw_band(b);
        }
        draw_band(0);
        for (std::thread& t : others) t.join();
        for (const std::string& e : errors)
            if (!e.empty()) throw std::runtime_error(e);
        // The program's own PNG writer: cairo's takes longer than the drawing.
        out = encode_png_xrgb(width, height, pixels.get(), stride, sheet::png_dpi);
    }
    if (skipped) *skipped = std::move(left_out);
    return out;
}

std::function<std::string(const std::string&)> picture_renderer(std::string_view name) {
    std::optional<PictureFormat> format = picture_format(name);
    if (!format) return {};
    return [f = *format](const std::string& hpgl) {
        try {
            return render_hpgl(hpgl, f);
        } catch (const std::runtime_error& e) {
            // The screen says only that the plotter has a problem; this says which.
            std::fprintf(stderr, "kurvanta: %s\n", e.what());
            throw Error(errcode::device_io, e.what());
        }
    };
}

int convert_hpgl(const std::string& in, const std::string& out, std::FILE* err) {
    auto say = [err](const std::string& line) { std::fputs(("kurvanta: " + line + "\n").c_str(), err); };
    std::optional<PictureFormat> format = picture_format(out);
    if (!format) {
        say("--convert writes a .pdf, .svg or .png file, not " + out);
        return 2;
    }
    std::string hpgl;
    if (!read_whole_file(in, hpgl, picture_limits::input_bytes)) {
        if (errno == EFBIG)
            say(in + " is longer than the " + std::to_string(picture_limits::input_bytes >> 20) +
                " MiB a picture is drawn from; it is not drawn");
        else
            say("cannot read " + in + ": " + std::strerror(errno));
        return 2;
    }
    std::string picture;
    std::vector<SkippedInstruction> skipped;
    int sheets = 1;
    try {
        picture = render_hpgl(hpgl, *format, &skipped, &sheets);
    } catch (const PictureTooLarge& e) {
        say(in + ": " + e.what());
        return 2;
    } catch (const std::runtime_error& e) {
        say(e.what());
        return 1;
    }
    for (const SkippedInstruction& s : skipped)
        say("skipped unsupported HPGL instruction " + s.mnemonic + " (" + std::to_string(s.count) +
            (s.count == 1 ? " time)" : " times)"));
    if (sheets > 1 && *format != PictureFormat::pdf)
        say(out + " holds the first of " + std::to_string(sheets) + " pages; a .pdf holds them all");
    try {
        TextWriter file(out);
        file.write(picture);
        file.commit();
    } catch (const Error& e) {
        say(e.what());
        return 1;
    }
    return 0;
}

}  // namespace kv
