// Writing 16300 points: the point lines of a set as the writer makes them (six-digit data, data
// of seven to nine digits, and both on logarithmic axes), and a whole write of such a set through
// the writer, which ends with the file synced to the disk.
#include "data/writer.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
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

// The parts of a whole write, apart: the point lines as the writer builds them, the floor's
// texts, and a ready text written through the careful write (to a new name, as BM_WriteSet does)
// or plainly, opened over an old file and synced.
void BM_PointLinesAsWritten(benchmark::State& state) {
    Points p = sweep(int(state.range(0)));
    for (auto _ : state) {
        std::string out;
        out.reserve(p.x.size() * 32);
        kv::append_point_lines(out, p.x.data(), p.y.data(), p.x.size(), false, false);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_PointLinesAsWritten)->Arg(6)->Arg(7)->Unit(benchmark::kMillisecond);

std::string to_chars_text(const Points& pts) {
    std::string out;
    char buf[32];
    for (std::size_t i = 0; i < pts.x.size(); ++i) {
        char* e = std::to_chars(buf, buf + sizeof buf, pts.x[i]).ptr;
        out.append(buf, e);
        out.append(std::size_t(std::max<std::ptrdiff_t>(1, 14 - (e - buf))), ' ');
        e = std::to_chars(buf, buf + sizeof buf, pts.y[i]).ptr;
        out.append(buf, e);
        out += "\r\n";
    }
    return out;
}

void BM_ToCharsText(benchmark::State& state) {
    Points p = sweep(int(state.range(0)));
    for (auto _ : state) {
        std::string out = to_chars_text(p);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_ToCharsText)->Arg(6)->Arg(7)->Unit(benchmark::kMillisecond);

void BM_CarefulWriteOnly(benchmark::State& state) {
    namespace fs = std::filesystem;
    std::string dir = (fs::temp_directory_path() / "kvbench-XXXXXX").string();
    if (!mkdtemp(dir.data())) std::abort();
    const std::string text = to_chars_text(sweep(7)), path = dir + "/OUT.DAT";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(path);
        state.ResumeTiming();
        kv::CarefulFile out(path);
        out.write(text);
        out.commit();
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_CarefulWriteOnly)->Unit(benchmark::kMillisecond);

void BM_PlainWriteOnly(benchmark::State& state) {
    namespace fs = std::filesystem;
    const std::string path = (fs::temp_directory_path() / "kvbench-floor.dat").string();
    const std::string text = to_chars_text(sweep(7));
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::write(fd, text.data(), text.size()) != ssize_t(text.size()) ||
            ::fsync(fd) != 0)
            std::abort();
        ::close(fd);
    }
    fs::remove(path);
}
BENCHMARK(BM_PlainWriteOnly)->Unit(benchmark::kMillisecond);

// The writer on a whole program: "Name of output file", Write-it, the file synced and renamed.
// `others` files lie in the folder besides (a folder of a long series of measurements).
void whole_write(benchmark::State& state, int digits, int others) {
    namespace fs = std::filesystem;
    std::string dir = (fs::temp_directory_path() / "kvbench-XXXXXX").string();
    if (!mkdtemp(dir.data())) std::abort();
    const fs::path old = fs::current_path();
    fs::current_path(dir);
    // Links to one file: removed afterwards they free no inodes, which would make the file
    // system slower to give new ones (every save takes one) for a while.
    for (int i = 0; i < others; ++i) {
        const std::string name = "M" + std::to_string(i) + ".DAT";
        const int fd = i == 0 ? ::open(name.c_str(), O_WRONLY | O_CREAT, 0644) : 0;
        if (fd < 0 || (i > 0 && ::link("M0.DAT", name.c_str()) != 0)) std::abort();
        if (i == 0) ::close(fd);
    }
    Points pts = sweep(digits);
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
// state.range(0): the significant digits of Y (X has six).
void BM_WriteSet(benchmark::State& state) {
    whole_write(state, int(state.range(0)), 0);
}
BENCHMARK(BM_WriteSet)->Arg(6)->Arg(7)->Unit(benchmark::kMillisecond);
// state.range(0): the other files in the folder; Y of seven digits.
void BM_WriteSetInFullFolder(benchmark::State& state) {
    whole_write(state, 7, int(state.range(0)));
}
BENCHMARK(BM_WriteSetInFullFolder)->Arg(3000)->Unit(benchmark::kMillisecond);

// The floor of a write: the same points' shortest texts by std::to_chars, written and synced.
void BM_ToCharsWriteFloor(benchmark::State& state) {
    namespace fs = std::filesystem;
    const std::string path = (fs::temp_directory_path() / "kvbench-floor.dat").string();
    Points pts = sweep(int(state.range(0)));
    for (auto _ : state) {
        const std::string out = to_chars_text(pts);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::write(fd, out.data(), out.size()) != ssize_t(out.size()) ||
            ::fsync(fd) != 0)
            std::abort();
        ::close(fd);
    }
    fs::remove(path);
}
BENCHMARK(BM_ToCharsWriteFloor)->Arg(6)->Arg(7)->Unit(benchmark::kMillisecond);

}  // namespace
