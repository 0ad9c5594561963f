// The massage menu through the real program: entry (logarithmic axes, a set not yet plotted), the
// comment step, the operation range and "Point-range", "Examine", "Drift", "Help", and leaving.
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

// Five points, X 1 ... 5 and Y 10 ... 50, under a single comment line and START. Expected points
// and "Point # n" texts below are worked out from these numbers, so a change here shifts them too.
const std::string pos_file = data_file({"sample P"}, numbered({10, 20, 30, 40, 50}));

// The comment lines before START, without their line ends. A file with no START line gives an
// empty list, the same as a file that was never written.
std::vector<std::string> comments_of(const kvtest::SessionResult& r, const std::string& name) {
    return read_written(r.file(name)).comments;
}

// Whether the plot was drawn between the first transcript line starting with `from` and the next
// one starting with `to` (the end when `to` is empty).
bool redrawn_between(const kvtest::SessionResult& r, const std::string& from,
                     const std::string& to) {
    // When `from` was never printed there are no lines and the answer is false, so a false result
    // alone does not show that `from` was reached.
    auto lines = r.transcript_from(from);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // `to` is looked for before the plot line, so a plot drawn after `to` does not count. An
        // empty `to` is a prefix of any line and would stop the search at once, hence the test for
        // it.
        if (!to.empty() && lines[i].rfind(to, 0) == 0) return false;
        // The prompt for interrupting a plot is taken as the sign that one is being drawn.
        if (lines[i] == "text 1 1 Type Q (no CR) to interrupt plot") return true;
    }
    return false;
}

// One session leaves the menu twice: first after RMS, which only reads the points, then after
// doubling X. The two redraw checks then look at separate stretches of the same transcript.
TEST(MassageMenu, TheMenuAndLeavingIt) {
    auto r = run("menu-leave",
                 "M<SNAP menu>MR<CR><CR><CR>xB<SNAP unchanged>"
                 "MMMX<CR>2<CR><CR>B<SNAP changed>" +
                     std::string(write_and_quit),
                 {{"IN.DAT", pos_file}});
    // An assertion, not an expectation: the rows and the written file mean nothing after a failed
    // run, and r.err then tells why it failed.
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.row(1, "menu"),
              " >Math< Examine  Rearrange  Drift  Help  Point-range  Back-to-main");
    EXPECT_TRUE(r.transcript_has("text 1 1   Multiply  Add  Exponentiate  Invert  RMS  "));
    // Nothing massaged: straight back to the main menu; massaged: a full redraw first.
    EXPECT_FALSE(redrawn_between(r, "text 1 1 RMS Deviation", "text 1 1 Apply function"));
    // With an empty `to` the search runs from the multiplier question to the end of the session.
    EXPECT_TRUE(redrawn_between(r, "text 1 1 Multiply X's by what", ""));
    // The redraw shows the doubled X axis: its last label is 10.
    EXPECT_TRUE(r.transcript_has("text 23 78  10"));
    EXPECT_EQ(read_written(r.file("out.dat")).points,
              (Points{{2, 10}, {4, 20}, {6, 30}, {8, 40}, {10, 50}}));
}

// The axis keys come before the file is read, so IN.DAT is not put on the command line but read
// and plotted by the keys that follow them.
TEST(MassageMenu, LogarithmicAxesAreRefused) {
    auto r = run("menu-log",
                 "ALN<CR>Y<CR>MDRIN.DAT<CR>RSM<SNAP sorry>anything<CR><SNAP main>" +
                     std::string(write_and_quit),
                 {{"IN.DAT", pos_file}}, false);
    ASSERT_EQ(r.exit_status, 0) << r.err;
    // The message ends in a question mark and takes a typed answer; the word "anything" stands for
    // an arbitrary one, after which the main menu is back.
    EXPECT_EQ(r.row(1, "sorry"),
              "Sorry, log plot massaging not implemented in this version (<CR> to cont.)?");
    EXPECT_EQ(r.row(1, "main"),
              " >Data< Axes  Options  Screen-Plot  Cursor  Fits  Hard-copy  Massage  Quit");
    // The massage menu's line must not appear anywhere in the transcript, not just be gone by the
    // time of the snapshot.
    EXPECT_FALSE(
        r.transcript_has("text 1 1   Math  Examine  Rearrange  Drift  Help  Point-range  "
                         "Back-to-main  "));
    // The refused entry leaves no trace line: there is only the file's own comment and the one
    // added by the write.
    EXPECT_EQ(comments_of(r, "out.dat"),
              (std::vector<std::string>{"sample P", "Output to out.dat"}));
}

