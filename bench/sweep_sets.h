// The sets the drawing benchmarks plot: `sets` sets holding 16300 points in all, each a sweep of
// X from 0 to 100 with a sine in Y, drawn with lines in its own colour and its start-up symbol.
#pragma once

#include <cmath>
#include <string>

#include "core/program.h"
#include "data/store.h"

namespace kvbench {

inline void fill_sweep_sets(kv::Program& p, int sets) {
    kv::Store& st = p.store;
    int pos = 1;
    for (int s = 1; s <= sets; ++s) {
        const std::size_t c = std::size_t(s);
        int n = s < sets ? kv::maxpoints / sets : kv::maxpoints - pos + 1;  // the last the rest
        st.setname[c] = "SET" + std::to_string(s) + ".DAT";
        st.setstart[c] = std::int16_t(pos);
        st.setcount[c] = st.readcount[c] = std::int16_t(n);
        for (int i = 0; i < n; ++i, ++pos) {
            double x = double(i) / n;
            st.xstore[std::size_t(pos)] = float(x * 100);
            st.ystore[std::size_t(pos)] = float(s + std::sin(12 * x + s) * 0.8);
        }
        p.plot.noline[c] = 0;
        p.plot.setcolour[c] = std::int16_t(s);
        st.curset = std::int16_t(s);
        kv::set_extents(p);
    }
    st.nsets = std::int16_t(sets);
    st.curname = st.setname[std::size_t(sets)];
    p.axes.firstplot = false;
}

}  // namespace kvbench
