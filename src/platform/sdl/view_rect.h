// Where the emulated screen sits in a window of any size.
#pragma once

namespace kv {

// The part of a w x h window the screen fills: the largest centred 4:3 rectangle.
struct ViewRect {
    int x = 0, y = 0, w = 0, h = 0;
};
ViewRect fit_4_3(int w, int h);

}  // namespace kv
