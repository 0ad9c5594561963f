// A full redraw (plot_pipeline) of nine sets holding 16300 points in all, with lines and
// symbols, on the 640 x 350 16-colour screen of the headless backend.
#include "plot/pipeline.h"

#include <benchmark/benchmark.h>

#include <cmath>

#include "app/startup.h"
#include "data/store.h"
#include "platform/headless/headless.h"

namespace {

struct Bench {
    Bench()
        : keyboard({}, screen, nullptr),
          sound(nullptr),
          platform{screen, keyboard, clock, sound, nullptr, 8, {}, true},
          p(platform) {
        kv::install_hooks(p);
        kv::initialise_program(p, false);
        kv::Store& st = p.store;
        const int per_set = kv::maxpoints / 9;  // 1811, and the last set takes the rest
        int pos = 1;
        for (int s = 1; s <= 9; ++s) {
            const std::size_t c = std::size_t(s);
            int n = s < 9 ? per_set : kv::maxpoints - pos + 1;
            st.setname[c] = "SET" + std::to_string(s) + ".DAT";
            st.setstart[c] = std::int16_t(pos);
            st.setcount[c] = st.readcount[c] = std::int16_t(n);
            for (int i = 0; i < n; ++i, ++pos) {
                double x = double(i) / n;
                st.xstore[std::size_t(pos)] = float(x * 100);
                st.ystore[std::size_t(pos)] = float(s + std::sin(12 * x + s) * 0.8);
            }
            p.plot.noline[c] = 0;  // lines, and each set keeps its start-up symbol
            p.plot.setcolour[c] = std::int16_t(s);
            st.curset = std::int16_t(s);
            kv::set_extents(p);
        }
        st.nsets = 9;
        st.curname = st.setname[9];
        p.axes.firstplot = false;
        kv::plot_pipeline(p);
    }

    kv::Screen screen;
    kv::HeadlessKeyboard keyboard;
    kv::HeadlessClock clock;
    kv::HeadlessSound sound;
    kv::Platform platform;
    kv::Program p;
};

void BM_FullRedraw(benchmark::State& state) {
    static Bench b;
    for (auto _ : state) {
        kv::plot_pipeline(b.p);
        benchmark::DoNotOptimize(b.screen.pixels().data());
    }
    state.SetItemsProcessed(state.iterations() * kv::maxpoints);
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond);

}  // namespace
