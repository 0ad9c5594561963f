// Files longer than the store: 16300, 1,000,000 and 10,000,000 point lines. The reader keeps
// the first 16300 points and stops at the next record, so a long file should cost no more than
// 1.3 times a file of 16300 lines, and the whole program should stay under 8 MB whatever the
// file's size.
//   BM_ReadLongFile/N      the read on a whole program, paired in each iteration with the read
//                          of the 16300-line file: "ratio" is N's time over the short file's
//   BM_WholeFileFirst/N    the whole file read into memory before it is parsed, as the reader
//                          once did: "ratio" is today's streaming read over it
//   BM_WholeProgram/N      the real program (../kurvanta beside this folder) reading the file
//                          named on its command line and quitting: "peak_MB" is its peak
//                          resident memory, "ratio" its wall time over the short file's run
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/startup.h"
#include "core/program.h"
#include "data/data_file.h"
#include "data/data_menu.h"
#include "platform/line_reader.h"
#include "../tests/support/headless_program.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr long short_lines = 16300;

struct Files {
    std::string dir;
    std::map<long, std::string> by_lines;
    Files() {
        dir = (fs::temp_directory_path() / "kvbench-long-XXXXXX").string();
        if (!mkdtemp(dir.data())) std::abort();
    }
    ~Files() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // A file of n point lines as the writer writes them, after a comment line and START.
    const std::string& of(long n) {
        auto it = by_lines.find(n);
        if (it != by_lines.end()) return it->second;
        std::string block;
        for (int i = 0; i < 1000; ++i)
            block += kv::point_line(-5 + 0.01 * i, 1.2345 + 0.001 * (i % 97)) + "\r\n";
        std::string name = dir + "/L" + std::to_string(n) + ".DAT";
        std::ofstream out(name, std::ios::binary);
        out << "sweep\r\nSTART\r\n";
        for (long i = 0; i < n / 1000; ++i) out << block;
        for (long i = 0; i < n % 1000; ++i) out << kv::point_line(7, 7) << "\r\n";
        return by_lines[n] = name;
    }
};

Files& files() {
    static Files f;
    return f;
}

// Enter answers the message of a long file.
struct World : kvtest::HeadlessProgram<> {
    World() { kv::initialise_program(*p, false); }

    // The read of the command-line file, without its message (only the points matter here).
    double read(const std::string& name) {
        kv::Program& q = *p;
        q.store.nsets = q.store.curset = 0;
        q.store.unplotted = false;
        q.app.cmdline = q.store.curname = name;
        auto t0 = Clock::now();
        kv::read_named_file(q);
        auto t1 = Clock::now();
        if (q.store.readcount[1] != kv::maxpoints) std::abort();
        return std::chrono::duration<double>(t1 - t0).count();
    }
};

