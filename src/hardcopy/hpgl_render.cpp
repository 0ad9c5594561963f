// The pen strokes of the HPGL interpreter on a cairo surface: a PDF or SVG page in points, or a
// PNG image; white paper, round pen tips, one colour per pen.
#include "hardcopy/hpgl_render.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <map>
#include <stdexcept>

#include "hardcopy/cairo_lib.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/png_file.h"

namespace kv {

namespace {

constexpr double mm_per_inch = 25.4, points_per_inch = 72;

bool ends_with_nocase(std::string_view name, std::string_view end) {
    if (name.size() < end.size()) return false;
    for (std::size_t i = 0; i < end.size(); ++i) {
        char c = name[name.size() - end.size() + i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != end[i]) return false;
    }
    return true;
}

// The strokes of one pen collect into one path, stroked when the pen or the line type changes:
// a plot of thousands of points is a handful of strokes.
class CairoSink : public PenSink {
  public:
    // A PDF takes every page of the stream; a picture of one sheet only the first.
    CairoSink(const CairoLib& c, cairo_t* cr, bool pages) : c_(c), cr_(cr), pages_(pages) {}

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
        c_.show_page(cr_);
        c_.set_source_rgb(cr_, 1, 1, 1);
        c_.paint(cr_);
        colour();
    }

    int sheets() const { return sheets_; }

    void pen_width(double mm) override {
        if (mm == width_) return;
        flush();
        width_ = mm;
        // The finest line: a hair, a tenth of a millimetre.
        c_.set_line_width(cr_, (mm < 0 ? sheet::pen_mm : std::max(mm, 0.1)) * plotter::units_per_mm);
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
        c_.set_line_cap(cr_, cap);
        cairo_line_join_t j = CAIRO_LINE_JOIN_ROUND;
        if (join == LineJoin::mitered || join == LineJoin::mitered_beveled)
            j = CAIRO_LINE_JOIN_MITER;
        if (join == LineJoin::beveled || join == LineJoin::triangular || join == LineJoin::none)
            j = CAIRO_LINE_JOIN_BEVEL;
        c_.set_line_join(cr_, j);
        c_.set_miter_limit(cr_, miter);
    }

    void fill(const std::vector<Outline>& outlines, bool even_odd, double shade) override {
        if (pen_ <= 0 || (sheets_ > 1 && !pages_)) return;
        flush();
        for (const Outline& o : outlines) {
            if (o.empty()) continue;
            c_.move_to(cr_, o[0].x, o[0].y);
            for (std::size_t k = 1; k < o.size(); ++k) c_.line_to(cr_, o[k].x, o[k].y);
            c_.close_path(cr_);
        }
        c_.set_fill_rule(cr_, even_odd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        if (shade < 1) colour(shade);
        c_.fill(cr_);
        if (shade < 1) colour();
    }

    void line_type(const std::vector<double>& dashes) override {
        flush();
        double total = 0;
        for (double d : dashes) total += d;
        // Cairo draws no cap on a dash of no length: a dot is given a plotter step of length,
        // taken from the gap after it.
        std::vector<double> d = dashes;
        for (std::size_t i = 0; i + 1 < d.size(); i += 2)
            if (d[i] == 0 && d[i + 1] >= 1) d[i] = 1, d[i + 1] -= 1;
        // Cairo refuses a pattern of no length; such a pattern draws as a solid line.
        if (total > 0 && std::isfinite(total))
            c_.set_dash(cr_, d.data(), int(d.size()), 0);
        else
            c_.set_dash(cr_, nullptr, 0, 0);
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
            c_.move_to(cr_, from.x, from.y);
        }
        c_.line_to(cr_, to.x, to.y);
        last_ = to;
        open_ = true;
    }

    void flush() {
        if (open_) c_.stroke(cr_);
        open_ = false;
    }

