// A hard copy of 16300 points drawn as a picture: the HPGL that "Go" writes for the plot, read by
// the interpreter and drawn through cairo. One set with lines (a long sweep), and nine sets with
// lines and each its start-up symbol (triangles, squares and diamonds filled, characters).
#include "hardcopy/hpgl_render.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/startup.h"
#include "data/store.h"
#include "hardcopy/hardcopy.h"
#include "../tests/support/headless_program.h"
#include "plot/pipeline.h"
#include "sweep_sets.h"

namespace {

// The HPGL of a hard copy of `sets` sets holding 16300 points in all.
// Enter for every question: pen 2, no labels.
std::string hard_copy_hpgl(int sets, bool symbols) {
    kvtest::HeadlessProgram<> program;
    auto& p = program.p;
    kv::initialise_program(*p, false);
    kvbench::fill_sweep_sets(*p, sets);
    for (int s = 1; s <= sets; ++s) {
        if (!symbols) p->store.symbol[std::size_t(s)].clear();
        p->hardcopy.symfill[std::size_t(s)] = "F";
    }
    kv::plot_pipeline(*p);
    const std::string path =
        std::filesystem::temp_directory_path() / ("kv-bench-" + std::to_string(getpid()) + ".hpgl");
    kv::HardcopyState& hc = p->hardcopy;
    hc.tofile = true;
    hc.hpglname = path;
    hc.p1x = 1000, hc.p1y = 1000, hc.p2x = 9000, hc.p2y = 6500;
    kv::hpgl_plot(*p);
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::remove(path.c_str());
    return ss.str();
}

void render(benchmark::State& state, const std::string& hpgl, kv::PictureFormat f) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string out = kv::render_hpgl(hpgl, f);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["hpgl_kB"] = double(hpgl.size()) / 1000;
    state.counters["out_kB"] = double(bytes) / 1000;
}

void BM_OneSetWithLines(benchmark::State& state) {
    static const std::string hpgl = hard_copy_hpgl(1, false);
    render(state, hpgl, kv::PictureFormat(state.range(0)));
}
void BM_NineSetsWithSymbols(benchmark::State& state) {
    static const std::string hpgl = hard_copy_hpgl(9, true);
    render(state, hpgl, kv::PictureFormat(state.range(0)));
}

// The interpreter alone, its strokes counted and dropped.
struct CountingSink : kv::PenSink {
    long segments = 0;
    void select_pen(int) override {}
    void line_type(const std::vector<double>&) override {}
    void segment(kv::PlotterPoint, kv::PlotterPoint) override { ++segments; }
};
void BM_InterpreterOnly(benchmark::State& state) {
    static const std::string one = hard_copy_hpgl(1, false), nine = hard_copy_hpgl(9, true);
    const std::string& hpgl = state.range(0) ? nine : one;
    CountingSink sink;
    for (auto _ : state) kv::run_hpgl(hpgl, kv::roman_simplex(), sink);
    state.counters["segments"] = double(sink.segments) / double(state.iterations());
}
BENCHMARK(BM_InterpreterOnly)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// 0 PDF, 1 SVG, 2 PNG.
BENCHMARK(BM_OneSetWithLines)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NineSetsWithSymbols)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
