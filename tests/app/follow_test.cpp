// Following files: another process writes a set's file while the main menu waits; what the screen
// shows then, against a run that reads the final file at once.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "support/session.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using kvtest::Session;
using kvtest::SessionResult;

// A sweep: the field X and a signal Y that leaves the axes as it grows.
std::string sweep(int from, int to) {
    std::string text;
    char line[64];
    for (int i = from; i <= to; ++i) {
        std::snprintf(line, sizeof line, "%d %g\r\n", i, i * (i % 7 + 3) / 1000.0);
        text += line;
    }
    return text;
}

const std::string header = "Sweep of the magnet\r\nT = 4.2 K\r\nSTART\r\n";

void append(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::app) << text;
}

void write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// What the writer does once the run has written a snapshot (the program then waits for a key).
struct Step {
    std::string after_snap;
    std::function<void(const std::string& dir)> act;
};

// Runs the session while a writer thread takes the steps in turn.
SessionResult run_with_writer(Session s, std::vector<Step> steps) {
    std::thread writer;
    s.prepare = [&](const std::string& dir) {
        writer = std::thread([dir, steps] {
            for (const Step& step : steps) {
                const fs::path signal = fs::path(dir) / (step.after_snap + ".txt");
                auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
                while (!fs::exists(signal) && std::chrono::steady_clock::now() < give_up)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                if (!fs::exists(signal)) return;  // the run failed before; its checks say why
                step.act(dir);
            }
        });
    };
    SessionResult r = s.run();
    if (writer.joinable()) writer.join();
    return r;
}

// A run that reads the files as they are at the end, for the screen it must show.
SessionResult read_at_once(const std::string& name, std::map<std::string, std::string> files,
                           const std::string& keys, const std::vector<std::string>& args) {
    Session s{name, keys + "<SNAP whole>", args, std::move(files)};
    return s.run();
}

void expect_same_screen(const SessionResult& a, const std::string& snap_a, const SessionResult& b,
                        const std::string& snap_b, int rows = 0) {
    kv::RgbImage pa = a.png(snap_a), pb = b.png(snap_b);
    ASSERT_EQ(pa.width, pb.width);
    ASSERT_EQ(pa.height, pb.height);
    // rows > 0: only the pixel rows of the first text rows are compared (the status row apart).
    const int height = rows > 0 ? rows * pa.height / 25 : pa.height;
    int differ = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < pa.width; ++x) differ += pa.at(x, y) != pb.at(x, y);
    EXPECT_EQ(differ, 0) << snap_a << " against " << snap_b;
    std::vector<std::string> ta = a.screen(snap_a), tb = b.screen(snap_b);
    if (rows > 0) {
        ta.resize(std::min<std::size_t>(ta.size(), std::size_t(rows)));
        tb.resize(std::min<std::size_t>(tb.size(), std::size_t(rows)));
    }
    EXPECT_EQ(ta, tb) << snap_a << " against " << snap_b;
}

long count_lines(const SessionResult& r, const std::string& line) {
    return std::count(r.transcript.begin(), r.transcript.end(), line);
}

TEST(Follow, BurstsOfAppendedLinesEndAsTheWholeFile) {
    // 10 points to begin with, then 1000 more in bursts of many small writes each.
    const int bursts[] = {1, 9, 40, 150, 300, 500};
    std::string keys = "<SNAP s0>";
    std::vector<Step> steps;
    int from = 11, k = 0;
    for (int n : bursts) {
        steps.push_back({"s" + std::to_string(k), [from, n](const std::string& dir) {
                             for (int i = from; i < from + n; i += 10)
                                 append(dir + "/SWEEP.DAT",
                                        sweep(i, std::min(i + 9, from + n - 1)));
                         }});
        from += n;
        ++k;
        keys += "<CHANGED SWEEP.DAT><SNAP s" + std::to_string(k) + ">";
    }
    ASSERT_EQ(from - 11, 1000);
    Session s{
        "follow-bursts", keys, {"--follow", "SWEEP.DAT"}, {{"SWEEP.DAT", header + sweep(1, 10)}}};
    SessionResult r = run_with_writer(s, steps);
    EXPECT_EQ(r.exit_status, 3) << r.err;
    // Each burst is read once: one redraw each.
    EXPECT_EQ(count_lines(r, "text 1 1 Rescaling"), long(std::size(bursts)));
    SessionResult whole = read_at_once("follow-bursts-whole",
                                       {{"SWEEP.DAT", header + sweep(1, 1010)}}, "", {"SWEEP.DAT"});
    expect_same_screen(r, "s" + std::to_string(k), whole, "whole");
    // The set's comments and the main menu are as they were.
    EXPECT_EQ(r.row(1, "s6"), r.row(1, "s0"));
}

