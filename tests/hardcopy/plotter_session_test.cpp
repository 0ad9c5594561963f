// The real program driving a plotter on a pseudo-terminal given as its COM port: the bytes the
// plotter receives, "Manual-set" with the plotter's answer to "OP;", and plotters that fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "fake_plotter.h"
#include "support/session.h"

namespace {

using kvtest::FakePlotter;
using kvtest::Session;
using kvtest::SessionResult;

constexpr const char* problem =
    "text 1 1 There appears to be a problem with your plotter (<CR> to cont.)";

const std::string sweep = "0 0\n1 2\n2 3\n3 5\n";

Session plotter_session(const std::string& name, const FakePlotter& plotter,
                        const std::string& keys) {
    Session s;
    s.name = name;
    s.keys = keys;
    s.args = {"--com", "1=" + plotter.path, "A.DAT"};
    s.files["A.DAT"] = sweep;
    return s;
}

long count(const SessionResult& r, const std::string& line) {
    long n = 0;
    for (const std::string& l : r.transcript) n += l == line;
    return n;
}

// What the plotter receives is exactly the HPGL file the same choices write.
TEST(PlotterSession, ReceivesTheHpglFileBytes) {
    const std::string choices = "G<CR>X<CR>Y<CR>G<CR>QE";
    Session file;
    file.name = "plotter-as-file";
    file.keys = "HHOUT.PLT<CR>" + choices;
    file.args = {"A.DAT"};
    file.files["A.DAT"] = sweep;
    SessionResult fr = file.run();
    ASSERT_EQ(fr.exit_status, 0) << fr.err;
    ASSERT_TRUE(fr.has_file("OUT.PLT"));

    FakePlotter plotter;
    SessionResult r = plotter_session("plotter-bytes", plotter, "HP" + choices).run();
    plotter.stop();
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(plotter.received(), fr.file("OUT.PLT"));
    EXPECT_EQ(plotter.received().rfind("IN;\r\nIP 1000, 1000, 9000, 6500;\r\n", 0), 0u);
    EXPECT_FALSE(r.transcript_has(problem));
}

// "Manual-set": "IN;", the question, "OP;", and the four numbers of the answer become P1 and P2.
TEST(PlotterSession, ManualSetTakesTheAnswerToOp) {
    FakePlotter plotter(FakePlotter::Mode::reads, "1200,900,8800,6100\r");
    SessionResult r =
        plotter_session("plotter-manual-set", plotter, "HPPPM<CR>G<CR><CR><CR><CR>QE").run();
    plotter.stop();
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_TRUE(r.transcript_has("text 1 1 Set P1 and P2 now (<CR> when ready)? "));
    const std::string got = plotter.received();
    EXPECT_EQ(got.rfind("IN;\r\nOP;\r\nIN;\r\nIP 1200, 900, 8800, 6100;\r\n", 0), 0u)
        << got.substr(0, 80);
    EXPECT_NE(got.find("IP 1808, 900, 8800, 6100;\r\n"), std::string::npos)
        << "the second IP line, 8 % of the width in for the horizontal Y label";
}

// A plotter that gives no answer, or one that is not four numbers, is a plotter problem; P1 and
// P2 stay, and the program goes on.
TEST(PlotterSession, ManualSetWithoutAProperAnswer) {
    struct Case {
        const char* name;
        const char* answer;
    };
    for (const Case c :
         {Case{"none", ""}, Case{"three", "1200,900,8800\r"}, Case{"words", "ERROR 3\r"}}) {
        SCOPED_TRACE(c.name);
        FakePlotter plotter(FakePlotter::Mode::reads, c.answer);
        auto start = std::chrono::steady_clock::now();
        SessionResult r = plotter_session(std::string("plotter-op-") + c.name, plotter,
                                          "HPPPM<CR><CR>HPG<CR><CR><CR><CR>QE")
                              .run();
        plotter.stop();
        ASSERT_EQ(r.exit_status, 0) << r.err;
        EXPECT_EQ(count(r, problem), 1);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
        EXPECT_NE(plotter.received().find("IN;\r\nIP 1000, 1000, 9000, 6500;\r\n"),
                  std::string::npos)
            << "the next hard copy has the standard size";
    }
}

// A plotter that stops taking bytes and then goes away: the stuck write fails, the hard copy is
// abandoned, and a screen plot afterwards goes to the screen alone (no pen question).
TEST(PlotterSession, PlotterThatStopsReading) {
    std::string big;
    for (int i = 0; i < 3000; ++i) big += std::to_string(i) + " " + std::to_string(i % 97) + "\n";
    FakePlotter plotter(FakePlotter::Mode::stops);
    Session s = plotter_session("plotter-stops", plotter, "HPG<CR><CR>SQE");
    s.files["A.DAT"] = big;
    auto start = std::chrono::steady_clock::now();
    SessionResult r = s.run();
    plotter.stop();
    EXPECT_TRUE(plotter.hung_up());
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(count(r, problem), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    std::vector<std::string> after = r.transcript_from(problem);
    ASSERT_FALSE(after.empty());
    for (const std::string& l : after) EXPECT_EQ(l.find("Pen #"), std::string::npos) << l;
    auto plot = std::find(after.begin(), after.end(), "key S");
    ASSERT_NE(plot, after.end());
    EXPECT_NE(std::find(plot, after.end(), "text 1 1 Type Q (no CR) to interrupt plot"),
              after.end());
}

// A port that cannot be opened: no such device, or a port number below 1.
TEST(PlotterSession, PortThatCannotBeOpened) {
    struct Case {
        const char* name;
        const char* device;
        const char* port_keys;
    };
    for (const Case c :
         {Case{"missing", "/nonexistent/tty", ""}, Case{"port-0", "/dev/null", "PC0<CR>"}}) {
        SCOPED_TRACE(c.name);
        Session s;
        s.name = std::string("plotter-open-") + c.name;
        s.keys = std::string("HP") + c.port_keys + "G<CR>QE";
        s.args = {"--com", std::string("1=") + c.device, "A.DAT"};
        s.files["A.DAT"] = sweep;
        SessionResult r = s.run();
        ASSERT_EQ(r.exit_status, 0) << r.err;
        EXPECT_EQ(count(r, problem), 1);
        EXPECT_FALSE(r.transcript_has("text 1 1 Pen # for next dataset (<2>)? "))
            << "nothing is drawn once the port fails";
    }
}

}  // namespace
