// The number texts: the formatter against the one it replaced, on plotter coordinates and data
// values and over the whole single range; and a differential run over millions of values that
// fails when one text differs.
#include "ui/numtext.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "../tests/support/number_sample.h"
#include "../tests/support/numtext_reference.h"
#include "paired.h"

namespace {

// Frame coordinates times 10000 as the plotter gets them, and data values near 1.
const std::vector<double>& plotter_values() {
    static const std::vector<double> v = [] {
        std::vector<double> out;
        std::mt19937 rng(3);
        std::uniform_real_distribution<float> u(-0.1f, 1.1f), d(-20, 20);
        for (int i = 0; i < 16300; ++i) {
            out.push_back(double(float(u(rng) * 10000)));
            out.push_back(double(d(rng)));
        }
        return out;
    }();
    return v;
}

const std::vector<double>& whole_range() {
    static const std::vector<double> v = [] {
        std::vector<double> out;
        std::mt19937 rng(4);
        while (out.size() < 32600) {
            float f = kvtest::float_of_bits(std::uint32_t(rng()));
            if (std::isfinite(f)) out.push_back(f);
        }
        return out;
    }();
    return v;
}

template <std::string (*F)(double)>
void run(benchmark::State& state, const std::vector<double>& values) {
    std::size_t chars = 0;
    for (auto _ : state)
        for (double x : values) chars += F(x).size();
    benchmark::DoNotOptimize(chars);
    state.SetItemsProcessed(std::int64_t(state.iterations() * values.size()));
}

void BM_NumTextPlotter(benchmark::State& s) {
    run<kv::num_text>(s, plotter_values());
}
void BM_NumTextPlotterBefore(benchmark::State& s) {
    run<kv::reference::num_text>(s, plotter_values());
}
void BM_NumTextWholeRange(benchmark::State& s) {
    run<kv::num_text>(s, whole_range());
}
void BM_NumTextWholeRangeBefore(benchmark::State& s) {
    run<kv::reference::num_text>(s, whole_range());
}
void BM_StdTextWholeRange(benchmark::State& s) {
    run<kv::std_text>(s, whole_range());
}
void BM_StdTextWholeRangeBefore(benchmark::State& s) {
    run<kv::reference::std_text>(s, whole_range());
}
BENCHMARK(BM_NumTextPlotter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NumTextPlotterBefore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NumTextWholeRange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NumTextWholeRangeBefore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdTextWholeRange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdTextWholeRangeBefore)->Unit(benchmark::kMillisecond);

// The ratios before / now of paired runs (median of 101): how many times faster the texts are
// than with the formatter they replaced, on plotter coordinates and over the whole single range.
void BM_NumTextRatio(benchmark::State& state) {
    for (auto _ : state) {
        for (bool plotter : {true, false}) {
            const std::vector<double>& v = plotter ? plotter_values() : whole_range();
            std::size_t chars = 0;
            auto now = [&] {
                for (double x : v) chars += kv::num_text(x).size();
            };
            auto before = [&] {
                for (double x : v) chars += kv::reference::num_text(x).size();
            };
            state.counters[plotter ? "plotter before/now" : "whole range before/now"] =
                kvbench::median_ratio(before, now, 101);
            benchmark::DoNotOptimize(chars);
        }
    }
}
BENCHMARK(BM_NumTextRatio)->Iterations(1)->Unit(benchmark::kSecond);

// Every text of the sample with a million random values of each kind (some five million values),
// compared with the formatter it replaced; "differ" must be 0.
void BM_NumTextDifferential(benchmark::State& state) {
    long values = 0, differ = 0;
    for (auto _ : state)
        kvtest::for_each_sample_value(1000000, [&](double v) {
            ++values;
            if (kv::std_text(v) != kv::reference::std_text(v) ||
                kv::num_text(v) != kv::reference::num_text(v) ||
                kv::short_num_text(v) != kv::reference::short_num_text(v))
                ++differ;
        });
    state.counters["values"] = double(values);
    state.counters["differ"] = double(differ);
    if (differ != 0) state.SkipWithError("a number text differs from the formatter it replaced");
}
BENCHMARK(BM_NumTextDifferential)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