TEST(Follow, PointsWithinTheAxesAreDrawnOnThePlot) {
    // Corners first: points appended between them keep the axes, and are drawn on the plot
    // without a rescale; a point beyond them then rescales.
    auto inside = [](int from, int to) {
        std::string text;
        for (int i = from; i <= to; ++i)
            text += std::to_string(i) + " " + std::to_string(i % 40 + 5) + "\r\n";
        return text;
    };
    const std::string start = header + "0 0\r\n100 50\r\n";
    Session s{"follow-inside",
              "<SNAP s0><CHANGED SWEEP.DAT><SNAP s1><CHANGED SWEEP.DAT><SNAP s2>"
              "<CHANGED SWEEP.DAT><SNAP s3>",
              {"--follow", "SWEEP.DAT"},
              {{"SWEEP.DAT", start}}};
    SessionResult r = run_with_writer(
        s, {{"s0", [&](const std::string& dir) { append(dir + "/SWEEP.DAT", inside(1, 20)); }},
            {"s1", [&](const std::string& dir) { append(dir + "/SWEEP.DAT", inside(21, 99)); }},
            {"s2", [](const std::string& dir) { append(dir + "/SWEEP.DAT", "150 60\r\n"); }}});
    EXPECT_EQ(r.exit_status, 3) << r.err;
    const std::vector<std::string> after = r.transcript_from("snap s0");
    const std::vector<std::string> last = r.transcript_from("snap s2");
    auto rescales = [](const std::vector<std::string>& lines) {
        return std::count(lines.begin(), lines.end(), "text 1 1 Rescaling");
    };
    EXPECT_EQ(rescales(after) - rescales(last), 0);
    EXPECT_EQ(rescales(last), 1);
    SessionResult mid = read_at_once("follow-inside-mid", {{"SWEEP.DAT", start + inside(1, 99)}},
                                     "", {"SWEEP.DAT"});
    expect_same_screen(r, "s2", mid, "whole");
    SessionResult whole =
        read_at_once("follow-inside-whole", {{"SWEEP.DAT", start + inside(1, 99) + "150 60\r\n"}},
                     "", {"SWEEP.DAT"});
    expect_same_screen(r, "s3", whole, "whole");
}

TEST(Follow, WithoutTheOptionNothingIsReadAgain) {
    Session s{"follow-off",
              "<SNAP s0><CHANGED SWEEP.DAT><SNAP s1>",
              {"SWEEP.DAT"},
              {{"SWEEP.DAT", header + sweep(1, 10)}}};
    SessionResult r = run_with_writer(
        s, {{"s0", [](const std::string& dir) { append(dir + "/SWEEP.DAT", sweep(11, 400)); }}});
    EXPECT_EQ(r.exit_status, 3) << r.err;
    expect_same_screen(r, "s0", r, "s1");
    EXPECT_EQ(count_lines(r, "text 1 1 Rescaling"), 0);
}

TEST(Follow, SetsAfterTheGrownOneKeepTheirPoints) {
    // A grows between B and C in the store: the store is laid out anew and no set takes another's
    // points.
    const std::string keys =
        "D<CR>B.DAT<CR><CR>S"
        "D<CR>C.DAT<CR><CR>S";
    std::map<std::string, std::string> files = {{"A.DAT", header + sweep(1, 10)},
                                                {"B.DAT", "1 5\r\n2 6\r\n3 4\r\n"},
                                                {"C.DAT", "1 1\r\n8 2\r\n4 3\r\n"}};
    Session s{
        "follow-three", keys + "<SNAP s0><CHANGED A.DAT><SNAP s1>", {"--follow", "A.DAT"}, files};
    SessionResult r = run_with_writer(
        s, {{"s0", [](const std::string& dir) { append(dir + "/A.DAT", sweep(11, 40)); }}});
    EXPECT_EQ(r.exit_status, 3) << r.err;
    files["A.DAT"] = header + sweep(1, 40);
    SessionResult whole = read_at_once("follow-three-whole", files, keys, {"A.DAT"});
    expect_same_screen(r, "s1", whole, "whole");
}

TEST(Follow, ScaledOnReadingAndOneSetAtATime) {
    // A set read with a Y scale is no massaged one: it is read again with its scale. Two sets too
    // large to lie in memory together: every redraw reads both again.
    struct Case {
        const char* name;
        std::string keys;
        std::map<std::string, std::string> files;
        std::string grows;
    };
    const Case cases[] = {
        {"scaled",
         "D<CR>SWEEP.DAT<CR>Y2<CR><CR><CR>S",
         {{"SWEEP.DAT", header + sweep(1, 10)}},
         "SWEEP.DAT"},
        {"one-at-a-time",
         "D<CR>BIG2.DAT<CR><CR>S",
         {{"BIG1.DAT", header + sweep(1, 10000)}, {"BIG2.DAT", header + sweep(1, 7000)}},
         "BIG1.DAT"},
    };
    for (const Case& c : cases) {
        const bool first_named = std::string(c.name) != "scaled";
        std::vector<std::string> args = {"--follow"};
        if (first_named) args.push_back("BIG1.DAT");
        Session s{std::string("follow-") + c.name,
                  c.keys + "<SNAP s0><CHANGED " + c.grows + "><SNAP s1>", args, c.files};
        const std::string path = c.grows;
        SessionResult r = run_with_writer(s, {{"s0", [path](const std::string& dir) {
                                                   append(dir + "/" + path, sweep(10001, 10100));
                                               }}});
        EXPECT_EQ(r.exit_status, 3) << c.name << r.err;
        std::map<std::string, std::string> files = c.files;
        files[c.grows] += sweep(10001, 10100);
        args.erase(args.begin());
        SessionResult whole =
            read_at_once(std::string("follow-whole-") + c.name, files, c.keys, args);
        expect_same_screen(r, "s1", whole, "whole");
    }
}

