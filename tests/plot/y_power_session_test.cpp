// The figures of the axes as the user reads them: the power of ten of the Y axis on the screen
// beside the tick labels (on the 25-row and the 30-row screen) and on paper with and without a Y
// label, in both angles; and the decades of logarithmic axes of many decades, none written over
// another.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "support/session.h"

namespace {

using kvtest::Session;
using kvtest::SessionResult;

struct YRange {
    const char* name;
    const char* points;               // the data file, without comments
    bool log;                         // a logarithmic Y axis
    std::vector<std::string> labels;  // the Y tick labels, top to bottom
    std::string power;                // "" for none, else the exponent
};

const std::vector<YRange>& ranges() {
    static const std::vector<YRange> r = {
        {"one",
         "0 1\n1 1\n2 1\n",
         false,
         {" 10.01", " 10.008", " 10.006", " 10.004", " 10.002", " 10"},
         "-1"},
        {"minus-one",
         "0 -1\n1 -1\n2 -1\n",
         false,
         {"-9.99", "-9.992", "-9.994", "-9.996", "-9.998", "-10"},
         "-1"},
        {"hundred",
         "0 100\n1 100\n",
         false,
         {" 10.01", " 10.008", " 10.006", " 10.004", " 10.002", " 10"},
         "1"},
        {"tenth",
         "0 .1\n1 .1\n",
         false,
         {" 10.01", " 10.008", " 10.006", " 10.004", " 10.002", " 10"},
         "-2"},
        {"ten-thousands",
         "0 12345\n1 12346\n",
         false,
         {" 1.2346", " 1.23458", " 1.23456", " 1.23454", " 1.23452", " 1.2345"},
         "4"},
        {"thousandths",
         "0 .001\n1 .002\n",
         false,
         {" 2", " 1.8", " 1.6", " 1.4", " 1.2", " 1"},
         "-3"},
        {"log", "1 .01\n2 100\n", true, {"10^ 2", "   10", "    1", "10^-1", "10^-2"}, ""},
    };
    return r;
}

Session plot_of(const YRange& c, const std::string& name, const std::string& more_keys,
                const std::vector<std::string>& args) {
    Session s;
    s.name = name;
    s.files["Y.DAT"] = std::string("START\n") + c.points;
    s.args = args;
    // A log axis is chosen before the first plot, so the file is read from the menu then.
    s.keys = c.log ? "ALN<CR>Y<CR>MDRY.DAT<CR>RS" + more_keys : more_keys;
    if (!c.log) s.args.push_back("Y.DAT");
    return s;
}

// The short rows between the menu and status rows: the Y tick labels and the power of ten (the
// X labels' row and the X multiplier reach far across and are left out).
std::vector<std::string> left_rows(const SessionResult& r, int status_row,
                                   const std::string& snap = "plot") {
    std::vector<std::string> out;
    for (int row = 2; row < status_row; ++row) {
        std::string t = r.row(row, snap);
        if (!t.empty() && t.size() <= 10) out.push_back(t);
    }
    return out;
}

TEST(YPowerOfTen, OnTheScreenBesideTheLabels) {
    struct Screen {
        const char* card;
        int status_row;
    };
    for (const Screen sc : {Screen{"8", 25}, Screen{"7", 30}})
        for (const YRange& c : ranges()) {
            SCOPED_TRACE(std::string(c.name) + " on card " + sc.card);
            SessionResult r = plot_of(c, std::string("ypower-screen-") + c.name + "-" + sc.card,
                                      "<SNAP plot>QE", {"--card", sc.card})
                                  .run();
            ASSERT_EQ(r.exit_status, 0) << r.err;
            std::vector<std::string> rows = left_rows(r, sc.status_row);
            if (!c.power.empty()) {
                // "x" over the power, on rows of their own, each whole: nothing merged into it.
                std::size_t at = 0;
                while (at + 1 < rows.size() &&
                       !(rows[at] == "  x" && rows[at + 1] == "10^" + c.power))
                    ++at;
                ASSERT_LT(at + 1, rows.size()) << "no \"x\" over \"10^" << c.power << "\"";
                rows.erase(rows.begin() + long(at), rows.begin() + long(at) + 2);
            }
            // Every tick label whole, once, in its order: none hidden, none with a stray digit.
            EXPECT_EQ(rows, c.labels);
        }
}

// The screen dump's wider margin puts the power of ten on one row, "x10^p", which moves off a
// row a tick label takes too.
TEST(YPowerOfTen, OnTheScreenDump) {
    const YRange& one = ranges()[0];
    SessionResult r =
        plot_of(one, "ypower-screen-dump", "HS<CR><CR><CR><CR><SNAP dump><CR>QE", {}).run();
    ASSERT_EQ(r.exit_status, 0) << r.err;
    std::vector<std::string> rows = left_rows(r, 25, "dump"), labels;
    auto power = std::find(rows.begin(), rows.end(), "  x10^-1");
    ASSERT_NE(power, rows.end());
    rows.erase(power);
    for (const std::string& l : one.labels) labels.push_back("   " + l);
    EXPECT_EQ(rows, labels);
}

// The lines the label writer gives "x10]p[": x, 1, 0, the superscript's line, the exponent's
// characters. Returns the positions where that run starts.
std::vector<std::size_t> power_runs(const std::vector<std::string>& lines, const std::string& p) {
    std::vector<std::string> want = {"LBx\x03", "LB1\x03", "LB0\x03"};
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i + want.size() + 1 + p.size() < lines.size(); ++i) {
        bool ok = true;
        for (std::size_t k = 0; k < want.size() && ok; ++k) ok = lines[i + k] == want[k];
        for (std::size_t k = 0; k < p.size() && ok; ++k)
            ok = lines[i + want.size() + 1 + k] == std::string("LB") + p[k] + "\x03";
        // The exponent ends there: the next line closes the superscript.
        if (ok && lines[i + want.size() + 1 + p.size()].rfind("LB", 0) == 0) ok = false;
        if (ok) at.push_back(i);
    }
    return at;
}