TEST(MassageMenu, MassageBeforeTheFirstPlotKeepsTheValuesForIt) {
    // Read, massaged (doubled, then one point put between each pair), left, and only then
    // plotted: the plot commits the massaged points.
    auto r = run("menu-before-plot",
                 "D<CR>IN.DAT<CR><CR><SNAP read>MMMX<CR>2<CR><CR>RI1<CR><CR>B<SNAP left>S" +
                     std::string(write_and_quit),
                 {{"IN.DAT", pos_file}}, false);
    ASSERT_EQ(r.exit_status, 0) << r.err;
    // Compared with the full main menu, Data, Cursor and Fits are dashed out while the set is read
    // but not plotted. Massage stays open.
    EXPECT_EQ(r.row(1, "read"),
              " >----< Axes  Options  Screen-Plot  ------  ----  Hard-copy  Massage  Quit");
    // Leaving does not plot the set; the screen plot does.
    EXPECT_FALSE(redrawn_between(r, "text 1 1 Multiply X's by what", "snap left"));
    // Snapshots leave lines of their own in the transcript, so "snap left" can serve as the border
    // between leaving the menu and the S key.
    EXPECT_TRUE(redrawn_between(r, "snap left", ""));
    Written w = read_written(r.file("out.dat"));
    // Doubling gives X 2, 4 ... 10. One point halfway between each pair adds four to the five:
    // between (2, 10) and (4, 20) comes (3, 15).
    EXPECT_EQ(
        w.points,
        (Points{{2, 10}, {3, 15}, {4, 20}, {5, 25}, {6, 30}, {7, 35}, {8, 40}, {9, 45}, {10, 50}}));
    EXPECT_EQ(w.comments, (std::vector<std::string>{
                              "sample P", "X* 2", "More data added by interpolation; 1points",
                              "added between each pair of original points",
                              "New total point count: 9", "Output to out.dat"}));
}

// After the factor the keys go straight on with EL. If a comment question were open, they would be
// taken as its answer and the list would not be shown.
TEST(MassageMenu, ASetWithoutCommentsGetsTraceButNoCommentQuestion) {
    // No START line: the set is IN.DAT/N.
    auto r = run("menu-slash-n", "MMMX<CR>2<CR>EL<SNAP list>EBQn<CR>E",
                 {{"IN.DAT", data_file({}, numbered({1, 2, 3}), true)}});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    // The name in the save question carries the /N, and the key n declines the save.
    EXPECT_TRUE(asked(r, "Save massaged version of IN.DAT/N before proceeding <Y>"));
    EXPECT_FALSE(asked(r, "Comment? "));
    // The trace is kept and can be listed even though the file brought no comment block.
    EXPECT_EQ(r.row(25, "list"), "X* 2");
}

