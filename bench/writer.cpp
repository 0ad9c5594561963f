// Writing 16300 points: the point lines of a set as the writer makes them (six-digit data, data
// of seven to nine digits, and both on logarithmic axes), and a whole write of such a set through
// the writer, which ends with the file synced to the disk.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/startup.h"
#include "core/program.h"
#include "data/data_file.h"
#include "data/store.h"
#include "data/writer.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/key_script.h"
#include "ui/numtext.h"

namespace {

// A sweep as a file holds it, read by the reading rule: x with six digits, y with `digits`.
struct Points {
    std::vector<float> x, y;
};

Points sweep(int digits) {
    Points p;
    std::mt19937 rng(1);
    std::normal_distribution<double> noise(0, 0.002);
    for (int i = 0; i < kv::maxpoints; ++i) {
        double b = -5 + 10.0 * i / (kv::maxpoints - 1);
        double r = 1.2345 + 0.04 * b * b / (1 + 0.3 * std::fabs(b)) + noise(rng);
        float x, y;
        std::size_t used;
        kv::read_single(kv::num_text_digits(b, 6), x, used);
        kv::read_single(kv::num_text_digits(r, digits), y, used);
        p.x.push_back(x);
        p.y.push_back(y);
    }
    return p;
}

void lines(benchmark::State& state, int digits, bool log) {
    Points p = sweep(digits);
    if (log)
        for (float& y : p.y) y = kv::log_store_value(y);
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string out;
        for (std::size_t i = 0; i < p.x.size(); ++i) {
            out += kv::store_point_line(p.x[i], p.y[i], false, log);
            out += "\r\n";
        }
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = double(bytes);
}

void BM_PointLinesSixDigits(benchmark::State& s) {
    lines(s, 6, false);
}
void BM_PointLinesEightDigits(benchmark::State& s) {
    lines(s, 8, false);
}
void BM_PointLinesSixDigitsLogY(benchmark::State& s) {
    lines(s, 6, true);
}
void BM_PointLinesEightDigitsLogY(benchmark::State& s) {
    lines(s, 8, true);
}
BENCHMARK(BM_PointLinesSixDigits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointLinesEightDigits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointLinesSixDigitsLogY)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointLinesEightDigitsLogY)->Unit(benchmark::kMillisecond);

// The writer on a whole program: "Name of output file", Write-it, the file synced and renamed.
void BM_WriteSet(benchmark::State& state) {
    namespace fs = std::filesystem;
    std::string dir = (fs::temp_directory_path() / "kvbench-XXXXXX").string();
    if (!mkdtemp(dir.data())) std::abort();
    const fs::path old = fs::current_path();
    fs::current_path(dir);
    Points pts = sweep(6);
    kv::Screen screen;
    kv::HeadlessClock clock;
    kv::HeadlessSound sound(nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        kv::HeadlessKeyboard keyboard(kv::parse_key_script("OUT.DAT<CR>W"), screen, nullptr);
        kv::Platform platform{screen, keyboard, clock, sound, nullptr, 8, {}, true};
        auto p = std::make_unique<kv::Program>(platform);
        kv::install_hooks(*p);
        kv::initialise_program(*p, false);
        kv::Store& st = p->store;
        st.nsets = st.curset = 1;
        st.curname = st.setname[1] = "IN.DAT";
        st.setstart[1] = 1;
        st.readcount[1] = st.setcount[1] = kv::maxpoints;
        for (int i = 0; i < kv::maxpoints; ++i) {
            st.xstore[std::size_t(i + 1)] = pts.x[std::size_t(i)];
            st.ystore[std::size_t(i + 1)] = pts.y[std::size_t(i)];
        }
        p->axes.firstplot = false;
        std::filesystem::remove("OUT.DAT");
        state.ResumeTiming();
        kv::write_set(*p);
    }
    fs::current_path(old);
    fs::remove_all(dir);
}
BENCHMARK(BM_WriteSet)->Unit(benchmark::kMillisecond);

}  // namespace
