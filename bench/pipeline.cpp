// A full redraw (plot_pipeline) of nine sets holding 16300 points in all, with lines and
// symbols, on the 640 x 350 16-colour screen of the headless backend.
#include "plot/pipeline.h"

#include <benchmark/benchmark.h>

#include "app/startup.h"
#include "data/store.h"
#include "platform/headless/headless.h"
#include "sweep_sets.h"

namespace {

struct Bench {
    Bench()
        : keyboard({}, screen, nullptr),
          sound(nullptr),
          platform{screen, keyboard, clock, sound, nullptr, 8, {}, true},
          p(platform) {
        kv::install_hooks(p);
        kv::initialise_program(p, false);
        kvbench::fill_sweep_sets(p, 9);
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
