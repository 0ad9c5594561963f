// Every file the program writes, through the real program: a file-size limit, kills in the
// middle of a save, another user's read-only file, KVCARD.SET on a pipe and through a link, a
// print screen in a folder that takes no picture, and the screenshot and screen text of a run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "support/session.h"

namespace fs = std::filesystem;

namespace {

using kvtest::Session;
using kvtest::SessionResult;

// Some 38 KB of data; written back it is some 94 KB, its configuration 214 KB, its HPGL 124 KB.
std::string sweep() {
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += std::to_string(i) + " " + std::to_string(i * i % 97) + "\r\n";
    return text;
}

Session with_sweep(const std::string& name, const std::string& keys) {
    Session s;
    s.name = name;
    s.keys = keys;
    s.args = {"A.DAT"};
    s.files["A.DAT"] = sweep();
    return s;
}

std::vector<std::string> temporaries(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind(".kv-", 0) == 0) out.push_back(e.path().filename());
    return out;
}

int times(const SessionResult& r, const std::string& line) {
    return int(std::count(r.transcript.begin(), r.transcript.end(), line));
}

// The three files a user names, with the keys that write each over an older file.
struct Route {
    std::string what, name, question, write_keys;
};
const std::vector<Route> routes = {
    {"data", "OLD.DAT", "text 1 1 Name of output file? ", "DWOLD.DAT<CR>Y<CR>W"},
    {"configuration", "OLD.CFG", "text 1 1 Configuration filename? ", "OPOLD.CFG<CR>Y<CR>"},
    {"HPGL", "OLD.PLT", "text 1 1 Name of output file for HPGL commands? ",
     "HHOLD.PLT<CR>Y<CR>G<CR>"},
};

// Past a file-size limit the save is refused like one on a full disk: the program lives on, the
// older file is whole, and the name is asked again (an empty answer ends it here).
TEST(CarefulWriteSession, FileSizeLimitIsAFullDisk) {
    for (const Route& route : routes) {
        SCOPED_TRACE(route.what);
        Session s = with_sweep("limit-" + route.name, route.write_keys + "<CR><CR>QE");
        s.files[route.name] = "the old file\r\n";
        s.file_size_limit = 32 * 1024;
        SessionResult r = s.run();
        EXPECT_EQ(r.exit_status, 0) << r.err;
        EXPECT_TRUE(r.transcript_has("text 1 1 Disk full (<CR> to cont.)"));
        EXPECT_EQ(times(r, route.question), 2);
        EXPECT_EQ(r.file(route.name), "the old file\r\n");
        EXPECT_EQ(temporaries(r.dir), std::vector<std::string>{});
    }
}

// The screenshot and the screen text at the end of a run are written as every file is: one that
// fails (past a file-size limit) leaves the older file whole and says so, and the other is still
// written.
TEST(CarefulWriteSession, ScreenshotPastAFileSizeLimit) {
    Session s = with_sweep("limit-screenshot", "QE");
    s.files["end.png"] = "the old picture";
    s.files["end.txt"] = "the old text";
    s.file_size_limit = 4096;
    SessionResult r = s.run();
    EXPECT_EQ(r.exit_status, 1) << r.err;
    EXPECT_EQ(r.err.rfind("kurvanta: cannot write end.png: ", 0), 0u) << r.err;
    EXPECT_EQ(r.file("end.png"), "the old picture");
    EXPECT_EQ(r.screen().size(), 25u) << r.file("end.txt");
    EXPECT_EQ(r.row(25), "A.DAT/N");
    EXPECT_EQ(temporaries(r.dir), std::vector<std::string>{});
}

// Killed at any moment of a save, the program leaves the new file whole or not at all, and no
// temporary file (the HPGL file's lives for the whole plot).
TEST(CarefulWriteSession, KilledSavesLeaveNothingBehind) {
    struct Kill {
        std::string what, name, keys;
    };
    const Kill kills[] = {
        {"data", "NEW.DAT", "DWNEW.DAT<CR>WQE"},
        {"configuration", "NEW.CFG", "OPNEW.CFG<CR>QE"},
        {"HPGL", "NEW.PLT", "HHNEW.PLT<CR>G<CR><CR><CR><CR>QE"},
    };
    std::mt19937 rng(20240611);
    for (const Kill& k : kills) {
        SCOPED_TRACE(k.what);
        Session whole = with_sweep("kill-" + k.name, k.keys);
        auto start = std::chrono::steady_clock::now();
        SessionResult done = whole.run();
        const double took =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ASSERT_EQ(done.exit_status, 0) << done.err;
        const std::string reference = done.file(k.name);
        ASSERT_FALSE(reference.empty());
        std::uniform_real_distribution<double> when(0, took);
        int finished = 0, left_behind = 0, torn = 0;
        for (int i = 0; i < 40; ++i) {
            Session s = whole;
            s.kill_after = when(rng);
            SessionResult r = s.run();
            left_behind += !temporaries(r.dir).empty();
            if (r.has_file(k.name)) {
                torn += r.file(k.name) != reference;
                ++finished;
            }
        }
        EXPECT_EQ(left_behind, 0) << "of 40 killed runs left a temporary file";
        EXPECT_EQ(torn, 0) << "of 40 killed runs left a part of the file";
        std::cout << k.what << ": " << finished << " of 40 killed runs had finished the file\n";
    }
}

