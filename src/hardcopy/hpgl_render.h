// Hard copies as pictures: HPGL drawn on an A4 sheet as PDF, SVG or PNG (through cairo); and the
// conversion of HPGL files from the command line.
#pragma once

#include <functional>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "hardcopy/hpgl_interpreter.h"

namespace kv {

enum class PictureFormat { pdf, svg, png };

// The format a file name asks for by its ending, in any case; none for every other name.
std::optional<PictureFormat> picture_format(std::string_view name);

// The sheet: A4 across, the plotter's reach (276 by 193 mm) in its middle.
namespace sheet {
constexpr double width_mm = 297, height_mm = 210;
constexpr PlotterPoint origin{420, 340};  // the plotter's origin, in plotter units from the corner
constexpr double png_dpi = 150;           // sharp on a slide, small enough to send
constexpr double pen_mm = 0.3;            // a fine fibre-tip pen
}  // namespace sheet

// The bounds of one picture, so that its time and memory stay within reason whatever the HPGL
// asks for (nine sets of 16300 points drawn with lines are 150 000 strokes): a stream beyond one
// is refused, and nothing is drawn.
namespace picture_limits {
constexpr std::size_t input_bytes = std::size_t(64) << 20;  // of HPGL
constexpr double strokes = 5e6;  // strokes and dashes on the sheet, and corners of fills
constexpr double ink_km = 25;    // of line on the sheet (a fill counts as lines over it)
constexpr int pages = 1000;
}  // namespace picture_limits

// A stream beyond picture_limits: what() says which bound, in one line.
class PictureTooLarge : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Pen n's colour as 0xRRGGBB: 1 black, then red, green, blue, magenta, cyan, orange, brown,
// and round again from pen 9.
unsigned pen_colour(int pen);

// The picture's bytes. Throws PictureTooLarge for a stream beyond picture_limits (before drawing
// any of it), std::runtime_error when the font or cairo cannot be had, or cairo fails. The instructions skipped go to *skipped, and the number of sheets the stream draws on
// to *sheets, when they are given; a PDF has a page for each, a PNG or SVG the first alone.
std::string render_hpgl(std::string_view hpgl, PictureFormat format,
                        std::vector<SkippedInstruction>* skipped = nullptr, int* sheets = nullptr);

// For the HPGL file of a hard copy: what its collected lines become in the file when the name
// asks for a picture (it throws Error 57 when the picture cannot be drawn, with the reason on
// stderr); empty for every other name, which gets the HPGL itself.
std::function<std::string(const std::string&)> picture_renderer(std::string_view name);

// `--convert IN OUT`: IN drawn into OUT, one line on err for each kind of instruction skipped
// (and one when OUT, not a PDF, holds only the first of several pages).
// Returns the exit status: 0 written, 2 when IN cannot be read, is beyond picture_limits or OUT
// names no picture format, 1 when the picture cannot be drawn or written.
int convert_hpgl(const std::string& in, const std::string& out, std::FILE* err);

}  // namespace kv
