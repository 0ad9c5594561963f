// The emulated screen: framebuffer drawing, the world window, text cells and snapshots.
#include "platform/screen.h"

#include "platform/cp437.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "platform/files.h"
#include "platform/pages.h"
#include "platform/png_file.h"
#include "platform/transcript.h"

namespace kv {

namespace {

// The EGA's power-on palette, used until the program loads its own.
constexpr int ega_default[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// A pixel coordinate, held far off the screen for values that are out of all range (or NaN).
int clamp_coord(double v) {
    // NaN is the one value unequal to itself. It has to be caught here, because clamp would pass
    // it through and converting it to int is undefined.
    if (!(v == v)) return -1000000;
    // The clamp works on the double, before the conversion, since a double beyond the int range
    // has no defined int value.
    return int(std::clamp(std::floor(v + 0.5), -1e6, 1e6));
}

// clamp_coord of a finite v well inside the int range: floor(v + 0.5) without a call to floor.
int round_inside(double v) {
    const double t = v + 0.5;
    const int i = int(t);
    // The cast cuts towards zero, so a negative t with a fraction comes out one too high: v = -1.7
    // gives t = -1.2 and i = -1, which is above t, so the result is -2.
    return i - (double(i) > t ? 1 : 0);
}

// Compares representations, not values: 0.0 and -0.0 differ here and a NaN matches its own copy,
// so a match means that the same division would be repeated.
bool same_bits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Liang-Barsky clip of a segment to [lo, hi] on both axes; false when nothing is left.
bool clip(double& x1, double& y1, double& x2, double& y2, double xlo, double ylo, double xhi,
          double yhi) {
    // t0 and t1 bound the part still kept, as fractions of the way from the first point to the
    // second. Each of the four edges can only narrow it.
    double t0 = 0, t1 = 1, dx = x2 - x1, dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - xlo, xhi - x1, y1 - ylo, yhi - y1};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this edge: it is either wholly outside it (q negative) or
        // not limited by it, and a division by zero is avoided.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        double t = q[i] / p[i];
        // A negative p means that the segment enters across this edge, so it raises t0; a positive
        // one leaves and lowers t1. From x = -10 to 10 with xlo = 0, p is -20 and q is -10, so t0
        // becomes 0.5 and the new start is x = 0.
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    // Both new ends are measured from the old start, which the next lines overwrite.
    double ox = x1, oy = y1;
    x1 = ox + t0 * dx;
    y1 = oy + t0 * dy;
    x2 = ox + t1 * dx;
    y2 = oy + t1 * dy;
    return true;
}

void append_utf8(std::string& out, unsigned char c) {
    append_cp437_utf8(out, c);
}

}  // namespace

// Bits 0 to 2 add 0xAA to blue, green and red, and bits 3 to 5 add 0x55 to the same three. Number
// 20 has bits 2 and 4 set: red 0xAA, green 0x55, blue 0, which is 0xAA5500.
std::uint32_t Screen::ega_rgb(int ega) {
    auto channel = [&](int primary, int secondary) {
        return std::uint32_t(((ega >> primary) & 1) * 0xAA + ((ega >> secondary) & 1) * 0x55);
    };
    return (channel(2, 5) << 16) | (channel(1, 4) << 8) | channel(0, 3);
}

void Screen::open(int width, int height, int text_cols, int colours) {
    // 16-line cells from 400 lines up: the 720 x 400 text screen has 25 rows, the 480 one 30.
    int cell_h = height <= 200 ? 8 : height >= 400 ? 16 : 14;
    font_ = &console_font(cell_h);
    width_ = width;
    height_ = height;
    cols_ = text_cols;
    cell_w_ = width / text_cols;
    // A mode slightly too low for 25 rows still gets them: 348 lines of 14-line cells would give
    // 24. The last row then hangs over the bottom edge, where draw_cell cuts it off.
    rows_ = std::max(25, height / cell_h);
    colours_ = colours;
    const std::size_t size = std::size_t(width) * height;
    // Capacity, not size, is compared: a later mode that fits the memory already held reuses it,
    // and only a new allocation has its pages prepared, before assign writes them.
    if (pixels_.capacity() < size) {
        pixels_.clear();  // nothing to copy into the new picture
        pixels_.reserve(size);
        prepare_pages(pixels_.data(), size);
    }
    pixels_.assign(size, 0);
    text_.assign(std::size_t(rows_) * cols_, ' ');
    palette_.fill(0);
    if (colours == 16) {
        for (int i = 0; i < 16; ++i) palette_[i] = ega_rgb(ega_default[i]);
    } else if (colours == 4) {
        palette_[1] = 0x55FFFF;
        palette_[2] = 0xFF55FF;
        palette_[3] = 0xFFFFFF;
    } else {
        palette_[1] = 0xFFFFFF;
    }
    // The starting window makes world and pixel coordinates the same, with y downwards: the bottom
    // edge is height - 1 and the top edge 0, so to_py(10) is 10.
    wx1_ = 0;
    wy1_ = height - 1;
    wx2_ = width - 1;
    wy2_ = 0;
    last_end_.valid = false;
    row_ = col_ = 1;
    // foreground() depends on colours_, which must already hold the new mode's value.
    text_colour_ = foreground();
    ++generation_;
    if (transcript_)
        transcript_->line("screen " + std::to_string(width) + " " + std::to_string(height));
}

// The window, the palette and the text colour stay as they are, and so does the remembered line
// end, whose scale has not changed.
void Screen::cls() {
    std::fill(pixels_.begin(), pixels_.end(), 0);
    std::fill(text_.begin(), text_.end(), ' ');
    row_ = col_ = 1;
    ++generation_;
    if (transcript_) transcript_->line("cls");
}

void Screen::set_window(double x1, double y1, double x2, double y2) {
    wx1_ = x1;
    wy1_ = y1;
    wx2_ = x2;
    wy2_ = y2;
    // The remembered end was scaled under the old window; reusing it would start the next line in
    // the wrong place.
    last_end_.valid = false;
}

int Screen::to_px(double x) const {
    // The window's edges fall on the first and last pixel centres, hence width_ - 1. With a window
    // from 0 to 10 on 640 pixels, x = 5 gives 319.5, which rounds to 320.
    return clamp_coord((x - wx1_) / (wx2_ - wx1_) * (width_ - 1));
}

int Screen::to_py(double y) const {
    return clamp_coord((wy2_ - y) / (wy2_ - wy1_) * (height_ - 1));
}

// Keeps stored pixels within the mode's colours: 6 becomes 2 with four colours, and 1 with two,
// where whatever is not zero counts as lit.
int Screen::fit_colour(int c) const {
    if (colours_ == 16) return c & 15;
    if (colours_ == 4) return c & 3;
    return c ? 1 : 0;
}

void Screen::line(double x1, double y1, double x2, double y2, int colour) {
    // A polyline's segment starts where the one before ended: its end, already on the screen's
    // scale, is taken again rather than divided out once more.
    double px1, py1;
    if (last_end_.valid && same_bits(x1, last_end_.x) && same_bits(y1, last_end_.y)) {
        px1 = last_end_.px;
        py1 = last_end_.py;
    } else {
        px1 = (x1 - wx1_) / (wx2_ - wx1_) * (width_ - 1);
        py1 = (wy2_ - y1) / (wy2_ - wy1_) * (height_ - 1);
    }
    double px2 = (x2 - wx1_) / (wx2_ - wx1_) * (width_ - 1);
    double py2 = (wy2_ - y2) / (wy2_ - wy1_) * (height_ - 1);
    // Stored before line_scaled, which clips only its own copies, so the next segment starts from
    // the true end even when this one is cut or not drawn.
    last_end_ = {true, x2, y2, px2, py2};
    line_scaled(px1, py1, px2, py2, colour);
}

void Screen::scale_points(const float* x, const float* y, int n, double* px, double* py) const {
    // Local copies, because a write through px or py could, for all the compiler knows, change the
    // double members.
    const double x1 = wx1_, xspan = wx2_ - wx1_, y2 = wy2_, yspan = wy2_ - wy1_;
    const double w = width_ - 1, h = height_ - 1;
    for (int i = 0; i < n; ++i) {
        // Divides and then multiplies exactly as line() does. One factor worked out beforehand
        // would be quicker but could differ in the last bits.
        px[i] = (double(x[i]) - x1) / xspan * w;
        py[i] = (y2 - double(y[i])) / yspan * h;
    }
}

void Screen::line_scaled(double px1, double py1, double px2, double py2, int colour) {
    // One infinite or NaN coordinate makes the sum non-finite, so a single test covers all four.
    if (!std::isfinite(px1 + py1 + px2 + py2)) return;
    // A point at 639.7 on a 640-pixel screen counts as inside yet rounds to 640; line_px then
    // leaves that pixel out.
    auto inside = [&](double x, double y) { return x >= 0 && y >= 0 && x < width_ && y < height_; };
    // Clip a little outside the screen, so that the rounding of the end points stays exact.
    if (!(inside(px1, py1) && inside(px2, py2)) &&
        !clip(px1, py1, px2, py2, -2, -2, width_ + 1, height_ + 1))
        return;
    // Finite and within two pixels of the screen by now.
    line_px(round_inside(px1), round_inside(py1), round_inside(px2), round_inside(py2), colour);
}

void Screen::pset(double x, double y, int colour) {
    pset_px(to_px(x), to_py(y), colour);
}

void Screen::put_image(double x, double y, const Image& img, PutMode mode) {
    put_image_px(to_px(x), to_py(y), img, mode);
}

void Screen::pset_px(int x, int y, int colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[std::size_t(y) * width_ + x] = std::uint8_t(fit_colour(colour));
    ++generation_;
}

// Reads 0 off the screen, so get_image_px fills the parts of a capture that lie outside with 0.
int Screen::point_px(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return pixels_[std::size_t(y) * width_ + x];
}

void Screen::line_px(int x1, int y1, int x2, int y2, int colour) {
    // With both ends on the screen, every pixel between them is too, and the loops below can write
    // without a check for each one.
    const bool inside = x1 >= 0 && x2 >= 0 && y1 >= 0 && y2 >= 0 && x1 < width_ && x2 < width_ &&
                        y1 < height_ && y2 < height_;
    const std::uint8_t c = std::uint8_t(fit_colour(colour));
    // The lines of a set of many points are mostly a few pixels straight up or down, or along a
    // row: the run itself, the pixels the steps below would set.
    if (inside && x1 == x2) {
        const std::size_t row = std::size_t(width_);  // held here: a pixel's byte may alias it
        std::uint8_t* at = &pixels_[std::size_t(std::min(y1, y2)) * row + std::size_t(x1)];
        // Counts down to 0 inclusive, so both ends are set: y from 3 to 5 writes three pixels.
        for (int n = std::abs(y2 - y1); n >= 0; --n, at += row) *at = c;
        ++generation_;
        return;
    }
    if (inside && y1 == y2) {
        std::memset(&pixels_[std::size_t(y1) * width_ + std::min(x1, x2)], c,
                    std::size_t(std::abs(x2 - x1)) + 1);
        ++generation_;
        return;
    }
    int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    // dy is kept negative, so err holds the balance of both axes in one number. From (0, 0) to (4,
    // 2) err starts at 2, and the pixels are (0, 0), (1, 1), (2, 1), (3, 2) and (4, 2).
    int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        if (inside)
            pixels_[std::size_t(y1) * width_ + x1] = c;
        else
            pset_px(x1, y1, colour);
        // Tested after the pixel is set, so the end point is drawn.
        if (x1 == x2 && y1 == y2) break;
        // Both tests below use this one value, taken before err changes, so a single step may move
        // along both axes.
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y1 += sy;
        }
    }
    ++generation_;
}

