// The cursor's state: its mode and position, the zoom corners, and the subset breaks of each set.
#pragma once

#include <array>
#include <cstdint>

#include "core/store_state.h"

namespace kv {

constexpr int maxbreaks = 9;

struct CursorState {
    bool pointjump = false;
    float cursorx = 0, cursory = 0;  // reference corner of the cross image, frame units
    std::int16_t cursorpoint = 0;
    bool zoommode = false;
    bool cornerset = false;
    float corner1x = 0, corner1y = 0;
    float cursorvalx = 0, cursorvaly = 0;  // data units
    float dotspacing = 0;                  // of the dotted zoom rectangle

    SetTable<std::int16_t> nbreaks{};
    // breaks[k][i]: the point at which subset k of set i ends, k = 1 ... nbreaks(i).
    std::array<SetTable<std::int16_t>, maxbreaks + 2> breaks{};
};

}  // namespace kv