// Another user's read-only file is not replaced (a rename would need only the folder's
// permission): "Cannot write" and the name question again.
TEST(CarefulWriteSession, ReadOnlyFileOfAnotherUser) {
    struct Case {
        std::string what, name, keys;
    };
    const Case cases[] = {
        {"data", "RO.DAT", "DWRO.DAT<CR>Y<CR>WQE"},
        {"configuration", "RO.CFG", "OPRO.CFG<CR>Y<CR>QE"},
        {"HPGL", "RO.PLT", "HHRO.PLT<CR><CR>OK.PLT<CR>G<CR><CR><CR><CR>QE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s = with_sweep("readonly-" + c.name, c.keys);
        s.files[c.name] = "their file\r\n";
        s.as_nobody = true;
        s.prepare = [&](const std::string& dir) { chmod((dir + "/" + c.name).c_str(), 0444); };
        SessionResult r = s.run();
        EXPECT_EQ(r.exit_status, 0) << r.err;
        EXPECT_TRUE(r.transcript_has("text 1 1 Cannot write " + c.name + " (<CR> to cont.)"));
        EXPECT_EQ(r.file(c.name), "their file\r\n");
        if (c.what == "HPGL") {
            EXPECT_EQ(r.file("OK.PLT").rfind("IN;\r\n", 0), 0u);
        }
    }
}

// KVCARD.SET on a pipe that nothing reads is left a pipe; through a link it is written where the
// link leads, and the link stays.
TEST(CarefulWriteSession, CardFileOnAPipeAndThroughALink) {
    Session pipe{"card-pipe", "V<CR>xQE", {"--card", "0"}, {}};
    pipe.prepare = [](const std::string& dir) { mkfifo((dir + "/KVCARD.SET").c_str(), 0644); };
    SessionResult p = pipe.run();
    EXPECT_EQ(p.exit_status, 0) << p.err;
    EXPECT_TRUE(p.transcript_has("text 1 1 Cannot write KVCARD.SET (<CR> to cont.)"));
    EXPECT_TRUE(fs::is_fifo(p.dir + "/KVCARD.SET"));

    Session link{"card-link", "V<CR>xQE", {"--card", "0"}, {}};
    link.prepare = [](const std::string& dir) {
        fs::create_directory(dir + "/settings");
        fs::create_symlink("settings/card", dir + "/KVCARD.SET");
    };
    SessionResult l = link.run();
    EXPECT_EQ(l.exit_status, 0) << l.err;
    EXPECT_TRUE(l.transcript_has(
        "text 1 1 Graphics-card type saved in the file  KVCARD.SET   (<CR> to cont.)"));
    EXPECT_TRUE(fs::is_symlink(l.dir + "/KVCARD.SET"));
    EXPECT_EQ(l.file("settings/card"), "5\r\n");
}

// A print screen in a folder that takes no picture: the run goes on to its end, and row 25 says
// which picture was not written.
TEST(CarefulWriteSession, PrintScreenInAReadOnlyFolder) {
    Session s{"prtsc-readonly", "<PRTSC>QE", {}, {}};
    s.as_nobody = true;
    // The screenshot and screen text of the run go through links to a folder that takes them.
    s.prepare = [](const std::string& dir) {
        fs::create_directory(dir + "/out");
        chmod((dir + "/out").c_str(), 0777);
        for (const char* f : {"end.png", "end.txt"}) {
            fs::remove(dir + "/" + f);
            fs::create_symlink(std::string("out/") + f, dir + "/" + f);
        }
        chmod(dir.c_str(), 0555);
    };
    SessionResult r = s.run();
    chmod(r.dir.c_str(), 0755);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_TRUE(r.transcript_has("text 25 1 Cannot write KVSCR001.PNG"));
    EXPECT_FALSE(r.has_file("KVSCR001.PNG"));
}


// The print-screen key of a key script says what it wrote, on row 25 over the legend, until the
// next key; then the legend is back.
TEST(CarefulWriteSession, PrintScreenSaysWhatItWrote) {
    Session s{"prtsc-note", "D<CR>A.DAT<CR><CR>S<SNAP before><PRTSC><SNAP noted><RIGHT><SNAP after>QE",
              {}, {{"A.DAT", "START\r\n1 2\r\n2 5\r\n"}}};
    SessionResult r = s.run();
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.row(25, "noted"), "Saved KVSCR001.PNG");
    EXPECT_TRUE(r.transcript_has("text 25 1 Saved KVSCR001.PNG"));
    EXPECT_EQ(r.row(25, "after"), r.row(25, "before"));
    EXPECT_NE(r.row(25, "before").find("A.DAT(T)"), std::string::npos) << r.row(25, "before");
    kv::RgbImage before = r.png("before"), after = r.png("after");
    ASSERT_EQ(before.width, 640);
    ASSERT_EQ(after.height, 350);
    // The bottom rows, the status row's among them (the menu row moved on with <RIGHT>).
    const std::size_t bottom = std::size_t(300) * 640 * 3;
    EXPECT_TRUE(std::equal(before.rgb.begin() + long(bottom), before.rgb.end(),
                           after.rgb.begin() + long(bottom)));
}

}  // namespace