void Screen::ellipse_px(int cx, int cy, int rx, int ry, int colour) {
    // Sampled along both axes, so that neither the flat nor the steep parts leave gaps.
    for (int dx = -rx; dx <= rx; ++dx) {
        // A radius of 0 would divide zero by zero; 1.0 stands in. With rx = 10, ry = 5 and dx = 6,
        // f is 0.64, its root 0.8 and dy = 4.
        double f = rx ? 1.0 - double(dx * dx) / (rx * rx) : 1.0;
        int dy = int(std::lround(ry * std::sqrt(std::max(0.0, f))));
        pset_px(cx + dx, cy + dy, colour);
        pset_px(cx + dx, cy - dy, colour);
    }
    for (int dy = -ry; dy <= ry; ++dy) {
        double f = ry ? 1.0 - double(dy * dy) / (ry * ry) : 1.0;
        int dx = int(std::lround(rx * std::sqrt(std::max(0.0, f))));
        pset_px(cx + dx, cy + dy, colour);
        pset_px(cx - dx, cy + dy, colour);
    }
}

Image Screen::get_image_px(int x1, int y1, int x2, int y2) const {
    Image img;
    // The corners may come in either order and both belong to the image: x from 3 to 7 is 5 pixels
    // wide.
    img.w = std::abs(x2 - x1) + 1;
    img.h = std::abs(y2 - y1) + 1;
    int left = std::min(x1, x2), top = std::min(y1, y2);
    img.px.resize(std::size_t(img.w) * img.h);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x)
            img.px[std::size_t(y) * img.w + x] = std::uint8_t(point_px(left + x, top + y));
    return img;
}