TEST(Follow, MassagedSetIsKeptAndSaidOnce) {
    // Y multiplied by 2, back to the main menu; then the file grows twice.
    const std::string massage = "MMMY<CR>2<CR><CR>B";
    Session s{"follow-massaged",
              massage + "<SNAP s0><CHANGED SWEEP.DAT><SNAP s1><CHANGED SWEEP.DAT><SNAP s2>",
              {"--follow", "SWEEP.DAT"},
              {{"SWEEP.DAT", header + sweep(1, 10)}}};
    SessionResult r = run_with_writer(
        s, {{"s0", [](const std::string& dir) { append(dir + "/SWEEP.DAT", sweep(11, 200)); }},
            {"s1", [](const std::string& dir) { append(dir + "/SWEEP.DAT", sweep(201, 300)); }}});
    EXPECT_EQ(r.exit_status, 3) << r.err;
    EXPECT_EQ(r.row(25, "s1"), "SWEEP.DAT has changed; the massaged set is kept");
    const std::string said = "text 25 1 SWEEP.DAT has changed; the massaged set is kept";
    EXPECT_EQ(count_lines(r, said), 1);
    const std::vector<std::string> after = r.transcript_from("snap s0");
    EXPECT_EQ(std::count(after.begin(), after.end(), "text 1 1 Rescaling"), 0);
    expect_same_screen(r, "s0", r, "s2", 24);
}

TEST(Follow, RemovedFileKeepsItsSetAndComesBack) {
    Session s{"follow-removed",
              "<SNAP s0><CHANGED SWEEP.DAT><SNAP s1><CHANGED SWEEP.DAT><SNAP s2>",
              {"--follow", "SWEEP.DAT"},
              {{"SWEEP.DAT", header + sweep(1, 30)}}};
    SessionResult r = run_with_writer(
        s,
        {{"s0", [](const std::string& dir) { fs::remove(dir + "/SWEEP.DAT"); }},
         {"s1", [](const std::string& dir) { write(dir + "/SWEEP.DAT", header + sweep(1, 60)); }}});
    EXPECT_EQ(r.exit_status, 3) << r.err;
    EXPECT_EQ(r.row(25, "s1"), "SWEEP.DAT is gone; its set is kept as it is");
    expect_same_screen(r, "s0", r, "s1", 24);
    SessionResult whole = read_at_once("follow-removed-whole",
                                       {{"SWEEP.DAT", header + sweep(1, 60)}}, "", {"SWEEP.DAT"});
    expect_same_screen(r, "s2", whole, "whole");
}

TEST(Follow, ShorterFileIsReadAgainWhole) {
    // Written over in place, and replaced by a rename: either way the set is the new file's.
    struct Case {
        const char* name;
        std::function<void(const std::string&)> act;
    };
    const Case cases[] = {
        {"in-place",
         [](const std::string& dir) { write(dir + "/SWEEP.DAT", header + sweep(1, 12)); }},
        {"renamed",
         [](const std::string& dir) {
             write(dir + "/NEW.TMP", "Another sweep\r\nSTART\r\n" + sweep(1, 12));
             fs::rename(dir + "/NEW.TMP", dir + "/SWEEP.DAT");
         }},
    };
    for (const Case& c : cases) {
        Session s{std::string("follow-shorter-") + c.name,
                  "<SNAP s0><CHANGED SWEEP.DAT><SNAP s1>",
                  {"--follow", "SWEEP.DAT"},
                  {{"SWEEP.DAT", header + sweep(1, 500)}}};
        SessionResult r = run_with_writer(s, {{"s0", c.act}});
        EXPECT_EQ(r.exit_status, 3) << c.name << r.err;
        SessionResult whole =
            read_at_once(std::string("follow-shorter-whole-") + c.name,
                         {{"SWEEP.DAT", header + sweep(1, 12)}}, "", {"SWEEP.DAT"});
        expect_same_screen(r, "s1", whole, "whole");
    }
}

}  // namespace
}  // namespace kv
