// Session cases: every folder under tests/sessions/cases is one run of the real program.
//
// A case folder holds
//   keys     the key script
//   args     optional: further arguments on one line, split at blanks (options, a file name)
//   files/   optional: files copied into the run folder first
//   env      optional: NAME=VALUE lines set in the program's environment; {dir} in a value is
//            the run folder
//   golden/  optional: references for "golden" checks
//   expect   one check per line ('#' starts a comment):
//     exit N                     the exit status
//     stderr-has TEXT            standard error contains TEXT
//     row SNAP N TEXT            row N of SNAP.txt is TEXT (trailing blanks removed; "end" is the
//                                screen at the end of the run)
//     row-has SNAP N TEXT        row N of SNAP.txt contains TEXT
//     screen-has SNAP TEXT       some row of SNAP.txt contains TEXT
//     transcript TEXT            a transcript line is TEXT, after the line the previous
//                                "transcript" check matched
//     transcript-next TEXT       the line right after the one the previous check matched is TEXT
//     transcript-not TEXT        no transcript line is TEXT
//     file NAME EXPECTED         the file NAME the run left equals the case's file EXPECTED
//     file-has NAME TEXT         the file NAME contains TEXT
//     no-file NAME               the run left no file NAME
//     golden NAME                the file NAME equals golden/NAME (written when missing)
//     pixel SNAP X Y RRGGBB      the pixel of SNAP.png
//     same-screen SNAP1 SNAP2    the two snapshots are alike in every pixel and every text cell
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string_view>

#include "support/session.h"

namespace fs = std::filesystem;
using kvtest::read_file;

namespace {

// Splits off n words; the rest of the line (after one blank) is the last element.
std::vector<std::string> split(const std::string& line, int n) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    for (int i = 0; i < n; ++i) {
        std::size_t sp = line.find(' ', pos);
        if (sp == std::string::npos) {
            out.push_back(line.substr(pos));
            pos = line.size();
            break;
        }
        out.push_back(line.substr(pos, sp - pos));
        pos = sp + 1;
    }
    out.push_back(pos <= line.size() ? line.substr(pos) : "");
    return out;
}

