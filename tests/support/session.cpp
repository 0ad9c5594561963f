// Session runs: a fresh folder, the files, the key script, the binary with a time-out.
#include "support/session.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

namespace kvtest {

// A file that cannot be opened reads as empty text, so a caller that must tell missing from empty
// has to test for existence as well.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "";
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

namespace {

void write_file(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path);
}

// A final line end adds no empty line, and empty text gives no lines; blank lines in between are
// kept.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream ss(text);
    std::string line;
    while (std::getline(ss, line)) lines.push_back(line);
    return lines;
}

}  // namespace

std::string source_dir() {
    return KV_SOURCE_DIR;
}

bool SessionResult::has_file(const std::string& name) const {
    return fs::exists(dir + "/" + name);
}

std::string SessionResult::file(const std::string& name) const {
    return read_file(dir + "/" + name);
}

std::vector<std::string> SessionResult::screen(const std::string& snap) const {
    return lines_of(file(snap + ".txt"));
}

// Rows count from 1. A row outside the screen text, or a missing snapshot, gives an empty string
// instead of an error.
std::string SessionResult::row(int n, const std::string& snap) const {
    std::vector<std::string> rows = screen(snap);
    return n >= 1 && n <= int(rows.size()) ? rows[std::size_t(n - 1)] : "";
}

kv::RgbImage SessionResult::png(const std::string& snap) const {
    return kv::read_png_rgb(dir + "/" + snap + ".png");
}

bool SessionResult::transcript_has(const std::string& line) const {
    for (const std::string& l : transcript)
        if (l == line) return true;
    return false;
}

// The search is anchored at position 0, so the prefix must begin the line. The result runs from
// the first such line to the end and is empty when there is none.
std::vector<std::string> SessionResult::transcript_from(const std::string& prefix) const {
    for (std::size_t i = 0; i < transcript.size(); ++i)
        if (transcript[i].rfind(prefix, 0) == 0)
            return std::vector<std::string>(transcript.begin() + long(i), transcript.end());
    return {};
}