TEST(MassageMenu, WhichItemsAskForAComment) {
    // Both flags shape the keys of the run as well as the result: a comment question needs one
    // more <CR>, and the quit from a changed set needs "n<CR>" before the final E.
    struct Case {
        const char* name;
        const char* keys;  // from the massage menu, back to it
        bool comment;
        bool massages;  // the quit then asks whether to save
    };
    // The flags are independent. Add-comments and Flip change the set without a comment question,
    // while interpolating 0 points between pairs still asks and still counts as a change. No row
    // asks for a comment without changing the set.
    const Case cases[] = {
        {"rms", "MR<CR><CR><CR>x", false, false},
        {"help", "HE", false, false},
        {"list-comments", "ELE", false, false},
        {"add-comments", "EAdone<CR>", false, true},
        {"review-data", "ER1<CR>", false, false},
        {"flip", "RF", false, true},
        {"sub-menu-esc", "M<ESC>", false, false},
        {"point-range", "P<CR><CR>", false, false},
        {"sort", "RS", true, true},
        {"point-number", "RPY<CR>", true, true},
        {"interpolate", "RI0<CR>", true, true},
        {"3-d", "R32<CR><CR><CR>", true, true},
        {"drift", "DY<CR>0<CR>0<CR>", true, true},
        {"invert", "MIX<CR>", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The snapshot comes before the optional <CR>, so it catches either the open question or
        // the menu already back.
        auto r = run(std::string("menu-comment-") + c.name,
                     std::string("M") + c.keys + "<SNAP after>" + (c.comment ? "<CR>" : "") + "BQ" +
                         (c.massages ? "n<CR>" : "") + "E",
                     {{"IN.DAT", pos_file}});
        ASSERT_EQ(r.exit_status, 0) << r.err;
        // Only the comment flag is compared here; `massages` takes effect through the quit keys
        // and the exit status.
        EXPECT_EQ(r.row(1, "after"),
                  c.comment ? "Comment?"
                            : " >Math< Examine  Rearrange  Drift  Help  Point-range  Back-to-main");
    }
}

// The first range is followed by two operations, to show that the second works on the whole set
// again. The second range is followed by an Esc from the Math menu, which counts as its one
// function although nothing was changed.
TEST(MassageMenu, PointRangeHoldsForExactlyOneOperation) {
    auto r = run("menu-range-once",
                 "MP<SNAP first>2<CR><SNAP last>3<CR>MMY<CR>10<CR><CR>MMY<CR>2<CR><CR>"
                 "P4<CR><CR>M<ESC>MAY<CR>1<CR><CR>B" +
                     std::string(write_and_quit),
                 {{"IN.DAT", pos_file}});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    // An empty answer takes the value in the angle brackets; the second range relies on that for
    // its end.
    EXPECT_EQ(r.row(1, "first"),
              "Number of first point to which next function should be applied < 1 >?");
    EXPECT_EQ(r.row(1, "last"),
              "Number of last point to which next function should be applied <end>?");
    // Point 2 goes 20 * 10 * 2 + 1 = 401, while point 4, outside the first range, goes 40 * 2 + 1
    // = 81. Had the Esc left the second range in force, points 1 to 3 would lack the final 1.
    Written w = read_written(r.file("out.dat"));
    // Points 2 and 3 times 10, then all times 2; the range 4 ... end is used up by the Esc.
    EXPECT_EQ(w.points, numbered({21, 401, 601, 81, 101}));
    // The range is traced when it is set, so the one used up by the Esc still has its two lines.
    // The default end is written as the number 5.
    EXPECT_EQ(w.comments, (std::vector<std::string>{
                              "sample P", "Action of next function restricted to the range",
                              "Point # 2  to Point # 3", "Y* 10", "Y* 2",
                              "Action of next function restricted to the range",
                              "Point # 4  to Point # 5", "Y+ 1", "Output to out.dat"}));
}

TEST(MassageMenu, PointRangeOnTheSecondSet) {
    // A at store positions 1 ... 5, B at 6 ... 10: "3" and "end" give B's points 3 to 5, and the
    // trace names their store positions.
    auto r = run("menu-range-second",
                 "DRB.DAT<CR><CR>SMP3<CR><CR>MAY<CR>1000<CR><CR>ER5<CR><SNAP a5>B" +
                     std::string(write_and_quit),
                 {{"A.DAT", pos_file},
                  {"B.DAT", data_file({"sample B"},
                                      {{11, 110}, {12, 120}, {13, 130}, {14, 140}, {15, 150}})}});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    Written w = read_written(r.file("out.dat"));
    // Only the last three Y values gain 1000, so the typed 3 was counted from B's first point, not
    // from the start of the store.
    EXPECT_EQ(w.points, (Points{{11, 110}, {12, 120}, {13, 1130}, {14, 1140}, {15, 1150}}));
    // B begins after A's five points, so its points 3 and 5 are store positions 3 + 5 = 8 and 5 +
    // 5 = 10.
    EXPECT_EQ(w.comments, (std::vector<std::string>{
                              "sample B", "Action of next function restricted to the range",
                              "Point # 8  to Point # 10", "Y+ 1000", "Output to out.dat"}));
    // A's last point is as it was.
    EXPECT_EQ(r.row(25, "a5"), "Point # 5  : X= 5  Y= 50");
}

// Each row is followed by a doubling of Y, which shows in the written file whether a part of the
// refused range was kept.
TEST(MassageMenu, PointRangeRefusesNumbersOutsideTheSet) {
    struct Case {
        const char* first;
        const char* last;
        const char* message;
    };
    // An empty last answer means the end, so in the second row only the first number is at fault.
    // "abc" is no number, and 1e30 is a number that a 64-bit integer cannot hold. The last row
    // alone has both numbers within the set and so reaches the check of their order.
    const Case cases[] = {
        {"0", "3", "Point numbers must be from 1 to 5"},
        {"6", "", "Point numbers must be from 1 to 5"},
        {"2", "6", "Point numbers must be from 1 to 5"},
        {"2", "abc", "Point numbers must be from 1 to 5"},
        {"-3", "1e30", "Point numbers must be from 1 to 5"},
        {"4", "2", "The last point must not come before the first"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " " + c.last);
        // A refused range leaves the whole set to the next operation, and no trace.
        auto r = run("menu-range-refused",
                     std::string("MP") + c.first + "<CR>" + c.last + "<CR><SNAP msg><CR>" +
                         "MMY<CR>2<CR><CR>B" + write_and_quit,
                     {{"IN.DAT", pos_file}});
        ASSERT_EQ(r.exit_status, 0) << r.err;
        EXPECT_EQ(r.row(1, "msg"), std::string(c.message) + " (<CR> to cont.)");
        Written w = read_written(r.file("out.dat"));
        // All five values are doubled, including those a partly accepted range would have left
        // out.
        EXPECT_EQ(w.points, numbered({20, 40, 60, 80, 100}));
        EXPECT_EQ(w.comments, (std::vector<std::string>{"sample P", "Y* 2", "Output to out.dat"}));
    }
}

// Point numbers are taken here as store positions up to 16300, unlike those of Point-range, which
// must lie within the set. The refusals are dismissed with <CR> and the session goes on.
TEST(MassageMenu, ReviewData) {
    auto r = run("menu-review",
                 "MER<SNAP prompt>L<CR><SNAP last>P2<CR>3<CR>ERl<CR><SNAP narrowed>"
                 "ER2.5<CR><SNAP half>ER3.5<CR><SNAP half2>"
                 "ER0<CR><SNAP zero><CR>ER16301<CR><SNAP beyond><CR>ER16300<CR><SNAP end>BQE",
                 {{"IN.DAT", pos_file}});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.row(1, "prompt"), "Display point # (L for last point)?");
    EXPECT_EQ(r.row(25, "last"), "Point # 5  : X= 5  Y= 50");
    // "L" is the last point of the operation range.
    EXPECT_EQ(r.row(25, "narrowed"), "Point # 3  : X= 3  Y= 30");
    // Halves go to the even neighbour: 2.5 shows point 2 and 3.5 shows point 4. Cutting would give
    // 3 for 3.5, and rounding halves up would give 3 for 2.5.
    EXPECT_EQ(r.row(25, "half"), "Point # 2  : X= 2  Y= 20");
    EXPECT_EQ(r.row(25, "half2"), "Point # 4  : X= 4  Y= 40");
    // The numbers just outside both ends, 0 and 16301, are refused; 16300 itself is accepted.
    EXPECT_EQ(r.row(1, "zero"), "Point # must be from 1 to 16300 (<CR> to cont.)");
    EXPECT_EQ(r.row(1, "beyond"), "Point # must be from 1 to 16300 (<CR> to cont.)");
    // A position of the store beyond the set holds no point of it: zeros.
    EXPECT_EQ(r.row(25, "end"), "Point # 16300  : X=0  Y=0");
}