void Screen::put_image_px(int x, int y, const Image& img, PutMode mode) {
    // Only the part of the image on the screen; whole rows at a time.
    int i0 = std::max(0, -x), i1 = std::min(img.w, width_ - x);
    int j0 = std::max(0, -y), j1 = std::min(img.h, height_ - y);
    if (i0 >= i1 || j0 >= j1) return;
    const std::size_t n = std::size_t(i1 - i0);
    for (int j = j0; j < j1; ++j) {
        // Starting at i0 skips the columns left of the screen: with x = -3, i0 is 3 and the row
        // begins in screen column 0.
        std::uint8_t* dst = &pixels_[std::size_t(y + j) * width_ + std::size_t(x + i0)];
        const std::uint8_t* src = &img.px[std::size_t(j) * img.w + std::size_t(i0)];
        if (mode == PutMode::overwrite) {
            std::memcpy(dst, src, n);
        } else {
            // For image values within the mode's colours, putting the same image twice at one
            // place restores what was there.
            for (std::size_t i = 0; i < n; ++i) dst[i] = std::uint8_t(fit_colour(dst[i] ^ src[i]));
        }
    }
    ++generation_;
}

void Screen::set_palette(int reg, int ega) {
    // Only the table changes: pixels store register numbers, so those already drawn with this
    // register take the new colour as well.
    palette_[reg & 15] = ega_rgb(ega & 63);
    ++generation_;
}

