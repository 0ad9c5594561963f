// The massage operations on an in-process program: the reading factors they keep, interpolation
// beside a following set, and results that no single-precision value holds.
#include "massage/operations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program_fixture.h"

namespace kv {
namespace {

using kvtest::TestProgram;

struct Rig {
    // One set of the given points at store position 1, the whole set as the operation range.
    Rig(const std::string& keys, const std::vector<float>& x, const std::vector<float>& y)
        : t(keys) {
        t.initialise();
        t.place_set(x, y, 0, 10, 0, 10);
        Store& st = t.p().store;
        st.outfirst = 1;
        st.outlast = std::int16_t(x.size());
        st.curname = st.setname[1] = "IN.DAT";
    }
    Program& p() { return t.p(); }
    Store& st() { return t.p().store; }
    std::string row(int r) { return t.screen.text_row(r); }
    TestProgram t;
};

TEST(MassageOperations, MultiplyAndAddKeepTheReadingFactors) {
    Rig r("3<CR>2<CR>5<CR>-1<CR>", {1, 2}, {1, 2});
    r.p().massage.xory.assign(1, 'X');
    multiply(r.p());
    add(r.p());
    r.p().massage.xory.assign(1, 'Y');
    multiply(r.p());
    add(r.p());
    const Store& st = r.st();
    EXPECT_EQ(st.xscale[1], 3);
    EXPECT_EQ(st.xshift[1], 2);
    EXPECT_EQ(st.yscale[1], 5);
    EXPECT_EQ(st.yshift[1], -1);
    EXPECT_EQ(st.xstore[2], 8);
    EXPECT_EQ(st.ystore[2], 9);
}

// Set 1 (two points) with set 2 right behind it at position 3.
void add_following_set(Store& st) {
    st.nsets = 2;
    st.setstart[2] = 3;
    st.setcount[2] = 2;
    st.xstore[3] = 10;
    st.xstore[4] = 11;
    st.setstart[3] = 5;
}

TEST(MassageOperations, InterpolationDoesNotRunIntoTheNextSet) {
    Rig r("1<CR><CR>0<CR>", {0, 2}, {0, 4});
    Store& st = r.st();
    add_following_set(st);
    const std::int16_t before = st.ncomments;
    interpolate(r.p());
    EXPECT_EQ(r.row(1), "Not enough room in memory for the interpolated points (<CR> to cont.)");
    EXPECT_EQ(st.setcount[1], 2);
    EXPECT_EQ(st.ncomments, before);
    EXPECT_EQ(st.xstore[3], 10);
    // Nothing to add: allowed, and the following set keeps its place.
    interpolate(r.p());
    EXPECT_EQ(st.ncomments, before + 3);
    EXPECT_EQ(st.setcount[1], 2);
    EXPECT_EQ(st.setstart[2], 3);
    EXPECT_EQ(st.setstart[3], 5);
}

TEST(MassageOperations, OneSetAtATimeTheStoreIsTheOnlyLimit) {
    // The other sets are read again from their files before they are drawn: the current set
    // may grow over their old places.
    Rig r("1<CR>", {0, 2}, {0, 4});
    Store& st = r.st();
    add_following_set(st);
    st.allresident = false;
    interpolate(r.p());
    EXPECT_EQ(st.setcount[1], 3);
    EXPECT_EQ(st.xstore[2], 1);
    EXPECT_EQ(st.xstore[3], 2);
    EXPECT_EQ(st.setstart[2], 3);
}

TEST(MassageOperations, ResultsPastTheSingleRangeOrTheAxesAreRefused) {
    struct Case {
        const char* name;
        std::vector<float> x;
        const char* xory;
        void (*run)(Program&);
        const char* keys;
        const char* message;
    };
    const Case cases[] = {
        {"invert-tiny",
         {1e-40f, 2},
         "X",
         invert,
         "<CR>",
         "Inverting not possible-- results too large"},
        {"drift",
         {3e38f, 1},
         "X",
         drift,
         "-3e38<CR>0<CR><CR>",
         "Drift compensation not possible-- results too large"},
        {"three-d",
         {1, 3e38f},
         "X",
         three_d,
         "1<CR>3e38<CR>0<CR><CR>",
         "3-d offsets not possible-- results too large"},
        {"multiply-factor",
         {1, 2},
         "Y",
         multiply,
         "1e20<CR>1e20<CR><CR>",
         "Multiplying not possible-- results too large"},
        // Singles each, but no axis holds them together: -1E38 ... 2.5E38 spans more than the
        // largest single.
        {"three-d-beyond-the-axes",
         {-1e38f, 1e38f},
         "X",
         three_d,
         "1<CR>1.5e38<CR>0<CR><CR>",
         "3-d offsets not possible-- results too large"},
        {"drift-beyond-the-axes",
         {-1e38f, 1e38f},
         "X",
         drift,
         "0<CR>-2e38<CR><CR>",
         "Drift compensation not possible-- results too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r(c.keys, c.x, {1, 2});
        Store& st = r.st();
        if (std::string(c.name) == "multiply-factor") {
            // The set's own factor would overflow although its values do not.
            r.p().massage.xory.assign(1, 'Y');
            multiply(r.p());
            ASSERT_EQ(st.yscale[1], 1e20f);
            st.ystore[1] = 1;
            st.ystore[2] = 2;
        }
        r.p().massage.xory.assign(1, c.xory[0]);
        const std::int16_t before = st.ncomments;
        c.run(r.p());
        EXPECT_EQ(r.row(1), std::string(c.message) + " (<CR> to cont.)");
        EXPECT_EQ(st.ncomments, before);
        EXPECT_EQ(st.xstore[1], c.x[0]);
        EXPECT_EQ(st.xstore[2], c.x[1]);
        EXPECT_EQ(st.ystore[1], 1);
        EXPECT_EQ(st.ystore[2], 2);
    }
}

}  // namespace
}  // namespace kv
