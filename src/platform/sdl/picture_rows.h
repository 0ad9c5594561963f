// The emulated screen drawn into a window's own 32-bit pixels: its 16-colour picture scaled by
// nearest pixels into the 4:3 view, black beside it.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/sdl/view_rect.h"

namespace kv {

// A picture of palette indexes (the low four bits count), `w` x `h`, one byte a pixel.
struct IndexPicture {
    const std::uint8_t* pixels;
    int w, h;
};

// Rows of 32-bit pixels, `pitch` bytes apart.
struct PixelRows {
    std::uint8_t* data;
    int pitch, w, h;
};

class PictureRows {
  public:
    // `colour` gives each index's pixel value in the window's format, `black` that of black.
    PictureRows(IndexPicture picture, const std::uint32_t colour[16], std::uint32_t black);

    // Window rows [y0, y1) of `out`: the picture in `view`, black beside it.
    void draw(const PixelRows& out, const ViewRect& view, int y0, int y1);

    // The bands of window rows, [first, end), where the picture in `view` shows something other
    // than black; `lit` tells which indexes are not black.
    std::vector<std::pair<int, int>> lit_bands(const ViewRect& view, const bool lit[16]) const;

    // The picture row that window row `y` of `view` shows (centre of the window pixel).
    int source_row(const ViewRect& view, int y) const;

  private:
    IndexPicture picture_;
    std::uint32_t colour_[16];
    std::uint32_t black_;
    std::vector<int> columns_;  // the picture column of each column of the view
    int columns_for_ = -1;      // the view width columns_ was made for
};

}  // namespace kv