void BM_ReadLongFile(benchmark::State& state) {
    const std::string& short_file = files().of(short_lines);
    const std::string& long_file = files().of(state.range(0));
    World w;
    w.read(short_file);  // both files in the page cache, the buffer grown once
    w.read(long_file);
    double t_short = 0, t_long = 0;
    for (auto _ : state) {
        t_short += w.read(short_file);
        double t = w.read(long_file);
        t_long += t;
        state.SetIterationTime(t);
    }
    state.counters["ratio"] = t_long / t_short;
}
BENCHMARK(BM_ReadLongFile)
    ->Arg(short_lines)
    ->Arg(1000000)
    ->Arg(10000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The reader as it was before it read as it parsed: the whole file into a string grown in 64 KiB
// pieces, then the same parse over the string. Paired in each iteration with today's read of the
// same file through the file-format code: "ratio" is today's time over this one's.
void BM_WholeFileFirst(benchmark::State& state) {
    const std::string& path = files().of(state.range(0));
    auto st = std::make_unique<kv::Store>();
    st->xcolumn[1] = 1;
    st->ycolumn[1] = 2;
    st->xscale[1] = st->yscale[1] = 1;
    st->nthpoint[1] = 1;
    auto parse = [&](kv::DataText& f) {
        kv::take_comments(*st, f);
        kv::take_layout(*st, 1, f);
        if (kv::take_points(*st, 1, f).count != kv::maxpoints) std::abort();
    };
    std::string buffer;  // today's reader keeps its buffer from one read to the next
    double t_whole = 0, t_today = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        {
            std::string text;
            int fd = open(path.c_str(), O_RDONLY);
            if (fd < 0) std::abort();
            for (;;) {
                std::size_t had = text.size();
                text.resize(had + (64u << 10));
                ssize_t got = ::read(fd, text.data() + had, 64u << 10);
                text.resize(had + std::size_t(got > 0 ? got : 0));
                if (got <= 0) break;
            }
            close(fd);
            kv::DataText f(text);
            parse(f);
        }
        auto t1 = Clock::now();
        {
            kv::LineReader file(path, buffer);
            kv::DataText f(file);
            parse(f);
        }
        auto t2 = Clock::now();
        double whole = std::chrono::duration<double>(t1 - t0).count();
        t_whole += whole;
        t_today += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(whole);
    }
    state.counters["ratio"] = t_today / t_whole;
}
BENCHMARK(BM_WholeFileFirst)
    ->Arg(short_lines)
    ->Arg(1000000)
    ->Arg(10000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The program beside the benchmarks' folder.
std::string program() {
    fs::path self = fs::read_symlink("/proc/self/exe");
    return (self.parent_path().parent_path() / "kurvanta").string();
}

struct Run {
    double seconds;
    long peak_kb;
};

// The runs of the program are started by a small process of its own, forked before this one
// grows: a child forked from here would begin with all the memory the benchmarks before took,
// and the kernel counts that in the child's peak.
class Launcher {
  public:
    Launcher() {
        int ask[2], tell[2];
        if (pipe(ask) != 0 || pipe(tell) != 0) std::abort();
        if (fork() == 0) {
            close(ask[1]);
            close(tell[0]);
            serve(ask[0], tell[1]);
        }
        close(ask[0]);
        close(tell[1]);
        ask_ = ask[1];
        tell_ = tell[0];
    }

    // The program with args, from its start to its end; seconds < 0 when it did not end well.
    Run run(const std::vector<std::string>& args) {
        std::string request;
        for (const std::string& a : args) request += a + '\0';
        const std::size_t n = request.size();
        Run r{-1, 0};
        if (!put(ask_, &n, sizeof n) || !put(ask_, request.data(), n) || !get(tell_, &r, sizeof r))
            return {-1, 0};
        return r;
    }

  private:
    static bool put(int fd, const void* p, std::size_t n) {
        return write(fd, p, n) == ssize_t(n);
    }
    static bool get(int fd, void* p, std::size_t n) {
        for (std::size_t got = 0; got < n;) {
            const ssize_t k = read(fd, static_cast<char*>(p) + got, n - got);
            if (k <= 0) return false;
            got += std::size_t(k);
        }
        return true;
    }
    [[noreturn]] static void serve(int ask, int tell) {
        for (std::size_t n; get(ask, &n, sizeof n);) {
            std::string request(n, '\0');
            if (!get(ask, request.data(), n)) break;
            std::vector<char*> argv;
            for (std::size_t i = 0; i < n; i += std::strlen(&request[i]) + 1)
                argv.push_back(&request[i]);
            argv.push_back(nullptr);
            auto t0 = Clock::now();
            const pid_t pid = fork();
            if (pid == 0) {
                const int null = open("/dev/null", O_RDWR);
                dup2(null, 0);
                dup2(null, 1);
                dup2(null, 2);
                execv(argv[0], argv.data());
                _exit(127);
            }
            int status = 0;
            rusage ru{};
            wait4(pid, &status, 0, &ru);
            const Run r = !WIFEXITED(status) || WEXITSTATUS(status) != 0
                              ? Run{-1, 0}
                              : Run{std::chrono::duration<double>(Clock::now() - t0).count(),
                                    ru.ru_maxrss};
            if (!put(tell, &r, sizeof r)) break;
        }
        _exit(0);
    }
    int ask_ = -1, tell_ = -1;
};

Launcher& launcher() {
    static Launcher l;
    return l;
}
// Made at the start, while this process is small.
[[maybe_unused]] Launcher& early_launcher = launcher();

// The program reads the file named on its command line, plots it and quits; the keys answer
// the message of a long file first.
Run run_program(const std::string& file, const std::string& keys) {
    return launcher().run({program(), "--headless", "--keys", keys, file});
}

void BM_WholeProgram(benchmark::State& state) {
    if (!fs::exists(program())) {
        state.SkipWithError(("no program at " + program()).c_str());
        return;
    }
    const std::string& short_file = files().of(short_lines);
    const std::string& file = files().of(state.range(0));
    const std::string short_keys = files().dir + "/short.keys",
                      long_keys = files().dir + "/long.keys";
    std::ofstream(short_keys) << "QE";
    std::ofstream(long_keys) << "<CR>QE";
    double t_short = 0, t_long = 0;
    long peak = 0;
    for (auto _ : state) {
        Run a = run_program(short_file, short_keys);
        Run b = run_program(file, state.range(0) > kv::maxpoints ? long_keys : short_keys);
        if (a.seconds < 0 || b.seconds < 0) {
            state.SkipWithError("the program did not end well");
            return;
        }
        t_short += a.seconds;
        t_long += b.seconds;
        peak = std::max(peak, b.peak_kb);
        state.SetIterationTime(b.seconds);
    }
    state.counters["ratio"] = t_long / t_short;
    state.counters["peak_MB"] = double(peak) / 1024;
}
BENCHMARK(BM_WholeProgram)
    ->Arg(short_lines)
    ->Arg(1000000)
    ->Arg(10000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