  private:
    // The part of a stroke on the sheet (and a little beyond, for the pen's width): the rest
    // cannot show, and a stroke far across it, dashed, would cost cairo a dash for every few
    // millimetres of it. False when nothing of it is there.
    static bool on_sheet(PlotterPoint& a, PlotterPoint& b) {
        constexpr double margin = 1000;
        const double x0 = -sheet::origin.x - margin, y0 = -sheet::origin.y - margin;
        const double x1 = x0 + sheet::width_mm * plotter::units_per_mm + 2 * margin;
        const double y1 = y0 + sheet::height_mm * plotter::units_per_mm + 2 * margin;
        const double dx = b.x - a.x, dy = b.y - a.y;
        double t0 = 0, t1 = 1;
        // Liang and Barsky: the stroke's share inside each of the four edges.
        auto inside = [&](double p, double q) {
            if (p == 0) return q >= 0;
            const double t = q / p;
            if (p < 0) {
                if (t > t1) return false;
                t0 = std::max(t0, t);
            } else {
                if (t < t0) return false;
                t1 = std::min(t1, t);
            }
            return true;
        };
        if (!inside(-dx, a.x - x0) || !inside(dx, x1 - a.x) || !inside(-dy, a.y - y0) ||
            !inside(dy, y1 - a.y))
            return false;
        const PlotterPoint from = a;
        if (t0 > 0) a = {from.x + t0 * dx, from.y + t0 * dy};
        if (t1 < 1) b = {from.x + t1 * dx, from.y + t1 * dy};
        return true;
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
        c_.set_source_rgb(cr_, (rgb >> 16) / 255.0, ((rgb >> 8) & 255) / 255.0,
                          (rgb & 255) / 255.0);
    }

    const CairoLib& c_;
    cairo_t* cr_;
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
};

cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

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

std::string render_hpgl(std::string_view hpgl, PictureFormat format,
                        std::vector<SkippedInstruction>* skipped, int* sheets) {
    const HersheyFont& font = roman_simplex();
    const CairoLib& c = cairo_lib();
    std::string out;
    // Device units per plotter unit: points for the pages, pixels for the image.
    const double per_mm =
        format == PictureFormat::png ? sheet::png_dpi / mm_per_inch : points_per_inch / mm_per_inch;
    const double k = per_mm / plotter::units_per_mm;
    const double w = sheet::width_mm * per_mm, h = sheet::height_mm * per_mm;
    cairo_surface_t* surface = nullptr;
    switch (format) {
        case PictureFormat::pdf:
            surface = c.pdf_surface_create_for_stream(append, &out, w, h);
            break;
        case PictureFormat::svg:
            surface = c.svg_surface_create_for_stream(append, &out, w, h);
            break;
        case PictureFormat::png:
            surface = c.image_surface_create(CAIRO_FORMAT_RGB24, int(std::lround(w)),
                                             int(std::lround(h)));
            break;
    }
    Canvas canvas(c, surface);
    if (format == PictureFormat::pdf)
        c.pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Kurvanta");
    cairo_t* cr = canvas.cr;
    c.set_source_rgb(cr, 1, 1, 1);
    c.paint(cr);
    // Plotter units from here on, y upward.
    c.translate(cr, sheet::origin.x * k, h - sheet::origin.y * k);
    c.scale(cr, k, -k);
    c.set_line_width(cr, sheet::pen_mm * plotter::units_per_mm);
    c.set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    c.set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    CairoSink sink(c, cr, format == PictureFormat::pdf);
    std::vector<SkippedInstruction> left_out = run_hpgl(hpgl, font, sink);
    sink.flush();
    if (sheets) *sheets = sink.sheets();
    canvas.check();
    if (format == PictureFormat::png) {
        // The program's own PNG writer: cairo's takes longer than the drawing.
        c.surface_flush(surface);
        out = encode_png_xrgb(int(std::lround(w)), int(std::lround(h)),
                              c.image_surface_get_data(surface),
                              c.image_surface_get_stride(surface), sheet::png_dpi);
    } else {
        c.surface_finish(surface);
        canvas.check();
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
    if (!read_whole_file(in, hpgl)) {
        say("cannot read " + in + ": " + std::strerror(errno));
        return 2;
    }
    std::string picture;
    std::vector<SkippedInstruction> skipped;
    int sheets = 1;
    try {
        picture = render_hpgl(hpgl, *format, &skipped, &sheets);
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
