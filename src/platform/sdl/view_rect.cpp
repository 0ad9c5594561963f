// The 4:3 view of the window.
#include "platform/sdl/view_rect.h"

#include <cstdint>

namespace kv {

ViewRect fit_4_3(int w, int h) {
    ViewRect r;
    if (std::int64_t(w) * 3 > std::int64_t(h) * 4) {
        r.h = h;
        r.w = h * 4 / 3;
    } else {
        r.w = w;
        r.h = w * 3 / 4;
    }
    r.x = (w - r.w) / 2;
    r.y = (h - r.h) / 2;
    return r;
}

}  // namespace kv
