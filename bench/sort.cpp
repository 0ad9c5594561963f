// The sort of the reader's option and of Massage, on 16300 points: X in order, X all different
// (shuffled and reversed), X with equal values (shuffled over 10, 100 and 1000 values, and a
// sweep up and down again over the same values), whose order the exchanges decide.
//   BM_Sort/kind         the sort the program uses: "ms" per sort, "ratio" its time over the
//                        exchange sort's on the same data, timed in pairs with it (goal: under
//                        5 ms where X are in order or all different, at most 10 ms elsewhere)
//   BM_ExchangeSort/kind the exchange sort itself, as the program sorted before
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

#include "core/store_state.h"
#include "data/data_file.h"
#include "data/exchange_sort.h"

namespace {

using Clock = std::chrono::steady_clock;

enum Kind { ordered, shuffled, reversed, ties10, ties100, ties1000, sweeps };

const char* const kind_names[] = {"ordered",     "shuffled",     "reversed", "ties of 10",
                                  "ties of 100", "ties of 1000", "sweeps"};

struct Points {
    std::vector<float> x, y;  // from index 1, as the sort takes them
};

Points points(Kind kind) {
    const int n = kv::maxpoints;
    Points p;
    p.x.assign(std::size_t(n) + 1, 0);
    p.y.assign(std::size_t(n) + 1, 0);
    std::mt19937 rng(7);
    const unsigned values = kind == ties10 ? 10 : kind == ties100 ? 100 : 1000;
    for (int i = 1; i <= n; ++i) {
        float& x = p.x[std::size_t(i)];
        x = float(i) * 0.01f;
        if (kind == reversed) x = float(n - i) * 0.01f;
        if (kind == ties10 || kind == ties100 || kind == ties1000) x = float(rng() % values);
        if (kind == sweeps) x = float(std::min(i, n + 1 - i));  // 1 ... 8150 ... 1
        p.y[std::size_t(i)] = float(i);
    }
    if (kind == shuffled) std::shuffle(p.x.begin() + 1, p.x.end(), rng);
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

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_Sort(benchmark::State& state) {
    const Points in = points(Kind(state.range(0)));
    state.SetLabel(kind_names[state.range(0)]);
    // Each iteration times both sorts on the same data, in turn: the figures are medians over
    // the iterations, the ratio one of each pair's.
    std::vector<double> times, ratios;
    for (auto _ : state) {
        const bool old_first = times.size() % 2 == 1;
        double t_old = old_first ? time_sort(kv::literal_exchange_sort, in) : 0;
        const double t = time_sort(kv::exchange_sort, in);
        if (!old_first) t_old = time_sort(kv::literal_exchange_sort, in);
        state.SetIterationTime(t);
        times.push_back(t);
        ratios.push_back(t / t_old);
    }
    state.counters["ms"] = 1000 * median(times);
    state.counters["ratio"] = median(ratios);
}
BENCHMARK(BM_Sort)
    ->DenseRange(ordered, sweeps)
    ->UseManualTime()
    ->Iterations(11)
    ->Unit(benchmark::kMillisecond);

void BM_ExchangeSort(benchmark::State& state) {
    const Points in = points(Kind(state.range(0)));
    state.SetLabel(kind_names[state.range(0)]);
    for (auto _ : state) state.SetIterationTime(time_sort(kv::literal_exchange_sort, in));
}
BENCHMARK(BM_ExchangeSort)
    ->DenseRange(ordered, sweeps)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