void run_case(const fs::path& dir) {
    kvtest::Session s;
    s.name = "case-" + dir.filename().string();
    s.keys = read_file((dir / "keys").string());
    std::istringstream args(read_file((dir / "args").string()));
    for (std::string w; args >> w;) s.args.push_back(w);
    if (fs::exists(dir / "files"))
        for (const auto& e : fs::recursive_directory_iterator(dir / "files"))
            if (e.is_regular_file())
                s.files[fs::relative(e.path(), dir / "files").string()] =
                    read_file(e.path().string());
    std::istringstream env(read_file((dir / "env").string()));
    for (std::string line; std::getline(env, line);)
        if (std::size_t eq = line.find('='); eq != std::string::npos && eq > 0)
            s.env[line.substr(0, eq)] = line.substr(eq + 1);
    kvtest::SessionResult r = s.run();

    std::istringstream expect(read_file((dir / "expect").string()));
    std::size_t next = 0;  // where the next ordered transcript check starts
    int n = 0;
    for (std::string line; std::getline(expect, line);) {
        ++n;
        if (line.empty() || line[0] == '#') continue;
        SCOPED_TRACE("expect line " + std::to_string(n) + ": " + line);
        std::string what = line.substr(0, line.find(' '));
        if (what == "exit") {
            EXPECT_EQ(r.exit_status, std::stoi(split(line, 1)[1])) << r.err;
        } else if (what == "stderr-has") {
            EXPECT_NE(r.err.find(split(line, 1)[1]), std::string::npos) << r.err;
        } else if (what == "row") {
            auto a = split(line, 3);
            EXPECT_EQ(r.row(std::stoi(a[2]), a[1]), a[3]);
        } else if (what == "row-has") {
            auto a = split(line, 3);
            EXPECT_NE(r.row(std::stoi(a[2]), a[1]).find(a[3]), std::string::npos)
                << "row is: " << r.row(std::stoi(a[2]), a[1]);
        } else if (what == "screen-has") {
            auto a = split(line, 2);
            bool found = false;
            for (const std::string& row : r.screen(a[1]))
                found |= row.find(a[2]) != std::string::npos;
            EXPECT_TRUE(found) << "not on screen " << a[1];
        } else if (what == "transcript") {
            std::string want = split(line, 1)[1];
            std::size_t i = next;
            while (i < r.transcript.size() && r.transcript[i] != want) ++i;
            EXPECT_LT(i, r.transcript.size()) << "not in the transcript after line " << next;
            if (i < r.transcript.size()) next = i + 1;
        } else if (what == "transcript-next") {
            std::string want = split(line, 1)[1];
            ASSERT_LT(next, r.transcript.size());
            EXPECT_EQ(r.transcript[next], want);
            ++next;
        } else if (what == "transcript-not") {
            EXPECT_FALSE(r.transcript_has(split(line, 1)[1]));
        } else if (what == "file") {
            auto a = split(line, 2);
            EXPECT_TRUE(r.has_file(a[1]));
            EXPECT_EQ(r.file(a[1]), read_file((dir / a[2]).string()));
        } else if (what == "file-has") {
            auto a = split(line, 2);
            EXPECT_NE(r.file(a[1]).find(a[2]), std::string::npos);
        } else if (what == "no-file") {
            EXPECT_FALSE(r.has_file(split(line, 1)[1]));
        } else if (what == "golden") {
            std::string name = split(line, 1)[1];
            EXPECT_TRUE(r.has_file(name));
            std::string problem =
                kvtest::check_golden(r.file(name), (dir / "golden" / name).string());
            EXPECT_EQ(problem, "");
        } else if (what == "pixel") {
            auto a = split(line, 4);
            kv::RgbImage img = r.png(a[1]);
            int x = std::stoi(a[2]), y = std::stoi(a[3]);
            ASSERT_TRUE(x >= 0 && y >= 0 && x < img.width && y < img.height);
            char got[8];
            std::snprintf(got, sizeof got, "%06X", img.at(x, y));
            EXPECT_EQ(std::string(got), a[4]);
        } else if (what == "same-screen") {
            auto a = split(line, 2);
            kv::RgbImage one = r.png(a[1]), two = r.png(a[2]);
            ASSERT_GT(one.width, 0) << "no snapshot " << a[1];
            ASSERT_GT(two.width, 0) << "no snapshot " << a[2];
            EXPECT_EQ(one.width, two.width);
            EXPECT_EQ(one.height, two.height);
            EXPECT_TRUE(one.rgb == two.rgb) << "the pixels differ";
            EXPECT_EQ(r.screen(a[1]), r.screen(a[2]));
        } else {
            ADD_FAILURE() << "unknown check";
        }
    }
}

}  // namespace

// With --case=NAME only that folder runs (ctest runs each folder as a test of its own); a name
// that is no folder fails, so a case cannot pass without running.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    std::string only;
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]).rfind("--case=", 0) == 0) only = argv[i] + 7;
    fs::path root = fs::path(KV_SOURCE_DIR) / "tests" / "sessions" / "cases";
    std::vector<fs::path> cases;
    if (fs::exists(root))
        for (const auto& e : fs::directory_iterator(root))
            if (e.is_directory() && (only.empty() || e.path().filename() == only))
                cases.push_back(e.path());
    if (!only.empty() && cases.empty()) {
        std::fprintf(stderr, "no session case %s\n", only.c_str());
        return 1;
    }
    std::sort(cases.begin(), cases.end());
    for (const fs::path& dir : cases)
        testing::RegisterTest("Session", dir.filename().string().c_str(), nullptr, nullptr,
                              __FILE__, __LINE__, [dir]() -> testing::Test* {
                                  struct Case : testing::Test {
                                      fs::path dir;
                                      void TestBody() override { run_case(dir); }
                                  };
                                  auto* t = new Case;
                                  t->dir = dir;
                                  return t;
                              });
    return RUN_ALL_TESTS();
}