// The exit status is the program's own, 128 plus the signal number if a signal ended it (137 for
// SIGKILL), or -1 after a time-out. The folder stays behind for the result's methods to read,
// until a session of the same name replaces it.
SessionResult Session::run() const {
    SessionResult r;
    // Only root can switch users, so without it the program runs as the caller, though the files
    // are still opened up below.
    const bool other_user = as_nobody && geteuid() == 0;
    fs::path runs = fs::path(KV_BINARY_DIR) / "session-runs";
    // The other user must reach the folder and the binary, and a checkout may lie in a folder only
    // its owner can enter: such runs take a folder in the system's temporary folder, with a copy
    // of the binary.
    if (other_user) {
        runs = fs::temp_directory_path() / ("kurvanta-sessions-" + std::to_string(getuid()));
        fs::create_directories(runs);
        // The mode is set explicitly because the umask may have narrowed what create_directories
        // made.
        chmod(runs.c_str(), 0755);
    }
    fs::path dir = runs / (name.empty() ? "unnamed" : name);
    // Leftovers of an earlier run must not pass for output of this one.
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string binary = KV_BINARY;
    if (other_user) {
        binary = (dir / "kurvanta-under-test").string();
        fs::copy_file(KV_BINARY, binary);
        chmod(binary.c_str(), 0755);
    }
    r.dir = dir.string();
    for (const auto& [file, text] : files) write_file(r.dir + "/" + file, text);
    write_file(r.dir + "/keys.kv", keys);
    // The output files are made beforehand and opened to everyone, because after the switch the
    // program may not own them or the folder.
    if (as_nobody) {
        for (const char* f : {"stdout.txt", "stderr.txt", "transcript.txt", "end.png", "end.txt"}) {
            write_file(r.dir + "/" + f, "");
            chmod((r.dir + "/" + f).c_str(), 0666);
        }
        chmod(r.dir.c_str(), 0777);
    }
    // Called last before the start, so it can change or remove anything laid out above.
    if (prepare) prepare(r.dir);

    std::vector<std::string> argv_s = {binary,          "--headless",     "--keys",       "keys.kv",
                                       "--transcript",  "transcript.txt", "--screenshot", "end.png",
                                       "--screen-text", "end.txt"};
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into argv_s, which must not change from here until execv; the closing
    // null marks the end of the list.
    for (std::string& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::pair<std::string, std::string>> env_s;
    for (const auto& [var, value] : env) {
        std::string v = value;
        // Each "{dir}" in a value becomes the run folder, so "{dir}/home" names a folder inside
        // it.
        for (std::size_t at; (at = v.find("{dir}")) != std::string::npos;) v.replace(at, 5, r.dir);
        env_s.emplace_back(var, v);
    }

    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // The relative names in the arguments and the opens below depend on this. The child leaves
        // by _exit, with 124 to 127 telling which step failed, so that the parent's exit handlers
        // and buffered output are not run a second time.
        if (chdir(r.dir.c_str()) != 0) _exit(126);
        for (const auto& [var, value] : env_s) setenv(var.c_str(), value.c_str(), 1);
        int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int in = open("/dev/null", O_RDONLY);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        // Limits set here outlast execv, so they bind the program and not the test process.
        if (memory_limit != 0) {
            rlimit limit{memory_limit, memory_limit};
            if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(125);
        }
        // This counts for each file written, the redirected output included; a write beyond it
        // raises SIGXFSZ, which by default ends the process.
        if (file_size_limit > 0) {
            rlimit lim{rlim_t(file_size_limit), rlim_t(file_size_limit)};
            if (setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(125);
        }
        if (other_user) {
            const gid_t nogroup = 65534;
            // The order matters: once setuid has given up root, the groups could no longer be
            // changed.
            if (setgroups(1, &nogroup) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(124);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    auto killed_at = std::chrono::steady_clock::now() + std::chrono::duration<double>(kill_after);
    int status = 0;
    for (;;) {
        // Polling without blocking lets both time limits be checked. A program that ends before
        // either of them is collected here with its own status.
        pid_t w = waitpid(pid, &status, WNOHANG);
        if (w == pid) break;
        // This comes before the time-out test, so a planned kill counts as a death by signal even
        // when both moments have passed.
        if (kill_after > 0 && std::chrono::steady_clock::now() > killed_at) {
            kill(pid, SIGKILL);
            // The blocking wait collects the killed child, so no zombie remains and its files are
            // no longer being written.
            waitpid(pid, &status, 0);
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            // Marks the time-out, which would otherwise look like the planned kill, since both use
            // SIGKILL.
            status = -1;
            break;
        }
        // A kill at a chosen moment needs a finer look than the time-out.
        if (kill_after > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (status == -1)
        r.exit_status = -1;
    else if (WIFEXITED(status))
        r.exit_status = WEXITSTATUS(status);
    else
        r.exit_status = 128 + WTERMSIG(status);
    r.out = r.file("stdout.txt");
    r.err = r.file("stderr.txt");
    r.transcript = lines_of(r.file("transcript.txt"));
    return r;
}

// An empty result means a match. A missing reference is written but still reported, so the first
// run does not count as a match while the next one with the same text does.
std::string check_golden(const std::string& actual, const std::string& golden_path) {
    if (!fs::exists(golden_path)) {
        write_file(golden_path, actual);
        return "reference " + golden_path + " was missing and has been written: look at it once";
    }
    if (read_file(golden_path) == actual) {
        // A match clears the "-ACTUAL" file that an earlier mismatch may have left.
        fs::remove(golden_path + "-ACTUAL");
        return "";
    }
    write_file(golden_path + "-ACTUAL", actual);
    return "differs from " + golden_path + " (see " + golden_path + "-ACTUAL)";
}

}  // namespace kvtest
