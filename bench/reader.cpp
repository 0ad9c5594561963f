// Reading a full data file: 3 comment lines, " START" and 16300 points of two columns, as the
// writer writes them. Once through the file-format code alone, once through the reader's entry
// for the command-line file on a whole program.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "app/startup.h"
#include "core/program.h"
#include "data/data_file.h"
#include "data/data_menu.h"
#include "platform/headless/headless.h"
#include "platform/key_script.h"
#include "platform/line_reader.h"

namespace {

namespace fs = std::filesystem;

// The file, written once into a folder of its own, which goes at the end of the run.
struct SweepFolder {
    std::string dir = (fs::temp_directory_path() / "kvbench-XXXXXX").string();
    SweepFolder() {
        if (!mkdtemp(dir.data())) std::abort();
    }
    ~SweepFolder() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

const std::string& sweep_file() {
    static const SweepFolder folder;
    static const std::string path = [] {
        std::string p = folder.dir + "/SWEEP.DAT";
        std::ofstream out(p, std::ios::binary);
        out << "Magnetoresistance, sample 12b\r\nT = 4.2 K\r\nsweep -5 ... 5 T\r\n START\r\n";
        std::mt19937 rng(1);
        std::normal_distribution<float> noise(0, 0.002f);
        for (int i = 0; i < kv::maxpoints; ++i) {
            float b = -5 + 10 * float(i) / (kv::maxpoints - 1);
            float r = 1.2345f + 0.04f * b * b / (1 + 0.3f * std::fabs(b)) + noise(rng);
            out << kv::point_line(b, r) << "\r\n";
        }
        return p;
    }();
    return path;
}

void BM_ReadFileFormat(benchmark::State& state) {
    const std::string& path = sweep_file();
    auto st = std::make_unique<kv::Store>();
    st->xcolumn[1] = 1;
    st->ycolumn[1] = 2;
    st->xscale[1] = st->yscale[1] = 1;
    st->nthpoint[1] = 1;
    std::string buffer;  // kept from one read to the next, as the reader keeps it
    for (auto _ : state) {
        kv::LineReader file(path, buffer);
        kv::DataText f(file);
        kv::take_comments(*st, f);
        kv::take_layout(*st, 1, f);
        kv::PointsRead r = kv::take_points(*st, 1, f);
        if (r.count != kv::maxpoints) state.SkipWithError("not all points were read");
        benchmark::DoNotOptimize(st->ywork[kv::maxpoints]);
    }
}
BENCHMARK(BM_ReadFileFormat)->Unit(benchmark::kMillisecond);

void BM_ReadNamedFile(benchmark::State& state) {
    const std::string& path = sweep_file();
    kv::Screen screen;
    kv::HeadlessKeyboard keyboard(kv::parse_key_script(""), screen, nullptr);
    kv::HeadlessClock clock;
    kv::HeadlessSound sound(nullptr);
    kv::Platform platform{screen, keyboard, clock, sound, nullptr, 8, {}, true};
    auto p = std::make_unique<kv::Program>(platform);
    kv::install_hooks(*p);
    kv::initialise_program(*p, false);
    for (auto _ : state) {
        state.PauseTiming();
        p->store.nsets = 0;
        p->store.curset = 0;
        p->store.unplotted = false;
        p->app.cmdline = p->store.curname = path;
        state.ResumeTiming();
        kv::read_named_file(*p);
        if (p->store.readcount[1] != kv::maxpoints) state.SkipWithError("not all points were read");
    }
}
BENCHMARK(BM_ReadNamedFile)->Unit(benchmark::kMillisecond);

}  // namespace