std::vector<std::string> hpgl_lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find("\r\n", pos);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return out;
}

TEST(YPowerOfTen, OnPaperWithAndWithoutALabel) {
    struct Paper {
        const char* angle;
        const char* label;   // typed at "Y-axis label"
        const char* before;  // the line two before the power: its direction or its pen
    };
    const Paper papers[] = {
        {"H", "R", "SP1;"},
        {"H", "", "SP1;"},  // across, where a label's block would put it
        {"V", "R", "DR0,1;"},
        {"V", "", "DR0,1;"},
    };
    for (const YRange& c : ranges())
        for (const Paper& pp : papers) {
            SCOPED_TRACE(std::string(c.name) + " angle " + pp.angle + " label '" + pp.label + "'");
            const std::string keys =
                std::string("HHh.plt<CR>Y") + pp.angle + "<CR>G<CR><CR>" + pp.label + "<CR><CR>QE";
            SessionResult r = plot_of(c,
                                      std::string("ypower-paper-") + c.name + "-" + pp.angle +
                                          (*pp.label ? "-label" : "-empty"),
                                      keys, {})
                                  .run();
            ASSERT_EQ(r.exit_status, 0) << r.err;
            ASSERT_TRUE(r.has_file("h.plt"));
            const std::vector<std::string> lines = hpgl_lines(r.file("h.plt"));
            if (c.power.empty()) {
                EXPECT_EQ(r.file("h.plt").find("LBx\x03"), std::string::npos)
                    << "a log axis has no power of ten";
                continue;
            }
            std::vector<std::size_t> runs = power_runs(lines, c.power);
            ASSERT_EQ(runs.size(), 1u) << "the power of ten once on paper";
            ASSERT_GE(runs[0], 2u);
            EXPECT_EQ(lines[runs[0] - 2], pp.before);
        }
}

// The exponent of a screen decade label: "10^-3", "10^ 4", "   10", "    1".
int exponent(const std::string& label) {
    std::string t = label.substr(label.find_first_not_of(' '));
    if (t == "1") return 0;
    if (t == "10") return 1;
    EXPECT_EQ(t.rfind("10^", 0), 0u) << t;
    return std::stoi(t.substr(3));
}

// Exponents one step apart each, from the first.
void expect_even_steps(const std::vector<int>& e, int first) {
    ASSERT_GE(e.size(), 3u);
    EXPECT_EQ(e.front(), first);
    const int step = e[1] - e[0];
    EXPECT_NE(step, 0);
    for (std::size_t i = 1; i < e.size(); ++i) EXPECT_EQ(e[i] - e[i - 1], step) << i;
}

// Decades 10^-20 ... 10^20 across and 10^-10 ... 10^10 up: more than there are columns or rows
// for. Every label is whole and every step-th decade from the first is labelled.
TEST(LogAxisLabels, ManyDecadesAreLabelledApart) {
    for (const char* card : {"8", "7"}) {
        SCOPED_TRACE(std::string("card ") + card);
        Session s;
        s.name = std::string("log-many-decades-") + card;
        s.files["WIDE.DAT"] = "START\n1e-20 1e-10\n1e20 1e10\n";
        s.args = {"--card", card};
        s.keys = "ALY<CR>Y<CR>MDRWIDE.DAT<CR>RS<SNAP plot>QE";
        SessionResult r = s.run();
        ASSERT_EQ(r.exit_status, 0) << r.err;
        const int status = std::string(card) == "7" ? 30 : 25;
        std::vector<int> up;
        for (const std::string& t : left_rows(r, status)) up.push_back(exponent(t));
        expect_even_steps(up, 10);  // from the top down
        std::istringstream across(r.row(status - 2, "plot"));
        std::vector<int> x;
        std::string word, label;
        // "10^" and a blank before a positive exponent make two words of one label.
        while (across >> word) {
            label += word;
            if (word == "10^") continue;
            x.push_back(
                exponent(label.size() > 3 && label[3] != '-' ? "10^" + label.substr(3) : label));
            label.clear();
        }
        expect_even_steps(x, -20);
    }
}

}  // namespace
