// Every file the program reads, through the real program: what is no plain file (a pipe nothing
// writes to, a link to /dev/zero, a folder, a character device) is refused at once wherever a
// name is given, and a file of one enormous line is read in little memory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "support/sanitizers.h"
#include "support/session.h"

namespace fs = std::filesystem;

namespace {

using kvtest::Session;
using kvtest::SessionResult;

struct Node {
    std::string what;
    std::function<void(const std::string& path)> make;
};
const std::vector<Node> nodes = {
    {"pipe", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }},
    {"link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }},
    {"folder", [](const std::string& p) { fs::create_directory(p); }},
    {"character device", [](const std::string& p) { fs::create_symlink("/dev/null", p); }},
};

// A run that waits on a pipe or reads /dev/zero is ended here and fails.
constexpr double hang = 20;

// Two sets too large to be held together: a restored configuration reads their files again.
std::string big_set(int shift) {
    std::string text = "START\r\n";
    for (int i = 1; i <= 9000; ++i)
        text += std::to_string(i) + " " + std::to_string((i + shift) % 50) + "\r\n";
    return text;
}

TEST(ReadingSession, WhatIsNoPlainFileIsRefusedAtOnce) {
    const std::string a = big_set(0), b = big_set(7);
    SessionResult saved_run =
        Session{"reading-config", "DRB.DAT<CR>RSOPbig.cfg<CR>QE", {"A.DAT"}, {{"A.DAT", a}, {"B.DAT", b}}}
            .run();
    ASSERT_EQ(saved_run.exit_status, 0) << saved_run.err;
    const std::string config = saved_run.file("big.cfg");

    for (std::size_t n = 0; n < nodes.size(); ++n) {
        const Node& node = nodes[n];
        SCOPED_TRACE(node.what);
        const std::string tag = std::to_string(n);

        // Typed at the name question, and named on the command line: not found as a file.
        Session typed{"reading-typed-" + tag, "D<CR>NODE<CR><CR><CR>QE", {}, {}};
        typed.timeout = hang;
        typed.prepare = [&](const std::string& dir) { node.make(dir + "/NODE"); };
        SessionResult t = typed.run();
        EXPECT_EQ(t.exit_status, 0) << t.err;
        EXPECT_TRUE(t.transcript_has("text 1 1 File not found (<CR> to cont.)"));
        Session named = typed;
        named.name = "reading-named-" + tag;
        named.args = {"NODE"};
        named.keys = "<CR><CR>QE";
        SessionResult c = named.run();
        EXPECT_EQ(c.exit_status, 0) << c.err;
        EXPECT_TRUE(c.transcript_has("text 1 1 File not found (<CR> to cont.)"));

        // A set's file named by a restored configuration: "Cannot read", then asked for as a
        // missing file, and read from the name typed then.
        Session restored{"reading-restored-" + tag,
                         "ORbig.cfg<CR><CR><CR>B2.DAT<CR><SNAP after>QE",
                         {},
                         {{"big.cfg", config}, {"A.DAT", a}, {"B2.DAT", b}}};
        restored.timeout = hang;
        restored.prepare = [&](const std::string& dir) { node.make(dir + "/B.DAT"); };
        SessionResult r = restored.run();
        EXPECT_EQ(r.exit_status, 0) << r.err;
        const std::vector<std::string> told = r.transcript_from("text 1 1 Cannot read B.DAT (<CR> to cont.)");
        ASSERT_FALSE(told.empty());
        EXPECT_NE(std::find(told.begin(), told.end(), "text 25 1 Please insert disk with B.DAT"),
                  told.end());
        EXPECT_EQ(r.row(25, "after").rfind("B2.DAT", 0), 0u);

        // The same node as the answer to "Please insert disk with": refused, and asked again.
        Session answered{"reading-answered-" + tag,
                         "ORbig.cfg<CR><CR>NODE<CR><CR>B2.DAT<CR><SNAP after>QE",
                         {},
                         {{"big.cfg", config}, {"A.DAT", a}, {"B2.DAT", b}}};
        answered.timeout = hang;
        answered.prepare = [&](const std::string& dir) { node.make(dir + "/NODE"); };
        SessionResult q = answered.run();
        EXPECT_EQ(q.exit_status, 0) << q.err;
        const std::vector<std::string> again = q.transcript_from("text 1 1 Cannot read NODE (<CR> to cont.)");
        ASSERT_FALSE(again.empty());
        EXPECT_NE(std::find(again.begin(), again.end(), "text 25 1 Please insert disk with NODE"),
                  again.end());
        EXPECT_EQ(q.row(25, "after").rfind("B2.DAT", 0), 0u);

        // --convert: one line on stderr, exit status 2, nothing written.
        const fs::path dir = fs::path(KV_BINARY_DIR) / "session-runs" / ("reading-convert-" + tag);
        fs::remove_all(dir);
        fs::create_directories(dir);
        node.make((dir / "IN.HPGL").string());
        const std::string command = "cd '" + dir.string() + "' && timeout -s KILL " +
                                    std::to_string(int(hang)) + " '" + KV_BINARY +
                                    "' --convert IN.HPGL OUT.PDF 2>err.txt";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2);
        const std::string err = kvtest::read_file((dir / "err.txt").string());
        EXPECT_EQ(err.rfind("kurvanta: cannot read IN.HPGL: ", 0), 0u) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_FALSE(fs::exists(dir / "OUT.PDF"));
    }
}

// A file of 64 MB whose second line has no line end for 48 MB: read in 24 MB of memory, with the
// points of the lines after that one.
TEST(ReadingSession, OneEnormousLineIsNotHeldWhole) {
    if (kvtest::sanitized) GTEST_SKIP() << "address space limits do not work under the sanitizers";
    Session s;
    s.name = "reading-enormous-line";
    s.memory_limit = 24u << 20;
    s.timeout = hang;
    s.files["H.DAT"] = "START\r\n" + std::string(48u << 20, 'x') + "\r\n1 2\r\n3 4\r\n";
    s.args = {"H.DAT"};
    // Any message is taken by an Esc, which the main menu ignores.
    s.keys = "<ESC><ESC><ESC>DWout.dat<CR>WQE";
    SessionResult r = s.run();
    ASSERT_EQ(r.exit_status, 0) << r.err;
    const std::string out = r.file("out.dat");
    EXPECT_NE(out.find("START\r\n"), std::string::npos) << out.substr(0, 200);
    EXPECT_EQ(out.substr(out.find("START\r\n") + 7).find('x'), std::string::npos);
    EXPECT_NE(out.find(" 3             4\r\n"), std::string::npos) << out.substr(0, 200);
}

}  // namespace
