// An in-process program for the data tests, run in a fresh folder of its own, with the texts it
// printed kept for the checks.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/transcript.h"
#include "support/program_fixture.h"
#include "support/session.h"

namespace datatest {

namespace fs = std::filesystem;

struct Rig {
    explicit Rig(const std::string& keys = "", int card = 8) : t(keys, card) {
        old_dir = fs::current_path();
        std::string tmpl = (fs::temp_directory_path() / "kvdata-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        dir = tmpl;
        fs::current_path(dir);
        transcript = std::make_unique<kv::Transcript>((fs::path(dir) / ".transcript").string());
        t.screen.set_transcript(transcript.get());
        t.initialise();
    }
    ~Rig() {
        t.screen.set_transcript(nullptr);
        transcript.reset();
        fs::current_path(old_dir);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    kv::Program& p() { return t.p(); }
    kv::Store& st() { return t.p().store; }

    void file(const std::string& name, const std::string& text) {
        std::ofstream(fs::path(dir) / name, std::ios::binary) << text;
    }
    std::string read(const std::string& name) {
        return kvtest::read_file((fs::path(dir) / name).string());
    }
    bool exists(const std::string& name) { return fs::exists(fs::path(dir) / name); }
    // The files of the folder, the transcript left out.
    std::vector<std::string> files() {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename() != ".transcript") out.push_back(e.path().filename().string());
        return out;
    }

    // The texts printed so far ("text R C TEXT" lines of the transcript, TEXT only).
    std::vector<std::string> texts() {
        std::fflush(nullptr);
        std::istringstream in(read(".transcript"));
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("text ", 0) != 0) continue;
            std::size_t a = line.find(' ', 5), b = line.find(' ', a + 1);
            out.push_back(line.substr(b + 1));
        }
        return out;
    }
    bool printed(const std::string& text) {
        for (const std::string& s : texts())
            if (s == text) return true;
        return false;
    }
    // A message of show_message, with its continuation prompt.
    bool told(const std::string& message) { return printed(message + " (<CR> to cont.)"); }
    int times_told(const std::string& message) {
        int n = 0;
        for (const std::string& s : texts()) n += s == message + " (<CR> to cont.)";
        return n;
    }

    // The points of set `set` in the store, and the work arrays 1 ... n.
    std::vector<std::pair<float, float>> stored(int set) {
        std::vector<std::pair<float, float>> out;
        const kv::Store& s = st();
        for (int i = 0; i < s.setcount[std::size_t(set)]; ++i) {
            std::size_t pos = std::size_t(s.setstart[std::size_t(set)] + i);
            out.emplace_back(s.xstore[pos], s.ystore[pos]);
        }
        return out;
    }
    std::vector<std::pair<float, float>> work(int n) {
        std::vector<std::pair<float, float>> out;
        for (int i = 1; i <= n; ++i)
            out.emplace_back(st().xwork[std::size_t(i)], st().ywork[std::size_t(i)]);
        return out;
    }

    kvtest::TestProgram t;
    std::unique_ptr<kv::Transcript> transcript;
    std::string dir;
    fs::path old_dir;
};

using Points = std::vector<std::pair<float, float>>;

// Lines of a text ended by CR LF.
inline std::string crlf(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
}

}  // namespace datatest
