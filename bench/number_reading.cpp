// Reading the numbers of a 16300-point file: the reader against the one it replaced (strtod behind
// the reading rule) and against a plain decimal scanner that only adds up digits; the ratios of
// paired runs; and a differential run over millions of texts that fails when one value differs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "../tests/support/number_sample.h"
#include "../tests/support/plain_lines.h"
#include "../tests/support/reader_reference.h"
#include "data/data_file.h"
#include "paired.h"
#include "ui/numtext.h"

namespace {

// The 32600 number texts of a 16300-point sweep: as the program writes them, or as a logger
// writes them with printf.
std::vector<std::string> sweep_texts(bool printf_form) {
    std::vector<std::string> out;
    std::mt19937 rng(1);
    std::normal_distribution<float> noise(0, 0.002f);
    char buf[32];
    for (int i = 0; i < kv::maxpoints; ++i) {
        float b = -5 + 10 * float(i) / (kv::maxpoints - 1);
        float r = 1.2345f + 0.04f * b * b / (1 + 0.3f * std::fabs(b)) + noise(rng);
        if (printf_form) {
            std::snprintf(buf, sizeof buf, "%.6f", double(b));
            out.push_back(buf);
            std::snprintf(buf, sizeof buf, "%.7e", double(r));
            out.push_back(buf);
        } else {
            out.push_back(kv::file_number(b));
            out.push_back(kv::file_number(r));
        }
    }
    return out;
}

const std::vector<std::string>& written() {
    static const std::vector<std::string> t = sweep_texts(false);
    return t;
}
const std::vector<std::string>& logged() {
    static const std::vector<std::string> t = sweep_texts(true);
    return t;
}

// What a scanner that knows only digits, a point and an exponent needs: no rounding care at all.
double plain_scan(std::string_view s) {
    const char *p = s.data(), *end = p + s.size();
    while (p < end && *p == ' ') ++p;
    bool neg = p < end && *p == '-';
    if (p < end && (*p == '-' || *p == '+')) ++p;
    std::uint64_t m = 0;
    int scale = 0;
    for (; p < end && unsigned(*p - '0') < 10; ++p) m = m * 10 + unsigned(*p - '0');
    if (p < end && *p == '.')
        for (++p; p < end && unsigned(*p - '0') < 10; ++p, --scale) m = m * 10 + unsigned(*p - '0');
    if (p < end && (*p == 'E' || *p == 'e')) {
        ++p;
        bool eneg = p < end && *p == '-';
        if (p < end && (*p == '-' || *p == '+')) ++p;
        int e = 0;
        for (; p < end && unsigned(*p - '0') < 10; ++p) e = e * 10 + (*p - '0');
        scale += eneg ? -e : e;
    }
    static const double pow10[] = {1e-30, 1e-29, 1e-28, 1e-27, 1e-26, 1e-25, 1e-24, 1e-23, 1e-22,
                                   1e-21, 1e-20, 1e-19, 1e-18, 1e-17, 1e-16, 1e-15, 1e-14, 1e-13,
                                   1e-12, 1e-11, 1e-10, 1e-9,  1e-8,  1e-7,  1e-6,  1e-5,  1e-4,
                                   1e-3,  1e-2,  1e-1,  1e0,   1e1,   1e2,   1e3,   1e4,   1e5,
                                   1e6,   1e7,   1e8,   1e9,   1e10};
    double v = double(m) * pow10[std::clamp(scale, -30, 10) + 30];
    return neg ? -v : v;
}

float read_now(const std::vector<std::string>& texts) {
    float sum = 0, v;
    std::size_t used;
    for (const std::string& t : texts)
        if (kv::read_single(t, v, used)) sum += v;
    return sum;
}
float read_before(const std::vector<std::string>& texts) {
    float sum = 0, v;
    std::size_t used;
    for (const std::string& t : texts)
        if (kv::reference::file_value(t, v, used)) sum += v;
    return sum;
}
float read_plain(const std::vector<std::string>& texts) {
    float sum = 0;
    for (const std::string& t : texts) sum += float(plain_scan(t));
    return sum;
}

template <float (*F)(const std::vector<std::string>&)>
void run(benchmark::State& state, const std::vector<std::string>& texts) {
    for (auto _ : state) benchmark::DoNotOptimize(F(texts));
    state.SetItemsProcessed(std::int64_t(state.iterations() * texts.size()));
}

void BM_ReadWritten(benchmark::State& s) {
    run<read_now>(s, written());
}
void BM_ReadWrittenBefore(benchmark::State& s) {
    run<read_before>(s, written());
}
void BM_ReadWrittenPlainScanner(benchmark::State& s) {
    run<read_plain>(s, written());
}
void BM_ReadLogged(benchmark::State& s) {
    run<read_now>(s, logged());
}
void BM_ReadLoggedBefore(benchmark::State& s) {
    run<read_before>(s, logged());
}
void BM_ReadLoggedPlainScanner(benchmark::State& s) {
    run<read_plain>(s, logged());
}
BENCHMARK(BM_ReadWritten)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadWrittenBefore)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadWrittenPlainScanner)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadLogged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadLoggedBefore)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadLoggedPlainScanner)->Unit(benchmark::kMicrosecond);

