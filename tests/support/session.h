// Running the real program headless in a folder of its own, and reading what came out.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/png_file.h"

namespace kvtest {

struct SessionResult {
    int exit_status = -1;  // -1: killed after the time-out
    std::string dir;       // the folder the program ran in
    std::string out, err;  // its standard output and error
    std::vector<std::string> transcript;

    bool has_file(const std::string& name) const;
    std::string file(const std::string& name) const;  // "" when missing
    // Rows of a snapshot's text (NAME.txt; "end" is the state at the end of the run).
    std::vector<std::string> screen(const std::string& snap = "end") const;
    std::string row(int n, const std::string& snap = "end") const;  // rows from 1
    kv::RgbImage png(const std::string& snap = "end") const;
    bool transcript_has(const std::string& line) const;
    // The transcript lines from the first that starts with the prefix on (empty when none).
    std::vector<std::string> transcript_from(const std::string& prefix) const;
};

struct Session {
    std::string name;                          // the run folder: <build>/session-runs/<name>
    std::string keys;                          // the key script
    std::vector<std::string> args;             // further arguments: options, a file name
    std::map<std::string, std::string> files;  // written into the folder before the start
    // Set in the program's environment; "{dir}" in a value stands for the run folder.
    std::map<std::string, std::string> env{};
    double timeout = 60;
    std::size_t memory_limit = 0;  // bytes of address space the program may have; 0: no limit
    // Called with the folder once the files are in it: links, pipes, permission bits.
    std::function<void(const std::string& dir)> prepare = nullptr;
    long file_size_limit = 0;  // bytes, as "ulimit -f" sets it; 0: none
    // The program runs as the user nobody where the tests run as root (else as the user itself);
    // the folder and the files the run writes are open to it.
    bool as_nobody = false;
    double kill_after = 0;  // seconds; the program is killed then (exit status 137)

    SessionResult run() const;
};

// The folder of the source tree's tests (for fixtures).
std::string source_dir();

// Compares text with a golden file. A missing reference is written and the check fails, so a
// person looks at it once; a mismatch writes NAME-ACTUAL beside the reference. Returns "" when
// equal, else what went wrong.
std::string check_golden(const std::string& actual, const std::string& golden_path);

std::string read_file(const std::string& path);

}  // namespace kvtest