void Screen::locate(int row, int col) {
    row_ = std::clamp(row, 1, rows_);
    col_ = std::clamp(col, 1, cols_);
}

void Screen::print(std::string_view text) {
    if (text.empty()) return;
    // Written before put_text moves the cursor, so the line carries the position where the text
    // starts. It holds the whole text, even what the last row then drops.
    if (transcript_)
        transcript_->line("text " + std::to_string(row_) + " " + std::to_string(col_) + " " +
                          std::string(text));
    put_text(text);
}

void Screen::echo(std::string_view text) {
    put_text(text);
}

void Screen::record(int row, int col, std::string_view text) {
    if (transcript_ && !text.empty())
        transcript_->line("text " + std::to_string(row) + " " + std::to_string(col) + " " +
                          std::string(text));
}

void Screen::caret(int row, int col) {
    if (!font_ || row < 1 || row > rows_ || col < 1 || col > cols_) return;
    int x0 = (col - 1) * cell_w_, y0 = row * font_->height - 2;
    int fg = fit_colour(text_colour_);
    for (int y = y0; y < y0 + 2; ++y)
        for (int x = x0; x < x0 + cell_w_; ++x)
            if (x < width_ && y >= 0 && y < height_) {
                std::uint8_t& p = pixels_[std::size_t(y) * width_ + x];
                // The second call removes the caret only if the text colour and the pixels beneath
                // are the same as at the first.
                p = std::uint8_t(fit_colour(p ^ fg));
            }
    ++generation_;
}