// "Done" and "DONE" both end the entry, so case does not matter there, and the first visit adds
// nothing. START is refused even with a blank before it, but "start" is kept.
TEST(MassageMenu, AddComments) {
    auto r = run("menu-add-comments",
                 "MEA<SNAP prompt>Done<CR>EAfirst, with a comma<CR><CR>  third<CR>"
                 "START<CR><SNAP start><CR> START<CR><CR>start<CR>DONE<CR>B" +
                     std::string(write_and_quit),
                 {{"IN.DAT", pos_file}});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.row(1, "prompt"), "Comment (type DONE when done)?");
    // A START line would end the written file's comments there: it is not taken.
    EXPECT_EQ(r.row(1, "start"), "START cannot be a comment line (<CR> to cont.)");
    // Lines are stored as typed: the comma does not cut the first one, the empty line counts as a
    // comment, and the leading blanks of "  third" stay.
    EXPECT_EQ(comments_of(r, "out.dat"),
              (std::vector<std::string>{"sample P", "first, with a comma", "", "  third", "start",
                                        "Output to out.dat"}));
    // "Add-comments" massages the set: its write is offered as the massaged version.
    EXPECT_TRUE(r.transcript_has(
        "text 1 1   Read-more-data-from-disk  Write-massaged-version-of-IN.DAT-to-disk  "));
}

