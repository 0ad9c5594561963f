// Massage sessions: data files to start with, the written file read back, and the keys that
// reach the massage menu and write the current set at the end.
#pragma once

#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/session.h"
#include "ui/numtext.h"

namespace masstest {

using Points = std::vector<std::pair<float, float>>;

// A data file: the comment lines (none: no START line either when bare), START, the points.
inline std::string data_file(const std::vector<std::string>& comments, const Points& pts,
                             bool bare = false) {
    std::string f;
    for (const std::string& c : comments) f += c + "\r\n";
    if (!bare) f += "START\r\n";
    char buf[80];
    for (const auto& [x, y] : pts) {
        std::snprintf(buf, sizeof buf, "%.9g %.9g\r\n", double(x), double(y));
        f += buf;
    }
    return f;
}

// Points with X = 1, 2, ... and the given Y values.
inline Points numbered(const std::vector<float>& y) {
    Points pts;
    for (std::size_t i = 0; i < y.size(); ++i) pts.push_back({float(i + 1), y[i]});
    return pts;
}

// A file the writer wrote: its comment lines (before START) and its points.
struct Written {
    bool found = false;
    std::vector<std::string> comments;
    Points points;
};

inline Written read_written(const std::string& text) {
    Written w;
    w.found = !text.empty();
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    std::size_t start = 0;
    while (start < lines.size() && lines[start] != "START") ++start;
    if (start == lines.size()) start = std::size_t(-1);  // no comment block
    for (std::size_t i = 0; i != start && i < lines.size(); ++i) w.comments.push_back(lines[i]);
    if (start == std::size_t(-1)) w.comments.clear();
    for (std::size_t i = start + 1; i < lines.size(); ++i) {
        std::size_t used = 0;
        double x = kv::read_number(lines[i], used);
        double y = kv::read_number(std::string_view(lines[i]).substr(used));
        w.points.push_back({float(x), float(y)});
    }
    return w;
}

// Writes the current set to out.dat, then quits.
constexpr const char* write_and_quit = "DWout.dat<CR>WQE";

// A run of the real program with the files and, when given, the first file on the command line.
inline kvtest::SessionResult run(const std::string& name, const std::string& keys,
                                 const std::vector<std::pair<std::string, std::string>>& files,
                                 bool first_on_command_line = true) {
    kvtest::Session s;
    s.name = "massage-" + name;
    s.keys = keys;
    for (const auto& [n, t] : files) s.files[n] = t;
    if (first_on_command_line && !files.empty()) s.args = {files.front().first};
    return s.run();
}

// Whether the program printed exactly this text at row 1, column 1.
inline bool asked(const kvtest::SessionResult& r, const std::string& prompt) {
    return r.transcript_has("text 1 1 " + prompt);
}

// Whether it printed a text starting so at row 1, column 1.
inline bool printed(const kvtest::SessionResult& r, const std::string& start) {
    return !r.transcript_from("text 1 1 " + start).empty();
}

}  // namespace masstest
