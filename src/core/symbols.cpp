// Building the point-symbol images.
#include "core/symbols.h"

#include <cmath>
#include <functional>
#include <utility>

namespace kv {

// The pointer leads into this object's own sym array, so it lasts only as long as the object, and
// building or clearing the images changes what it shows.
const Image* SymbolImages::for_symbol(std::string_view s) const {
    if (s.size() != 1) return nullptr;
    // The position in symbol_letters is also the index into sym, so the order of both must stay
    // the same: "D" is at 2 and gives sym[2].
    std::size_t i = symbol_letters.find(s[0]);
    return i == std::string_view::npos ? nullptr : &sym[i];
}

bool plotter_draws_shape(std::string_view s) {
    // The comparison is exact, so a small "t" counts as a plotter character.
    return s == "T" || s == "S" || s == "D";
}

int symbol_colour(std::string_view s) {
    if (s.size() != 1) return 1;
    std::size_t i = symbol_letters.find(s[0]);
    // "*" is at index 3 and gives 4, the number sym[3] is drawn with below.
    return i == std::string_view::npos ? 1 : int(i) + 1;
}

void build_symbol_images(SymbolImages& images, Screen& screen, bool colourscreen) {
    // Without a colour screen every number passed through here becomes 1.
    auto colour = [&](int c) { return colourscreen ? c : 1; };
    using Points = std::vector<std::pair<int, int>>;
    auto polyline = [&](const Points& pts, int c) {
        // A closed shape must repeat its first point at the end; an empty or one-point list draws
        // nothing.
        for (std::size_t i = 1; i < pts.size(); ++i)
            screen.line_px(pts[i - 1].first, pts[i - 1].second, pts[i].first, pts[i].second, c);
    };
    // Draws into the cleared corner, captures w x h and puts the corner back.
    auto capture = [&](int w, int h, const std::function<void()>& draw) {
        Image saved = screen.get_image_px(0, 0, w - 1, h - 1);
        Image blank;
        blank.w = w;
        blank.h = h;
        // Pixels that draw leaves alone stay 0 in the captured image, whatever the corner showed
        // before.
        blank.px.assign(std::size_t(w) * h, 0);
        screen.put_image_px(0, 0, blank, PutMode::overwrite);
        draw();
        Image img = screen.get_image_px(0, 0, w - 1, h - 1);
        screen.put_image_px(0, 0, saved, PutMode::overwrite);
        return img;
    };
    // The circle of "O" is round on the screen: its height follows the pixel aspect.
    double aspect = (4.0 / 3.0) * screen.height() / screen.width();
    // At 640 x 200 the aspect is about 0.417, so 1.25 rounds to a radius of 1; the minimum of 1
    // keeps the circle from going flat.
    int ry = std::max(1, int(std::lround(3 * aspect)));
    auto circle = [&](int c) { screen.ellipse_px(3, 2, 3, ry, c); };

    images.dot = capture(1, 1, [&] { screen.pset_px(0, 0, colour(10)); });
    // Odd sides give the cross a centre pixel, (5, 3).
    images.cross = capture(11, 7, [&] {
        screen.line_px(0, 3, 10, 3, colour(10));
        screen.line_px(5, 0, 5, 6, colour(10));
    });
    images.sym[0] = capture(7, 4, [&] {
        polyline({{0, 3}, {6, 3}, {3, 0}, {0, 3}}, screen.foreground());
    });
    images.sym[1] = capture(7, 5, [&] {
        polyline({{0, 0}, {6, 0}, {6, 4}, {0, 4}, {0, 0}}, colour(2));
    });
    images.sym[2] = capture(7, 5, [&] {
        polyline({{3, 0}, {0, 2}, {3, 4}, {6, 2}, {3, 0}}, colour(3));
    });
    images.sym[3] = capture(7, 5, [&] {
        screen.line_px(0, 2, 6, 2, colour(4));
        screen.line_px(6, 4, 0, 0, colour(4));
        screen.line_px(0, 4, 6, 0, colour(4));
    });
    images.sym[4] = capture(7, 5, [&] {
        screen.line_px(0, 0, 6, 4, colour(5));
        screen.line_px(0, 4, 6, 0, colour(5));
    });
    images.sym[5] = capture(7, 5, [&] {
        screen.line_px(0, 2, 6, 2, colour(6));
        screen.line_px(3, 0, 3, 4, colour(6));
    });
    images.sym[6] = capture(7, 5, [&] { circle(colour(7)); });
    images.sym[7] = capture(7, 5, [&] {
        circle(colour(8));
        screen.line_px(0, 2, 6, 2, colour(8));
    });
    // The strokes stay one pixel inside the box, which makes "x" smaller than "X".
    images.sym[8] = capture(7, 5, [&] {
        screen.line_px(1, 1, 5, 3, colour(9));
        screen.line_px(1, 3, 5, 1, colour(9));
    });
}

}  // namespace kv
