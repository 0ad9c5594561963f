// The emulated screen: a palette-indexed framebuffer with a world window and a text grid over it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/font.h"

namespace kv {

class Transcript;

// A captured rectangle of palette indices.
struct Image {
    int w = 0;
    int h = 0;
    std::vector<std::uint8_t> px;  // row by row, top row first
};

enum class PutMode { overwrite, exclusive_or };

class Screen {
  public:
    Screen() = default;
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    void set_transcript(Transcript* t) { transcript_ = t; }

    // Opens a screen mode: its pixel size, text columns and number of colours (2, 4 or 16).
    // The console font is picked by the cell height the mode's line count implies.
    void open(int width, int height, int text_cols, int colours);
    bool is_open() const { return width_ > 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    int cols() const { return cols_; }
    int rows() const { return rows_; }
    int colours() const { return colours_; }

    // Clears graphics and text; the text cursor goes home.
    void cls();

    // World window, lower-left (x1, y1) to upper-right (x2, y2), y upwards.
    void set_window(double x1, double y1, double x2, double y2);
    int to_px(double x) const;
    int to_py(double y) const;

    // Drawing in world coordinates.
    void line(double x1, double y1, double x2, double y2, int colour);
    // Points in world coordinates on the pixel scale, unrounded and unclipped, as line() takes
    // them there: n at a time, as a polyline's points come, and to the same bits.
    void scale_points(const float* x, const float* y, int n, double* px, double* py) const;
    // The line between two points on the pixel scale, as line() draws it.
    void line_scaled(double px1, double py1, double px2, double py2, int colour);
    void pset(double x, double y, int colour);
    void put_image(double x, double y, const Image& img, PutMode mode);

    // Drawing in pixel coordinates (x right, y down); everything is clipped to the screen.
    void line_px(int x1, int y1, int x2, int y2, int colour);
    void pset_px(int x, int y, int colour);
    int point_px(int x, int y) const;
    void ellipse_px(int cx, int cy, int rx, int ry, int colour);
    Image get_image_px(int x1, int y1, int x2, int y2) const;
    void put_image_px(int x, int y, const Image& img, PutMode mode);

    // Palette: register to a 6-bit EGA colour number.
    void set_palette(int reg, int ega);
    static std::uint32_t ega_rgb(int ega);
    std::uint32_t rgb(int index) const { return palette_[index & 15]; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    int foreground() const { return colours_ == 16 ? 15 : colours_ - 1; }

    // Text grid: rows and columns from 1. print() writes at the cursor and moves it on, wrapping
    // to the next row; the last row never scrolls, text beyond its end is dropped. A TAB moves
    // to the next tab stop (columns 9, 17, ...).
    void locate(int row, int col);
    int cursor_row() const { return row_; }
    int cursor_col() const { return col_; }
    void print(std::string_view text);
    void echo(std::string_view text);  // as print(), but kept out of the transcript (line editor)
    void newline();
    void set_text_colour(int c) { text_colour_ = c; }
    int text_colour() const { return text_colour_; }
    std::string text_row(int row) const;                   // trailing blanks removed
    void record(int row, int col, std::string_view text);  // a text line for the transcript only
    void caret(int row, int col);  // the input caret, by exclusive-or: twice removes it

    // Snapshots: the framebuffer as an RGB PNG of the mode's size, the text grid as lines; both
    // written as every file is (an earlier file stays whole when they fail). Throw Error.
    void write_png(const std::string& path) const;
    void write_text(const std::string& path) const;

    // Bumped on every change, so a window knows when to present.
    std::uint64_t generation() const { return generation_; }

  private:
    void put_text(std::string_view text);
    void draw_cell(int row, int col, unsigned char c);
    int fit_colour(int c) const;

    Transcript* transcript_ = nullptr;
    int width_ = 0, height_ = 0, cols_ = 80, rows_ = 25, colours_ = 2;
    int cell_w_ = 8;
    const Font* font_ = nullptr;
    std::vector<std::uint8_t> pixels_;
    std::vector<unsigned char> text_;  // rows_ * cols_
    std::array<std::uint32_t, 16> palette_{};
    double wx1_ = 0, wy1_ = 0, wx2_ = 1, wy2_ = 1;
    // The end of the last line in world and unclipped screen coordinates (under this window).
    struct LineEnd {
        bool valid = false;
        double x = 0, y = 0, px = 0, py = 0;
    } last_end_;
    int row_ = 1, col_ = 1;
    int text_colour_ = 1;
    std::uint64_t generation_ = 0;
};

}  // namespace kv
