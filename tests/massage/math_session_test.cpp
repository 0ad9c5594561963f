// The massage menu's entry, comment step and operation range, and the "Math" operations, through
// the real program: values and trace lines as the written file holds them, prompts and messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "massage_rig.h"

namespace {

using masstest::asked;
using masstest::data_file;
using masstest::numbered;
using masstest::Points;
using masstest::read_written;
using masstest::run;
using masstest::write_and_quit;
using masstest::Written;

const std::string pos_file = data_file({"sample P"}, numbered({10, 20, 30, 40, 50}));
const std::string mix_file =
    data_file({"sample M"}, {{-2, 4}, {-1, -1}, {0, 0.5f}, {1, 1}, {2, 8}});
const std::string big_file = data_file({"sample B"}, {{1, 1e30f}, {2, 3e38f}});

TEST(MassageMath, OperationsChangeTheColumnAndLeaveTheirTrace) {
    struct Case {
        const char* name;
        const char* file;     // "P", "M" or "B"
        const char* keys;     // from the Math menu on, up to the comment
        const char* message;  // shown on row 1 and dismissed by the key that follows; "" none
        std::vector<std::string> trace;  // the lines after the file's own comment
        Points points;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"multiply-x", "P", "MX<CR>2<CR>", "", {"X* 2"},
         {{2, 10}, {4, 20}, {6, 30}, {8, 40}, {10, 50}}},
        {"multiply-y", "P", "My<CR>-.5<CR>", "", {"Y*-.5"},
         {{1, -5}, {2, -10}, {3, -15}, {4, -20}, {5, -25}}},
        {"add-x", "P", "AX<CR>1.5<CR>", "", {"X+ 1.5"},
         {{2.5f, 10}, {3.5f, 20}, {4.5f, 30}, {5.5f, 40}, {6.5f, 50}}},
        {"add-y", "P", "AY<CR>-10<CR>", "", {"Y+-10"},
         {{1, 0}, {2, 10}, {3, 20}, {4, 30}, {5, 40}}},
        // Any answer but X works on Y, and the trace names Y.
        {"other-answer-is-y", "P", "Ab<CR>1<CR>", "", {"Y+ 1"},
         {{1, 11}, {2, 21}, {3, 31}, {4, 41}, {5, 51}}},
        {"square-negative-x", "M", "EX<CR>2<CR>", "", {"X^ 2"},
         {{4, 4}, {1, -1}, {0, 0.5f}, {1, 1}, {4, 8}}},
        {"cube-y", "M", "EY<CR>3<CR>", "", {"Y^ 3"},
         {{-2, 64}, {-1, -1}, {0, 0.125f}, {1, 1}, {2, 512}}},
        {"root-of-negative", "M", "EX<CR>.5<CR>",
         "Exponentiating not possible-- negative values in data", {}, {}},
        {"zero-to-negative-power", "M", "EX<CR>-1<CR>",
         "Exponentiating not possible-- zeros in data", {}, {}},
        {"zero-to-power-zero", "M", "EX<CR>0<CR>", "", {"X^0"},
         {{1, 4}, {1, -1}, {1, 0.5f}, {1, 1}, {1, 8}}},
        {"invert-y", "M", "IY<CR>", "", {"1/Y"},
         {{-2, 0.25f}, {-1, -1}, {0, 2}, {1, 1}, {2, 0.125f}}},
        {"invert-zero", "M", "IX<CR>", "Inverting not possible-- zeros in data", {}, {}},
        {"multiply-overflow", "B", "MY<CR>1e10<CR>", "Multiplying not possible-- results too large",
         {}, {}},
        {"add-overflow", "B", "AY<CR>1e38<CR>", "Adding not possible-- results too large", {}, {}},
        {"power-overflow", "B", "EY<CR>2<CR>", "Exponentiating not possible-- results too large",
         {}, {}},
        // Singles, but beyond what an axis can hold: -2E38 ... 2E38 spans more than the largest
        // single, and 3.3E38 has no tick above it.
        {"multiply-beyond-the-axes", "M", "MX<CR>1e38<CR>",
         "Multiplying not possible-- results too large", {}, {}},
        {"add-beyond-the-axes", "B", "AY<CR>3e37<CR>", "Adding not possible-- results too large",
         {}, {}},
        {"number-too-large", "P", "MX<CR>1e39<CR><SNAP msg><CR>3<CR>", "", {"X* 3"},
         {{3, 10}, {6, 20}, {9, 30}, {12, 40}, {15, 50}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = c.file[0] == 'P'   ? pos_file
                                 : c.file[0] == 'M' ? mix_file
                                                    : big_file;
        std::string msg = *c.message ? "<SNAP msg><CR>" : "";
        auto r = run(std::string("math-") + c.name,
                     std::string("MM") + c.keys + msg + "<SNAP comment><CR>B" + write_and_quit,
                     {{"IN.DAT", file}});
        ASSERT_EQ(r.exit_status, 0) << r.err;
        if (*c.message) {
            EXPECT_EQ(r.row(1, "msg"), std::string(c.message) + " (<CR> to cont.)");
        } else if (std::string(c.name) == "number-too-large") {
            EXPECT_EQ(r.row(1, "msg"), "Number too large (<CR> to cont.)");
        }
        // The comment step follows every arithmetic operation, refused or not; an empty comment
        // adds no line.
        EXPECT_EQ(r.row(1, "comment"), "Comment?");
        Written w = read_written(r.file("out.dat"));
        std::vector<std::string> comments = {w.comments.empty() ? "" : w.comments.front()};
        for (const std::string& t : c.trace) comments.push_back(t);
        comments.push_back("Output to out.dat");
        EXPECT_EQ(w.comments, comments);
        Written in = read_written(file);
        EXPECT_EQ(w.points, c.points.empty() ? in.points : c.points);
    }
}

TEST(MassageMath, PromptsNameTheColumn) {
    auto r = run("math-prompts",
                 "MMM<SNAP column>x<CR><SNAP times>2<CR>heated, then cooled<CR>"
                 "MAY<CR><SNAP plus>1<CR><CR>MEX<CR><SNAP power>1<CR><CR>B" +
                     std::string(write_and_quit),
                 {{"IN.DAT", pos_file}});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.row(1, "column"), "Apply function to X or Y?");
    EXPECT_EQ(r.row(1, "times"), "Multiply X's by what?");
    EXPECT_EQ(r.row(1, "plus"), "Add what to Y's?");
    EXPECT_EQ(r.row(1, "power"), "Raise the X's to what power?");
    // A comment answer is cut at its comma like every answer, and goes into the trace in brackets.
    Written w = read_written(r.file("out.dat"));
    EXPECT_EQ(w.comments, (std::vector<std::string>{"sample P", "X* 2", "(heated)", "Y+ 1", "X^ 1",
                                                    "Output to out.dat"}));
}

TEST(MassageMath, TheColumnQuestionIsAskedAgainUntilAnswered) {
    auto r = run("math-column-again", "MMM<CR><CR>Y<CR>2<CR><CR>B" + std::string(write_and_quit),
                 {{"IN.DAT", pos_file}});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    Written w = read_written(r.file("out.dat"));
    EXPECT_EQ(w.points, numbered({20, 40, 60, 80, 100}));
}

TEST(MassageMath, RmsCountsThePointsOnTheWindowEnds) {
    // X 1 ... 5, Y 10 ... 50: the window 2 ... 4 holds three points, average 30; the deviation
    // from it is sqrt(200/3), from 0 it is sqrt(2900/3), as singles 8.1649656 and 31.091265 (the
    // general text cuts, it does not round).
    auto r = run("math-rms",
                 "MMR<SNAP lo>2<CR><SNAP hi>4<CR><SNAP from><CR><SNAP result>x"
                 "MR<CR><CR>0<CR><SNAP whole>x"
                 "MR2<CR>4<CR>0<CR><SNAP zero>x"
                 "MR10<CR>20<CR><SNAP empty>xB<SNAP back>QE",
                 {{"IN.DAT", pos_file}});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.row(1, "lo"), "Minimum X < 1>?");
    EXPECT_EQ(r.row(1, "hi"), "Maximum X < 5>?");
    EXPECT_EQ(r.row(25, "from"), " 3  points in the specified x-range, average Y= 30");
    EXPECT_EQ(r.row(1, "from"), "Calculate RMS deviation from what value < 30>?");
    EXPECT_EQ(r.row(1, "result"), "RMS Deviation from average= 8.16496  (Hit any key to continue)");
    EXPECT_EQ(r.row(25, "whole"), " 5  points in the specified x-range, average Y= 30");
    EXPECT_EQ(r.row(1, "whole"), "RMS Deviation from average= 33.1662  (Hit any key to continue)");
    EXPECT_EQ(r.row(1, "zero"), "RMS Deviation from average= 31.0912  (Hit any key to continue)");
    // No point in the window: a message, and no division by zero.
    EXPECT_EQ(r.row(1, "empty"), "No data in the range specified (<CR> to cont.)");
    // RMS changes nothing and asks no comment: no redraw on leaving, nothing to save.
    EXPECT_FALSE(asked(r, "Comment? "));
    EXPECT_EQ(r.row(1, "back"),
              " >Data< Axes  Options  Screen-Plot  Cursor  Fits  Hard-copy  Massage  Quit");
    for (const std::string& line : r.transcript_from("snap empty"))
        EXPECT_NE(line, "text 1 1 Type Q (no CR) to interrupt plot");
    EXPECT_FALSE(asked(r, "Save massaged version of IN.DAT before proceeding <Y>"));
}

