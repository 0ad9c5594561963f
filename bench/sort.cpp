// The sort of the reader's option and of Massage, on 16300 points: X in order, X all different
// (shuffled and reversed), and shuffled X with many equal values, which need the exchanges.
//   BM_Sort/kind         the sort the program uses: "ms" per sort, "ratio" its time over the
//                        exchange sort's on the same data (goal: under 5 ms where X are in order
//                        or all different; never above 1 elsewhere)
//   BM_ExchangeSort/kind the exchange sort itself, as the program sorted before
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

#include "data/data_file.h"
#include "data/store_state.h"

namespace {

using Clock = std::chrono::steady_clock;

enum Kind { ordered, shuffled, reversed, ties };

const char* const kind_names[] = {"ordered", "shuffled", "reversed", "ties"};

struct Points {
    std::vector<float> x, y;  // from index 1, as the sort takes them
};

Points points(Kind kind) {
    const int n = kv::maxpoints;
    Points p;
    p.x.assign(std::size_t(n) + 1, 0);
    p.y.assign(std::size_t(n) + 1, 0);
    std::mt19937 rng(7);
    for (int i = 1; i <= n; ++i) {
        p.x[std::size_t(i)] = kind == reversed ? float(n - i) * 0.01f : float(i) * 0.01f;
        if (kind == ties) p.x[std::size_t(i)] = float(rng() % 100);
        p.y[std::size_t(i)] = float(i);
    }
    if (kind == shuffled || kind == ties) std::shuffle(p.x.begin() + 1, p.x.end(), rng);
    return p;
}

double time_sort(void (*sort)(float*, float*, int), const Points& in) {
    Points p = in;
    auto t0 = Clock::now();
    sort(p.x.data(), p.y.data(), kv::maxpoints);
    auto t1 = Clock::now();
    benchmark::DoNotOptimize(p.x.data());
    return std::chrono::duration<double>(t1 - t0).count();
}

void BM_Sort(benchmark::State& state) {
    const Points in = points(Kind(state.range(0)));
    state.SetLabel(kind_names[state.range(0)]);
    double t_new = 0, t_old = 0;
    for (auto _ : state) {
        double t = time_sort(kv::exchange_sort, in);
        t_new += t;
        t_old += time_sort(kv::literal_exchange_sort, in);
        state.SetIterationTime(t);
    }
    state.counters["ms"] = 1000 * t_new / double(state.iterations());
    state.counters["ratio"] = t_new / t_old;
}
BENCHMARK(BM_Sort)->DenseRange(ordered, ties)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ExchangeSort(benchmark::State& state) {
    const Points in = points(Kind(state.range(0)));
    state.SetLabel(kind_names[state.range(0)]);
    for (auto _ : state) state.SetIterationTime(time_sort(kv::literal_exchange_sort, in));
}
BENCHMARK(BM_ExchangeSort)
    ->DenseRange(ordered, ties)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
