// Theory curves on an in-process program: the parameter slots (defaults, source slot, a refused
// set's slot), the comments, the margins, and the recomputation in a pass over all sets, also
// for a set restored without its range.
#include "fit/theory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "data/data_menu.h"
#include "data/data_rig.h"

namespace {

using datatest::Rig;

// One theory set, set 1, as a restored configuration leaves it: parameters in slot 1, no range,
// and a pass over all sets that reads it again.
void restored_set(Rig& r, const std::string& name) {
    kv::Store& st = r.st();
    kv::TheoryState& th = r.p().theory;
    st.nsets = 1;
    st.curset = 1;
    st.curname = st.setname[1] = name;
    th.W[1] = 5.3e-5f;
    th.Ho[1] = 134000;
    th.D[1] = 28;
    th.Taui[1] = 5e-10f;
    th.Tauso[1] = 1.03e-10f;
    th.Li[1] = 1e-4f;
    th.Lso[1] = 5e-5f;
    st.allresident = false;
    r.p().plot.plotall = true;
}

TEST(Theory, ANewSetStartsFromTheSlotBeforeOrTheDefaults) {
    // Set 1 is THEORYT (from the defaults), set 2 THEORYPSI from set 1's slot.
    Rig r("THEORYT<CR>0<CR>10<CR>D<CR>7<CR><CR>THEORYPSI<CR>1<CR>2<CR><CR>");
    r.file("THEORYT", "");
    kv::TheoryState& th = r.p().theory;
    th.W[0] = 1;  // the defaults are written into slot 0 every time
    kv::read_from_name_prompt(r.p());
    ASSERT_EQ(r.st().nsets, 1);
    EXPECT_EQ(th.W[0], 5.3e-5f);
    EXPECT_EQ(th.theory_source, 0);
    EXPECT_EQ(th.W[1], 5.3e-5f);
    EXPECT_EQ(th.D[1], 7);
    EXPECT_FLOAT_EQ(th.Li[1], std::sqrt(5e-10f * 7));
    EXPECT_FLOAT_EQ(th.Lso[1], std::sqrt(1.03e-10f * 7));
    EXPECT_EQ(th.theory_xmin[1], 0);
    EXPECT_EQ(th.theory_xmax[1], 10);
    EXPECT_EQ(r.st().readcount[1], 50);

    r.st().unplotted = false;
    r.file("THEORYPSI", "");
    kv::read_from_name_prompt(r.p());
    ASSERT_EQ(r.st().nsets, 2);
    EXPECT_EQ(th.theory_source, 1);
    EXPECT_EQ(th.D[2], 7);
    EXPECT_TRUE(r.printed("Beta=0 D= 7"));
}

TEST(Theory, ARefusedSetLeavesItsSlotEmpty) {
    // The whole range at a pole: refused, and nothing typed for it stays behind for a later set
    // to start from.
    Rig r("THEORYPSI<CR>-2<CR>-2<CR>D<CR>99<CR><CR><CR>");
    r.file("THEORYPSI", "");
    kv::read_from_name_prompt(r.p());
    EXPECT_TRUE(r.told("The model has no value in this range"));
    const kv::TheoryState& th = r.p().theory;
    EXPECT_EQ(r.st().nsets, 0);
    EXPECT_EQ(th.W[1], 0);
    EXPECT_EQ(th.D[1], 0);
    EXPECT_EQ(th.theory_xmin[1], 0);
    EXPECT_EQ(th.theory_xmax[1], 0);
    EXPECT_EQ(th.theory_source, 0);
}

TEST(Theory, ATheorySetHasNoCommentsOfTheSetBefore) {
    Rig r("THEORYPOLY<CR>0<CR>1<CR><CR>");
    kv::Store& st = r.st();
    st.ncomments = 2;
    st.comment[1] = "Sample 7";
    st.comment[2] = "Multiply Y by 3";
    kv::read_from_name_prompt(r.p());
    ASSERT_EQ(st.nsets, 1);
    EXPECT_EQ(st.ncomments, 0);
    EXPECT_EQ(st.comment[1], "");
    EXPECT_EQ(st.comment[2], "");
}

TEST(Theory, AnAlgebraicSetLeavesTheMarginsAndTheParameterSlots) {
    Rig r("THEORYB<CR>0<CR>4<CR>2<CR>5 0.5<CR>");
    r.file("THEORYB", "");
    const kv::Geometry before = r.p().geo;
    kv::read_from_name_prompt(r.p());
    const kv::Geometry& after = r.p().geo;
    EXPECT_EQ(after.mleft, before.mleft);
    EXPECT_EQ(after.mbottom, before.mbottom);
    EXPECT_EQ(after.mright, before.mright);
    EXPECT_EQ(after.mtop, before.mtop);
    const kv::TheoryState& th = r.p().theory;
    EXPECT_EQ(th.theory_a, 2);
    EXPECT_EQ(th.theory_b, 5);
    EXPECT_EQ(th.theory_n, 0.5f);
    EXPECT_EQ(th.W[1], 0);  // no parameters are copied for the algebraic laws
    ASSERT_EQ(r.st().readcount[1], 50);
    // B: b := x, a := 2, n := 0.5.
    const float x = 0.04f, s = 9 * 2 + 10 * x;
    EXPECT_FLOAT_EQ(r.st().ywork[1], 4 * 0.5f * s / (4 * 0.25f + 2 * s));
}

TEST(Theory, APassComputesTheSetFromItsStoredParameters) {
    Rig r;
    restored_set(r, "THEORYT");
    kv::TheoryState& th = r.p().theory;
    th.theory_xmin[1] = 100;
    th.theory_xmax[1] = 600;
    th.D[1] = 10;
    th.W[0] = 1;
    kv::reread_current_set(r.p());
    EXPECT_FALSE(r.printed("Minimum x? "));
    EXPECT_FALSE(r.printed("Change? "));
    EXPECT_TRUE(r.printed("Beta=0 D= 10"));
    EXPECT_EQ(th.W[0], 5.3e-5f);
    EXPECT_EQ(th.D[1], 10);  // not copied from a source slot
    EXPECT_FLOAT_EQ(th.Li[1], std::sqrt(5e-10f * 10));
    ASSERT_EQ(r.st().readcount[1], 50);
    EXPECT_FLOAT_EQ(r.st().xwork[1], 105);
    EXPECT_FLOAT_EQ(r.st().xwork[50], 595);
}

TEST(Theory, ASetRestoredWithoutItsRangeAsksForIt) {
    Rig r("<CR>1<CR>100<CR>");
    restored_set(r, "THEORYPSI");
    kv::reread_current_set(r.p());
    EXPECT_TRUE(r.told("The range of THEORYPSI is not known; please give it again"));
    EXPECT_TRUE(r.printed("Minimum x? "));
    EXPECT_TRUE(r.printed("Maximum x? "));
    EXPECT_FALSE(r.printed("Change? "));
    const kv::TheoryState& th = r.p().theory;
    EXPECT_EQ(th.theory_xmin[1], 1);
    EXPECT_EQ(th.theory_xmax[1], 100);
    ASSERT_EQ(r.st().readcount[1], 50);
    EXPECT_FLOAT_EQ(r.st().xwork[1], 1 + 0.5f * 99 / 50);
}

TEST(Theory, APassThatCannotComputeTheSetLeavesItEmpty) {
    struct Case {
        std::string name;
        std::string message;
    };
    const Case cases[] = {
        {"THEORYT", "Tauso must not be 0"},  // a restored foreign parameter
        {"THEORYQ", "THEORYQ is not a theory model"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r("<CR>");
        restored_set(r, c.name);
        r.p().theory.theory_xmin[1] = 1;
        r.p().theory.theory_xmax[1] = 2;
        r.p().theory.Tauso[1] = 0;
        r.st().readcount[1] = 17;
        kv::reread_current_set(r.p());
        EXPECT_TRUE(r.told(c.message));
        EXPECT_EQ(r.st().readcount[1], 0);
        EXPECT_EQ(r.st().nsets, 1);
        EXPECT_EQ(r.p().theory.W[1], 5.3e-5f);  // the set keeps its parameters
    }
}

}  // namespace
