// Hard-copy settings, the derived character and symbol sizes, and the labels.
#pragma once

#include <cstdint>
#include <string>

#include "core/store_state.h"

namespace kv {

struct HardcopyState {
    bool tofile = false;
    std::string hpglname;
    std::int16_t comport = 0;
    float penspeed = 0;
    float charsize = 0, symsize = 0;
    float p1x = 0, p1y = 0, p2x = 0, p2y = 0;
    float p1xlab = 0;
    float expandpct = 0;
    std::string ylabelangle;  // "H" or "V"
    std::string labelloc;     // "", "UL", "UR", "LL", "LR"
    float labelx = 0, labely = 0;
    std::string xlabel, ylabel, graphlabel;
    SetTable<std::string> symfill;
    SetTable<std::string> datalabel;
    // The key of a data label stands S * (keyoffset_y * symh + keyoffset_x) / 200 above the
    // label's base line; set to 2.7 and 0.3 at every hard copy.
    float keyoffset_x = 0, keyoffset_y = 0;

    // Character sizes in percent (as sent with SR) and in user units.
    float basechw = 0, basechh = 0, chw = 0, chh = 0;
    float chwu = 0, chhu = 0;
    float charpitch = 0, linepitch = 0;
    float plotaspect = 0;
};

}  // namespace kv