// The ratios for the 16300 points, median of 101 paired runs: before / now (how much faster the
// reader is than the one it replaced) and now / plain (how close it comes to the plain scanner).
void BM_ReadRatio16300Points(benchmark::State& state) {
    for (auto _ : state) {
        for (bool logged_form : {false, true}) {
            const std::vector<std::string>& t = logged_form ? logged() : written();
            volatile float sink = 0;
            auto now = [&] { sink = read_now(t); };
            auto before = [&] { sink = read_before(t); };
            auto plain = [&] { sink = read_plain(t); };
            const char* form = logged_form ? "printf" : "written";
            state.counters[std::string(form) + " before/now"] =
                kvbench::median_ratio(before, now, 101);
            state.counters[std::string(form) + " now/plain"] =
                kvbench::median_ratio(now, plain, 101);
        }
    }
}
BENCHMARK(BM_ReadRatio16300Points)->Iterations(1)->Unit(benchmark::kMillisecond);

// Some seven million texts of the sample against the reading it replaced: the same double to the
// bit from the reading rule, the same single (or refusal) for a file's value, the same end of
// the number. "differ" must be 0.
void BM_ReadingDifferential(benchmark::State& state) {
    long texts = 0, differ = 0;
    for (auto _ : state)
        kvtest::for_each_sample_text(1000000, [&](const std::string& t) {
            ++texts;
            std::size_t u1, u2, u3, u4;
            const double d = kv::read_number(t, u1), r = kv::reference::read_number(t, u2);
            float f = 0, g = 0;
            const bool ok = kv::read_single(t, f, u3), rok = kv::reference::file_value(t, g, u4);
            const bool same =
                (d == r && std::signbit(d) == std::signbit(r)) || (std::isnan(d) && std::isnan(r));
            if (!same || u1 != u2 || ok != rok || u3 != u4 ||
                (ok && !(f == g && std::signbit(f) == std::signbit(g))))
                ++differ;
        });
    state.counters["texts"] = double(texts);
    state.counters["differ"] = double(differ);
    if (differ != 0) state.SkipWithError("a number reads differently from the reader it replaced");
}
BENCHMARK(BM_ReadingDifferential)->Iterations(1)->Unit(benchmark::kSecond);

// Five million lines of sample texts apart by blanks, read at once as a data file's plain lines
// are, against each text read alone by the reading replaced. "differ" must be 0.
void BM_PlainLinesDifferential(benchmark::State& state) {
    kvtest::PlainLinesResult r;
    for (auto _ : state) r = kvtest::compare_plain_lines(5000000, 400000, [](auto&&...) {});
    state.counters["lines"] = double(r.lines);
    state.counters["differ"] = double(r.differ);
    if (r.differ != 0) state.SkipWithError("a plain line reads differently from its numbers");
}
BENCHMARK(BM_PlainLinesDifferential)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