TEST(MassageMath, RmsOfValuesPastTheSingleRange) {
    // The sum of the two Y values runs past the single range; their average does not.
    auto r = run("math-rms-large",
                 "MMR<CR><CR><SNAP from><CR><SNAP result>xMR<CR><CR>0<CR><SNAP squares>xBQE",
                 {{"IN.DAT", data_file({}, {{1, 3e38f}, {2, 3e38f}})}});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.row(25, "from"), " 2  points in the specified x-range, average Y= 3.00000E 38");
    EXPECT_EQ(r.row(1, "result"), "RMS Deviation from average=0  (Hit any key to continue)");
    // Their squares run past it too: the deviation from 0 is still the value itself.
    EXPECT_EQ(r.row(1, "squares"),
              "RMS Deviation from average= 3.00000E 38  (Hit any key to continue)");
}

TEST(MassageMath, RmsOfALongRunOfReadingsKeepsTheirDigits) {
    // 16000 readings of 273.150390625 +- 0.001953125 (both exact singles, as are the average
    // and the deviation): a single-precision sum loses them long before its end.
    Points pts;
    for (int i = 0; i < 16000; ++i)
        pts.push_back({float(i + 1), i % 2 ? 273.15234375f : 273.1484375f});
    auto r = run("math-rms-long-run", "MMR<CR><CR><SNAP from><CR><SNAP result>xBQE",
                 {{"IN.DAT", data_file({}, pts)}});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.row(25, "from"),
              " 16000  points in the specified x-range, average Y=" + kv::num_text(273.150390625));
    EXPECT_EQ(r.row(1, "result"), "RMS Deviation from average=" + kv::num_text(0.001953125) +
                                      "  (Hit any key to continue)");
}

}  // namespace