void Screen::newline() {
    row_ = std::min(row_ + 1, rows_);
    col_ = 1;
}

void Screen::put_text(std::string_view text) {
    for (unsigned char c : text) {
        // A TAB moves on to the next tab stop (every eight columns) with blanks.
        int cells = c == '\t' ? 8 - (col_ - 1) % 8 : 1;
        // From column 3 a TAB gives 8 - 2 = 6 blanks, which ends at column 9. Each blank goes
        // through the wrap test like any other character.
        for (int i = 0; i < cells; ++i) {
            // The wrap waits for the next character: after a full row col_ rests at cols_ + 1, so
            // text that exactly fills a row does not move down. On the last row the rest is
            // dropped there.
            if (col_ > cols_) {
                if (row_ >= rows_) return;
                ++row_;
                col_ = 1;
            }
            draw_cell(row_, col_, c == '\t' ? ' ' : c);
            ++col_;
        }
    }
}

void Screen::draw_cell(int row, int col, unsigned char c) {
    if (!font_) return;
    // The row and column are not checked here; put_text keeps them inside the grid.
    text_[std::size_t(row - 1) * cols_ + (col - 1)] = c;
    int x0 = (col - 1) * cell_w_, y0 = (row - 1) * font_->height;
    std::uint8_t fg = std::uint8_t(fit_colour(text_colour_));
    const std::uint8_t* glyph = font_->row(c, 0);
    if (font_->width == 8 && x0 + cell_w_ <= width_) {
        // Eight pixels at a time: each bit of a glyph row spreads to a byte of 0 or fg.
        static const auto spread = [] {
            std::array<std::uint64_t, 256> t{};
            // The leftmost pixel is the glyph's top bit and goes to the lowest byte, which a
            // little-endian machine stores first: 0xC0 spreads to 0xFFFF, two lit pixels at the
            // left.
            for (int b = 0; b < 256; ++b)
                for (int i = 0; i < 8; ++i)
                    if (b & (0x80 >> i)) t[std::size_t(b)] |= std::uint64_t(0xFF) << (8 * i);
            return t;
        }();
        std::uint64_t fill = fg * 0x0101010101010101ull;
        for (int r = 0; r < font_->height && y0 + r < height_; ++r) {
            std::uint8_t* dst = &pixels_[std::size_t(y0 + r) * width_ + x0];
            std::uint64_t v = spread[glyph[r]] & fill;
            std::memcpy(dst, &v, 8);
            for (int i = 8; i < cell_w_; ++i) dst[i] = 0;  // the ninth column of the Hercules cell
        }
    } else {
        for (int r = 0; r < font_->height && y0 + r < height_; ++r) {
            const std::uint8_t* bits = glyph + std::size_t(r) * font_->bytes_per_row;
            for (int i = 0; i < cell_w_ && x0 + i < width_; ++i) {
                // Columns beyond the font's width count as off, so a cell wider than its glyph is
                // filled up with colour 0.
                bool on = i < font_->width && (bits[i / 8] & (0x80 >> (i % 8)));
                pixels_[std::size_t(y0 + r) * width_ + x0 + i] = on ? fg : 0;
            }
        }
    }
    ++generation_;
}

std::string Screen::text_row(int row) const {
    std::string out;
    if (row < 1 || row > rows_) return out;
    int end = cols_;
    const unsigned char* r = &text_[std::size_t(row - 1) * cols_];
    while (end > 0 && r[end - 1] == ' ') --end;
    for (int i = 0; i < end; ++i) append_utf8(out, r[i]);
    return out;
}

void Screen::write_png(const std::string& path) const {
    // All 16 registers are passed whatever the mode, so the picture is written with four bits a
    // pixel.
    write_png_indexed(path, width_, height_, pixels_,
                      std::vector<std::uint32_t>(palette_.begin(), palette_.end()));
}

void Screen::write_text(const std::string& path) const {
    std::string text;
    for (int r = 1; r <= rows_; ++r) text += text_row(r) + '\n';
    CarefulFile out(path);
    out.write(text);
    out.commit();
}

}  // namespace kv
