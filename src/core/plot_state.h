// The plot pipeline's and the set drawing's state, and the per-set plot options.
#pragma once

#include <cstdint>
#include <string>

#include "core/store_state.h"

namespace kv {

class HpglChannel;

struct PlotState {
    // Pipeline.
    bool toplotter = false;       // drawing also goes to the HPGL channel
    HpglChannel* hpgl = nullptr;  // opened by the hard copy while toplotter is on
    bool plotall = false;         // a pass over all sets is running
    std::int16_t plotfile = 0;    // the set that pass draws
    bool forcerescale = false;    // plot_pipeline demands a full redraw
    float S = 0;                  // plotter user units per frame side
    float tick_len = 0, ytick_len = 0;
    std::string yexptext, yticktext;

    // Per-set options.
    SetTable<float> noline{};  // -1: dots only, 0: lines
    SetTable<std::int16_t> setcolour{};

    // Drawing.
    std::int16_t subsetcolour = 0;
    std::int16_t pen = 0;
    bool penlifted = false;
    bool keysym_off = false;
    bool symbol_mode = false;  // an "SM" with a character is in force on the plotter
    float symw = 0, symh = 0, symstretch = 0;
    std::string linestyle;  // "L", "P", "" or "F" (the flashing display)
    float flash_dx = 0, flash_dy = 0;
};

}  // namespace kv