// A file with n comment lines, "c1" to "cn", and the points (1, 1) and (2, 2), for filling the
// comment table to a chosen level.
std::string comments_file(int n) {
    std::vector<std::string> c;
    for (int i = 1; i <= n; ++i) {
        std::string line = "c";
        line += std::to_string(i);
        c.push_back(line);
    }
    return data_file(c, numbered({1, 2}));
}

// The line that fills the table also ends Add-comments: after the message is dismissed, the keys
// go on in the massage menu without DONE.
TEST(MassageMenu, TheCommentTableKeeps999Lines) {
    // 998 lines and one added: the table is full, said once; later trace lines are dropped, and
    // the written file reads back with all 999 comments.
    auto r = run("menu-comments-full",
                 "MEAone more<CR><SNAP full><CR>MMX<CR>2<CR><CR>B" + std::string(write_and_quit),
                 {{"IN.DAT", comments_file(998)}});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.row(1, "full"), "Comment table full (<CR> to cont.)");
    Written w = read_written(r.file("out.dat"));
    // Asserted because the next checks index up to 998. "X* 2" and "Output to out.dat" found no
    // room, so the added line is the last.
    ASSERT_EQ(w.comments.size(), 999u);
    EXPECT_EQ(w.comments[997], "c998");
    EXPECT_EQ(w.comments[998], "one more");
    // Losing the trace line does not stop the operation: X is doubled all the same.
    EXPECT_EQ(w.points, (Points{{2, 1}, {4, 2}}));

    // A second session reads the first one's output under a new name, to check that the full
    // comment block is still accepted as input.
    auto back =
        run("menu-comments-read-back", "MER1<CR><SNAP one>BQE", {{"OUT.DAT", r.file("out.dat")}});
    ASSERT_EQ(back.exit_status, 0) << back.err;
    EXPECT_EQ(back.row(25, "one"), "Point # 1  : X= 2  Y= 1");
    // The bare name, without /N, shows that START was found behind the 999 comments.
    EXPECT_TRUE(back.transcript_has("text 25 1 OUT.DAT"));
    EXPECT_FALSE(back.transcript_has("text 25 1 OUT.DAT/N"));

    // A trace line onto a full table: the message comes once.
    auto once = run("menu-comments-once",
                    "MMMX<CR>2<CR><CR><CR>MMX<CR>2<CR><CR>B" + std::string(write_and_quit),
                    {{"IN.DAT", comments_file(999)}});
    ASSERT_EQ(once.exit_status, 0) << once.err;
    // Counts whole-line matches, each true adding 1. The keys fit a single message as well: the
    // first multiplication has an extra <CR> to dismiss it, the second has none.
    int told = 0;
    for (const std::string& line : once.transcript)
        told += line == "text 1 1 Comment table full (<CR> to cont.)";
    EXPECT_EQ(told, 1);
    Written w2 = read_written(once.file("out.dat"));
    EXPECT_EQ(w2.comments.size(), 999u);
    // Both multiplications took effect: 1 * 2 * 2 = 4 and 2 * 2 * 2 = 8.
    EXPECT_EQ(w2.points, (Points{{4, 1}, {8, 2}}));
}

TEST(MassageMenu, Drift) {
    auto r =
        run("menu-drift", "MDY<CR><SNAP z0>1<CR><SNAP z1>3<CR><CR>B" + std::string(write_and_quit),
            {{"IN.DAT", pos_file}});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.row(1, "z0"), "Initial Y baseline (i.e. subtract how much from first Y?");
    EXPECT_EQ(r.row(1, "z1"), "Final Y baseline (i.e. subtract how much from last Y?");
    Written w = read_written(r.file("out.dat"));
    // The baseline goes from 1 to 3 in four equal steps of 0.5, so the five points lose 1, 1.5, 2,
    // 2.5 and 3: the second is 20 - 1.5 = 18.5.
    EXPECT_EQ(w.points, (Points{{1, 9}, {2, 18.5f}, {3, 28}, {4, 37.5f}, {5, 47}}));
    EXPECT_EQ(w.comments,
              (std::vector<std::string>{
                  "sample P", "Y Zero drift compensated:", "Initial Y baseline subtracted off:  1",
                  "Final Y baseline subtracted off:  3", "Output to out.dat"}));
}

