// "Rearrange" through the real program: sort and its exchange order, flip, point numbers,
// interpolation with its limits, and the 3-d offsets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "massage_rig.h"

namespace {

using masstest::asked;
using masstest::data_file;
using masstest::numbered;
using masstest::Points;
using masstest::printed;
using masstest::read_written;
using masstest::run;
using masstest::write_and_quit;
using masstest::Written;

// n points with X = 1 ... n and Y = the point number modulo 7.
Points sweep(int n) {
    // Small whole numbers and their halves are exact in a float, so the tests below can compare
    // the points read back with == instead of a tolerance.
    Points pts;
    for (int i = 1; i <= n; ++i) pts.push_back({float(i), float(i % 7)});
    return pts;
}

// The two comment lines expected after one point per pair is added. The count is printed straight
// against "points", without a space. Cases with another count spell out the first line and share
// only the second.
const char* const interpolated[] = {"More data added by interpolation; 1points",
                                    "added between each pair of original points"};

TEST(MassageRearrange, SortOrdersByIncreasingX) {
    struct Case {
        const char* name;
        Points in;
        const char* range;  // Point-range keys before the sort, or ""
        Points out;
    };
    // In "equal-x" a stable sort would give 1b 1d 2a 2c, with {2, 10} ahead of {2, 30}, so this
    // case pins down which of the equal points ends up last. In "range" only points 2 to 4 are
    // ordered (X 4, 3, 2 becomes 2, 3, 4), while the 5 in front and the 1 behind stay although
    // they are out of order.
    const std::vector<Case> cases = {
        {"three", {{3, 30}, {1, 10}, {2, 20}}, "", {{1, 10}, {2, 20}, {3, 30}}},
        // The exchange sort's own order for equal X: 2a 1b 2c 1d gives 1b 1d 2c 2a.
        {"equal-x", {{2, 10}, {1, 20}, {2, 30}, {1, 40}}, "", {{1, 20}, {1, 40}, {2, 30}, {2, 10}}},
        {"range",
         {{5, 1}, {4, 2}, {3, 3}, {2, 4}, {1, 5}},
         "P2<CR>4<CR>",
         {{5, 1}, {2, 4}, {3, 3}, {4, 2}, {1, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first piece has to be a std::string, because two char pointers cannot be joined with
        // +. The <CR> after the snapshot answers the comment prompt.
        auto r = run(std::string("sort-") + c.name,
                     std::string("M") + c.range + "RS<SNAP comment><CR>B" + write_and_quit,
                     {{"IN.DAT", data_file({"s"}, c.in)}});
        // A failed ASSERT leaves the whole test, not just this case. It comes first because the
        // output file means nothing if the program did not end normally.
        ASSERT_EQ(r.exit_status, 0) << r.err;
        EXPECT_EQ(r.row(1, "comment"), "Comment?");
        Written w = read_written(r.file("out.dat"));
        EXPECT_EQ(w.points, c.out);
        ASSERT_FALSE(w.comments.empty());
        // Writing the file adds its own "Output to" line at the end, so the sort's line is the
        // last but one. This also holds for the "range" case, whose range lines come before the
        // sort.
        EXPECT_EQ(w.comments[w.comments.size() - 2], "Arranged into order of increasing X");
    }
}

TEST(MassageRearrange, FlipReversesTheWholeSecondSet) {
    // B follows A in the store; a range narrowed first does not limit the flip.
    auto r = run(
        "flip-second",
        "DRB.DAT<CR><CR>SMP2<CR>3<CR>RF<SNAP menu>ER1<CR><SNAP a1>B" + std::string(write_and_quit),
        {{"A.DAT", data_file({"a"}, numbered({1, 2, 3}))},
         {"B.DAT", data_file({"b"}, {{11, 1}, {12, 2}, {13, 3}, {14, 4}})}});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    // The snapshot follows the flip key directly and already finds the menu, so the flip asks for
    // no comment, unlike the sort above.
    EXPECT_EQ(r.row(1, "menu"),
              " >Math< Examine  Rearrange  Drift  Help  Point-range  Back-to-main");
    // Point numbers here count through the store, not through the current set: point 1 is the
    // first of A, which the flip of B must leave alone.
    EXPECT_EQ(r.row(25, "a1"), "Point # 1  : X= 1  Y= 1");
    Written w = read_written(r.file("out.dat"));
    EXPECT_EQ(w.points, (Points{{14, 4}, {13, 3}, {12, 2}, {11, 1}}));
    // The range typed as 2 to 3 is recorded by store position. B starts at position 4 behind the
    // three points of A, so its second and third points are 5 and 6. The flip still turns all four
    // points.
    EXPECT_EQ(w.comments,
              (std::vector<std::string>{"b", "Action of next function restricted to the range",
                                        "Point # 5  to Point # 6", "Order of data points inverted",
                                        "Output to out.dat"}));
}

TEST(MassageRearrange, PointNumbersOfASetAtPosition501) {
    auto r = run("point-numbers",
                 "DRB.DAT<CR><CR>SMRP<SNAP column>Y<CR><CR>B" + std::string(write_and_quit),
                 {{"A.DAT", data_file({"a"}, sweep(500))},
                  {"B.DAT", data_file({"b"}, {{7, -1}, {8, -2}, {9, -3}, {10, -4}, {11, -5}})}});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.row(1, "column"), "Apply function to X or Y?");
    Written w = read_written(r.file("out.dat"));
    // B lies at positions 501 to 505, yet the numbers must start at 1 within the set. Numbering by
    // store position would give 501 to 505 here. X stays as it was read.
    EXPECT_EQ(w.points, (Points{{7, 1}, {8, 2}, {9, 3}, {10, 4}, {11, 5}}));
    EXPECT_EQ(w.comments,
              (std::vector<std::string>{"b", "Y column erased and replaced by the point number",
                                        "Output to out.dat"}));
}

TEST(MassageRearrange, InterpolateBetweenEachPair) {
    struct Case {
        const char* name;
        Points in;
        const char* keys;  // from the massage menu up to the comment
        Points out;
        // Comment lines expected between the data's own "i" and the output line. The last one must
        // be the new total, since it is also compared with row 25 at the comment prompt.
        std::vector<std::string> trace;
    };
    // The new total is the old one plus the count times the pairs in the range. In "range" there
    // is one pair, so 4 + 2 * 1 = 6, and the steps from (3, 30) to (6, 60) are a third of the gap:
    // 1 in X and 10 in Y. A count of 0.5 becomes 0, where rounding halves upwards would add a
    // point.
    const std::vector<Case> cases = {
        {"one",
         {{0, 0}, {2, 4}},
         "RI1<CR>",
         {{0, 0}, {1, 2}, {2, 4}},
         {interpolated[0], interpolated[1], "New total point count: 3"}},
        {"none",
         {{0, 0}, {2, 4}},
         "RI0<CR>",
         {{0, 0}, {2, 4}},
         {"More data added by interpolation; 0points", interpolated[1],
          "New total point count: 2"}},
        {"half-rounds-to-even",
         {{0, 0}, {2, 4}},
         "RI0.5<CR>",
         {{0, 0}, {2, 4}},
         {"More data added by interpolation; 0points", interpolated[1],
          "New total point count: 2"}},
        // Points before the range stay; two points between each pair of points 2 ... 3, and the
        // last point after the range follows unchanged.
        {"range",
         {{0, 0}, {3, 30}, {6, 60}, {7, 1}},
         "P2<CR>3<CR>RI2<CR>",
         {{0, 0}, {3, 30}, {4, 40}, {5, 50}, {6, 60}, {7, 1}},
         {"Action of next function restricted to the range", "Point # 2  to Point # 3",
          "More data added by interpolation; 2points", interpolated[1],
          "New total point count: 6"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = run(std::string("interpolate-") + c.name,
                     std::string("M") + c.keys + "<SNAP comment><CR>B" + write_and_quit,
                     {{"IN.DAT", data_file({"i"}, c.in)}});
        ASSERT_EQ(r.exit_status, 0) << r.err;
        EXPECT_TRUE(asked(r, "Add how many points between each pair of existing points? "));
        EXPECT_EQ(r.row(1, "comment"), "Comment?");
        EXPECT_EQ(r.row(25, "comment"), c.trace.back());
        Written w = read_written(r.file("out.dat"));
        EXPECT_EQ(w.points, c.out);
        // A full comparison of the list also catches extra or repeated lines, which a search for
        // single lines would miss.
        std::vector<std::string> comments = {"i"};
        comments.insert(comments.end(), c.trace.begin(), c.trace.end());
        comments.push_back("Output to out.dat");
        EXPECT_EQ(w.comments, comments);
    }
}

TEST(MassageRearrange, InterpolateTakesAtMost500PointsToTheEndOfTheSet) {
    // 600 points: refused; from point 101 on (500 points) it is allowed, from 100 on not.
    auto r = run("interpolate-500",
                 "MRI<SNAP refused><CR>P100<CR><CR>RI<SNAP refused-501><CR>"
                 "P101<CR><CR>RI1<CR><CR>B" +
                     std::string(write_and_quit),
                 {{"IN.DAT", data_file({"i"}, sweep(600))}});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    const std::string refusal = "Too many points already exist in this file to interpolate";
    // This refusal stands on row 25 while row 1 already asks for a comment, so a single <CR> after
    // the snapshot gets past it.
    EXPECT_EQ(r.row(25, "refused"), refusal);
    EXPECT_EQ(r.row(1, "refused"), "Comment?");
    EXPECT_EQ(r.row(25, "refused-501"), refusal);
    Written w = read_written(r.file("out.dat"));
    // 100 points before the range, then 499 pairs that each give a point and its midpoint, then
    // the last point: 1099. The size is asserted first because the loops below index up to it.
    ASSERT_EQ(w.points.size(), 100u + 499u * 2u + 1u);
    Points pts = sweep(600);
    for (std::size_t i = 0; i < 100; ++i) EXPECT_EQ(w.points[i], pts[i]) << i;
    // From index 100 on, the points of the input sit at every second place and the added ones
    // between them.
    for (std::size_t k = 0; k < 500; ++k) EXPECT_EQ(w.points[100 + 2 * k], pts[100 + k]) << k;
    // For k = 0 the added point lies between points 101 and 102: X is 101.5, and Y is halfway
    // between 3 and 4, so 3.5.
    for (std::size_t k = 0; k < 499; ++k) {
        EXPECT_EQ(w.points[101 + 2 * k].first, pts[100 + k].first + 0.5f) << k;
        EXPECT_EQ(w.points[101 + 2 * k].second, (pts[100 + k].second + pts[101 + k].second) / 2)
            << k;
    }
    // Each range leaves its two lines, but neither refused attempt leaves any: nothing stands
    // before the first range or between the two.
    EXPECT_EQ(
        w.comments,
        (std::vector<std::string>{
            "i", "Action of next function restricted to the range", "Point # 100  to Point # 600",
            "Action of next function restricted to the range", "Point # 101  to Point # 600",
            interpolated[0], interpolated[1], "New total point count: 1099", "Output to out.dat"}));
}

TEST(MassageRearrange, InterpolateRefusesWhatDoesNotFit) {
    // 16000 points: 400 more do not fit the store; a negative count is refused. Nothing changes
    // and no trace is written.
    auto r = run("interpolate-room",
                 "MP15600<CR><CR>RI1<CR><SNAP room><CR><CR>"
                 "P15600<CR><CR>RI-1<CR><SNAP negative><CR><CR>B" +
                     std::string(write_and_quit),
                 {{"IN.DAT", data_file({"i"}, sweep(16000))}});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    // Unlike the refusal for too many points, these two messages take row 1 and wait for a <CR> of
    // their own.
    EXPECT_EQ(r.row(1, "room"),
              "Not enough room in memory for the interpolated points (<CR> to cont.)");
    EXPECT_EQ(r.row(1, "negative"), "A negative number of points cannot be added (<CR> to cont.)");
    Written w = read_written(r.file("out.dat"));
    EXPECT_EQ(w.points, sweep(16000));
    EXPECT_EQ(w.comments,
              (std::vector<std::string>{"i", "Action of next function restricted to the range",
                                        "Point # 15600  to Point # 16000",
                                        "Action of next function restricted to the range",
                                        "Point # 15600  to Point # 16000", "Output to out.dat"}));
}

TEST(MassageRearrange, ASetReadAfterInterpolationFollowsTheGrownSet) {
    // B is read only after A has grown from 2 points to 3, so it must start at position 4. Placed
    // by A's old count, it would start at 3 and overwrite A's last point, which the first snapshot
    // would show.
    auto r = run("interpolate-next-set",
                 "MRI1<CR><CR>BDRn<CR>B.DAT<CR><CR>SMER3<CR><SNAP a3>ER4<CR><SNAP b1>BQE",
                 {{"A.DAT", data_file({"a"}, {{0, 0}, {2, 4}})},
                  {"B.DAT", data_file({"b"}, {{10, 100}, {11, 110}})}});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.row(25, "a3"), "Point # 3  : X= 2  Y= 4");
    EXPECT_EQ(r.row(25, "b1"), "Point # 4  : X= 10  Y= 100");
}

TEST(MassageRearrange, ThreeDOffsetsTheSegments) {
    // 300 points in segments of 100: the second moves by (dx, dy), the third, with the last
    // point, by twice that.
    auto r = run(
        "three-d",
        "MR3<SNAP length>100<CR><SNAP dx>1<CR><SNAP dy>.5<CR><CR>B" + std::string(write_and_quit),
        {{"IN.DAT", data_file({"t"}, sweep(300))}});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.row(1, "length"), "Length of data segments (# of points in each subplot)?");
    // The defaults are a twentieth of the axis spans (X 0 ... 300, Y 0 ... 6).
    EXPECT_EQ(r.row(1, "dx"), "What is the X-offset between subplots < 15>?");
    EXPECT_EQ(r.row(1, "dy"), "What is the Y-offset between subplots < .300000>?");
    Written w = read_written(r.file("out.dat"));
    Points pts = sweep(300);
    ASSERT_EQ(w.points.size(), 300u);
    for (std::size_t i = 0; i < 300; ++i) {
        // The integer division is intended: it gives 0, 1 or 2 as the segment index. Point 300 has
        // index 299, so it moves by 2 in X and, with a Y-offset of .5, by 1 in Y.
        float m = float(i / 100);
        EXPECT_EQ(w.points[i], (std::pair<float, float>{pts[i].first + m, pts[i].second + m / 2}))
            << i;
    }
    EXPECT_EQ(w.comments,
              (std::vector<std::string>{"t", "Spread out in segments of  100 points",
                                        "With X-offset  1 and Y-offset  .5", "Output to out.dat"}));
}

TEST(MassageRearrange, ThreeDSegmentLengths) {
    struct Case {
        const char* name;
        // "R3" chooses the 3-d offsets and what follows up to <CR> is the length, so "R30" asks
        // for 0, "R3-3" for -3, "R310" for 10 and "R31" for 1.
        const char* keys;  // from the massage menu up to the comment
        // Empty where the length is accepted. A refused case expects the points unchanged and an
        // empty trace.
        const char* message;
        Points out;
        std::vector<std::string> trace;
    };
    const Points in = numbered({1, 2, 3, 4, 5});
    // Segments count from the start of the range: in "range" points 2 and 3 form the first and
    // stay, and points 4 and 5 move by (10, 100). A length of 10 puts all five points in the first
    // segment, so none moves, yet the trace is still written.
    const std::vector<Case> cases = {
        {"zero", "R30<CR>", "Segments must hold at least one point", in, {}},
        {"negative", "R3-3<CR>", "Segments must hold at least one point", in, {}},
        {"longer-than-the-set",
         "R310<CR>1<CR>1<CR>",
         "",
         in,
         {"Spread out in segments of  10 points", "With X-offset  1 and Y-offset  1"}},
        // Within a range: points 2 ... 5 in segments of 2.
        {"range",
         "P2<CR><CR>R32<CR>10<CR>100<CR>",
         "",
         {{1, 1}, {2, 2}, {3, 3}, {14, 104}, {15, 105}},
         {"Action of next function restricted to the range", "Point # 2  to Point # 5",
          "Spread out in segments of  2 points", "With X-offset  10 and Y-offset  100"}},
        {"one-point-segments",
         "R31<CR>1<CR>0<CR>",
         "",
         {{1, 1}, {3, 2}, {5, 3}, {7, 4}, {9, 5}},
         {"Spread out in segments of  1 points", "With X-offset  1 and Y-offset 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only a refusal waits for this extra <CR>. Sent in the other cases, it would answer the
        // comment prompt before the snapshot of it is taken.
        std::string msg = *c.message ? "<SNAP msg><CR>" : "";
        auto r = run(std::string("three-d-") + c.name,
                     std::string("M") + c.keys + msg + "<SNAP comment><CR>B" + write_and_quit,
                     {{"IN.DAT", data_file({"t"}, in)}});
        ASSERT_EQ(r.exit_status, 0) << r.err;
        if (*c.message) {
            EXPECT_EQ(r.row(1, "msg"), std::string(c.message) + " (<CR> to cont.)");
            // A refused length must end the function before either offset is asked for.
            EXPECT_FALSE(printed(r, "What is the X-offset between subplots"));
        }
        EXPECT_EQ(r.row(1, "comment"), "Comment?");
        Written w = read_written(r.file("out.dat"));
        EXPECT_EQ(w.points, c.out);
        // For the refused lengths this leaves just "t" and the output line, which proves that they
        // write no trace.
        std::vector<std::string> comments = {"t"};
        comments.insert(comments.end(), c.trace.begin(), c.trace.end());
        comments.push_back("Output to out.dat");
        EXPECT_EQ(w.comments, comments);
    }
}

}  // namespace
