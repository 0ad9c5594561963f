// A full redraw (plot_pipeline) of nine sets of 16300 points each in the one-set-at-a-time
// mode: every set is read again from its file, committed and drawn with lines, on the 640 x 350
// 16-colour screen of the headless backend. The goal is at most 6 ms for the whole redraw of
// unchanged files; the redraw of changed ones parses every number again.
#include <benchmark/benchmark.h>
#include <fcntl.h>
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
#include "data/store.h"
#include "platform/headless/headless.h"
#include "plot/pipeline.h"

namespace {

namespace fs = std::filesystem;

struct Bench {
    Bench()
        : keyboard({}, screen, nullptr),
          sound(nullptr),
          platform{screen, keyboard, clock, sound, nullptr, 8, {}, true},
          p(std::make_unique<kv::Program>(platform)) {
        dir = (fs::temp_directory_path() / "kvbench-pass-XXXXXX").string();
        if (!mkdtemp(dir.data())) std::abort();
        kv::install_hooks(*p);
        kv::initialise_program(*p, false);
        kv::Store& st = p->store;
        std::mt19937 rng(9);
        std::normal_distribution<float> noise(0, 0.002f);
        for (int s = 1; s <= 9; ++s) {
            const std::size_t c = std::size_t(s);
            const std::string name = dir + "/SET" + std::to_string(s) + ".DAT";
            std::ofstream out(name, std::ios::binary);
            out << "Sweep " << s << "\r\nT = 4.2 K\r\n START\r\n";
            for (int i = 0; i < kv::maxpoints; ++i) {
                float b = -5 + 10 * float(i) / (kv::maxpoints - 1);
                float r = float(s) + 0.04f * b * b / (1 + 0.3f * std::fabs(b)) + noise(rng);
                out << kv::point_line(b, r) << "\r\n";
            }
            // As the reader leaves a set of more than 300 points: no symbol, drawn with lines.
            st.setname[c] = name;
            st.setstart[c] = 1;
            st.setcount[c] = st.readcount[c] = kv::maxpoints;
            st.ncolumns[c] = 2;
            st.symbol[c].clear();
            st.shapesym[c] = false;
            p->plot.noline[c] = 0;
            p->plot.setcolour[c] = std::int16_t(s);
            st.setxmin[c] = -5;
            st.setxmax[c] = 5;
            st.setymin[c] = float(s) - 0.01f;
            st.setymax[c] = float(s) + 0.6f;
        }
        st.nsets = st.curset = 9;
        st.curname = st.setname[9];
        st.allresident = false;
        p->axes.firstplot = false;
        kv::plot_pipeline(*p);
        if (st.readcount[1] != kv::maxpoints) std::abort();
    }
    ~Bench() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    std::string dir;
    kv::Screen screen;
    kv::HeadlessKeyboard keyboard;
    kv::HeadlessClock clock;
    kv::HeadlessSound sound;
    kv::Platform platform;
    std::unique_ptr<kv::Program> p;
};

void BM_RedrawNineFilesOneAtATime(benchmark::State& state) {
    static Bench b;
    for (auto _ : state) {
        kv::plot_pipeline(*b.p);
        benchmark::DoNotOptimize(b.screen.pixels().data());
    }
    if (b.p->store.readcount[9] != kv::maxpoints) state.SkipWithError("a set was not read whole");
    state.SetItemsProcessed(state.iterations() * 9 * kv::maxpoints);
}
BENCHMARK(BM_RedrawNineFilesOneAtATime)->Unit(benchmark::kMillisecond);

// The same redraw where every file has changed since the pass before (as while an instrument
// writes them): one digit of each is changed, keeping the file's size, so that every file is
// read and its numbers parsed again.
void BM_RedrawNineChangedFiles(benchmark::State& state) {
    static Bench b;
    char digit = '1';
    for (auto _ : state) {
        state.PauseTiming();
        digit = digit == '1' ? '2' : '1';
        for (int s = 1; s <= 9; ++s) {
            const int fd = open(b.p->store.setname[std::size_t(s)].c_str(), O_WRONLY);
            // The first digit of the last point's Y, beyond what a pass stops reading early at.
            const off_t end = lseek(fd, 0, SEEK_END);
            if (fd < 0 || pwrite(fd, &digit, 1, end - 9) != 1) std::abort();
            close(fd);
        }
        state.ResumeTiming();
        kv::plot_pipeline(*b.p);
        benchmark::DoNotOptimize(b.screen.pixels().data());
    }
    if (b.p->store.readcount[9] != kv::maxpoints) state.SkipWithError("a set was not read whole");
    state.SetItemsProcessed(state.iterations() * 9 * kv::maxpoints);
}
BENCHMARK(BM_RedrawNineChangedFiles)->Unit(benchmark::kMillisecond);

}  // namespace
