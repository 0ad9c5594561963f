// Nearest-pixel scaling of the emulated screen into the window's pixels.
#include "platform/sdl/picture_rows.h"

#include <algorithm>
#include <cstring>

namespace kv {

namespace {

// The source index that output pixel i of n shows, of m: the one under the pixel's centre, found
// in steps of 1/65536 as SDL's own scaler finds it, so that the window shows the same pixels as
// it did through SDL's renderer (a centre on the edge between two pixels takes the first).
int nearest(int i, int n, int m) {
    const std::int64_t step = (std::int64_t(m) << 16) / n;
    return int((step / 2 + i * step) >> 16);
}

}  // namespace

PictureRows::PictureRows(IndexPicture picture, const std::uint32_t colour[16], std::uint32_t black)
    : picture_(picture), black_(black) {
    std::copy(colour, colour + 16, colour_);
}

int PictureRows::source_row(const ViewRect& view, int y) const {
    return nearest(y - view.y, view.h, picture_.h);
}

void PictureRows::draw(const PixelRows& out, const ViewRect& view, int y0, int y1) {
    if (columns_for_ != view.w) {
        columns_.resize(std::size_t(std::max(view.w, 0)));
        for (int i = 0; i < view.w; ++i) columns_[std::size_t(i)] = nearest(i, view.w, picture_.w);
        columns_for_ = view.w;
    }
    const int vx0 = std::clamp(view.x, 0, out.w), vx1 = std::clamp(view.x + view.w, 0, out.w);
    int made = -1, made_from = -1;  // the last row drawn, and the picture row it showed
    for (int y = std::max(y0, 0); y < std::min(y1, out.h); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(out.data + std::ptrdiff_t(y) * out.pitch);
        if (y < view.y || y >= view.y + view.h || picture_.w <= 0 || picture_.h <= 0) {
            std::fill(row, row + out.w, black_);
            continue;
        }
        const int sy = source_row(view, y);
        if (made >= 0 && made_from == sy) {  // a picture row shown on several window rows
            std::memcpy(row, out.data + std::ptrdiff_t(made) * out.pitch, std::size_t(out.w) * 4);
            made = y;
            continue;
        }
        std::fill(row, row + vx0, black_);
        const std::uint8_t* src = picture_.pixels + std::ptrdiff_t(sy) * picture_.w;
        for (int x = vx0; x < vx1; ++x)
            row[x] = colour_[src[columns_[std::size_t(x - view.x)]] & 15];
        std::fill(row + vx1, row + out.w, black_);
        made = y;
        made_from = sy;
    }
}

std::vector<std::pair<int, int>> PictureRows::lit_bands(const ViewRect& view,
                                                        const bool lit[16]) const {
    std::vector<std::pair<int, int>> bands;
    if (picture_.w <= 0 || picture_.h <= 0) return bands;
    std::vector<bool> row_lit(std::size_t(std::max(picture_.h, 0)));
    for (int sy = 0; sy < picture_.h; ++sy) {
        const std::uint8_t* src = picture_.pixels + std::ptrdiff_t(sy) * picture_.w;
        row_lit[std::size_t(sy)] =
            std::any_of(src, src + picture_.w, [&](std::uint8_t i) { return lit[i & 15]; });
    }
    for (int y = view.y; y < view.y + view.h; ++y) {
        if (!row_lit[std::size_t(source_row(view, y))]) continue;
        if (!bands.empty() && bands.back().second == y)
            bands.back().second = y + 1;
        else
            bands.emplace_back(y, y + 1);
    }
    return bands;
}

}  // namespace kv