TEST(MassageMenu, DriftOverARange) {
    // X of points 2 ... 4 loses 1 at point 2 and 2 at point 4; a range of one point is refused
    // before its baselines are asked.
    auto r = run("menu-drift-range",
                 "MP2<CR>4<CR>DX<CR>1<CR>2<CR><CR>P3<CR>3<CR>DY<CR><SNAP one><CR><SNAP comment>"
                 "<CR>B" +
                     std::string(write_and_quit),
                 {{"IN.DAT", pos_file}});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    // Point-range accepts 3 to 3; it is Drift that refuses it, since a single point has no stretch
    // over which a baseline could change.
    EXPECT_EQ(r.row(1, "one"), "Drift compensation needs at least two points (<CR> to cont.)");
    // The comment question follows the refused operation too, so the keys need a <CR> for it
    // before B.
    EXPECT_EQ(r.row(1, "comment"), "Comment?");
    Written w = read_written(r.file("out.dat"));
    // The baseline is spread over the range, not the whole set: point 3 lies midway and loses 1.5,
    // from 3 to 1.5. Points 1 and 5 keep their X.
    EXPECT_EQ(w.points, (Points{{1, 10}, {1, 20}, {1.5f, 30}, {2, 40}, {5, 50}}));
    // The refused Drift adds no lines of its own, but the range set for it stays in the trace.
    EXPECT_EQ(w.comments, (std::vector<std::string>{
                              "sample P", "Action of next function restricted to the range",
                              "Point # 2  to Point # 4",
                              "X Zero drift compensated:", "Initial X baseline subtracted off:  1",
                              "Final X baseline subtracted off:  2",
                              "Action of next function restricted to the range",
                              "Point # 3  to Point # 3", "Output to out.dat"}));
}

TEST(MassageMenu, HelpShowsItsTwentySevenLines) {
    // Compared character by character, so the tabs and the blanks at the ends of some lines belong
    // to the expected text.
    const std::vector<std::string> help = {
        "Available functions: (All can be applied to either x or y)",
        "Multiply- (by a constant)    [Math]",
        "Add-  (a constant)    [Math]",
        "Exponentiate- (you supply exponent) [Math]",
        "Invert- [Math]",
        "RMS-\tCalculate the Y rms deviations from average ",
        "\tfor a specified range of X-values [Math]",
        "List-comments- Review comments, including trace of massage session [Examine]",
        "Add-comments-   Add comments to the beginning of the output file. Added",
        "              comments will appear after already existing comments [Examine]",
        "Review-Data  Display current value of a particular point [Examine]",
        "Sort- Arrange data in Order of increasing X [Rearrange]",
        "Flip- Reverse the order of the data, so that",
        "      the last point becomes the first [Rearrange]",
        "Point-#-convert- Replace one of the two columns of data",
        "                 with the point number [Rearrange]",
        "Interpolate-\tAdd more data points by linear interpolation [Rearrange]",
        "3d- Add x and y offsets to specified segments of the data to produce",
        "   a pseudo-3d plot [Rearrange]",
        "Drift- compensate for zero drift. The data is assumed to be in",
        "       the order it was taken in, and to have been taken at even",
        "       intervals. The zero is assumed to have drifted",
        "       at a constant rate between the start and the end of the",
        "       data. (Note: you must know the initial and final zeros.) ",
        "Point-range- Restrict action of next command to a specified",
        "             range of the data ",
        "Back-to-main  Return to Main Menu",
    };
    std::string keys = "MH";
    for (int i = 0; i < 27; ++i) keys += "<DOWN>";
    keys += "<SNAP past><END><SNAP end>E<SNAP menu>BQE";
    auto r = run("menu-help", keys, {{"IN.DAT", pos_file}});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    std::vector<std::string> shown;
    // Help shows its current line on row 25. Starting at the scroll hint leaves out what was
    // printed there earlier, such as the file name, and substr(10) cuts off the "text 25 1 "
    // prefix.
    for (const std::string& line : r.transcript_from("text 1 1 Scroll by using the keypad"))
        if (line.rfind("text 25 1 ", 0) == 0) shown.push_back(line.substr(10));
    // Lines 1 ... 27 going down, the empty line 28 (nothing printed), line 27 again at End.
    std::vector<std::string> expected = help;
    expected.push_back(help.back());
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(r.row(25, "past"), "");
    EXPECT_EQ(r.row(1, "menu"),
              " >Math< Examine  Rearrange  Drift  Help  Point-range  Back-to-main");
}

}  // namespace
