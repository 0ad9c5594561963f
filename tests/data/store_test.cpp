// The store's rules on an in-process program: commit, extents, frame fractions, the capacity
// rule and its undo, the reading rules, the residency rule and the trace.
#include "data/store.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/shared.h"
#include "data_rig.h"

namespace {

using datatest::Points;
using datatest::Rig;

// A read set as the reader leaves it: counted, its points in the work arrays.
void fake_read(kv::Program& p, const std::string& name, const Points& pts) {
    kv::Store& st = p.store;
    // The count goes up first, so the new set is both the last and the current one: in an empty
    // program it becomes set 1. Set numbers index the per-set arrays directly, so slot 0 is not
    // used here.
    st.nsets = std::int16_t(st.nsets + 1);
    st.curset = st.nsets;
    st.curname = name;
    st.setname[std::size_t(st.nsets)] = name;
    st.unplotted = true;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        st.xwork[i + 1] = pts[i].first;
        st.ywork[i + 1] = pts[i].second;
    }
    // The count is narrowed to 16 bits, so a caller must keep pts within 32767 points.
    st.readcount[std::size_t(st.curset)] = std::int16_t(pts.size());
}

// Y is twice X and X rises by 1: line_of(3) gives (1,2), (2,4), (3,6). A different x0 lets a test
// tell from a stored X which set a point came from.
Points line_of(int n, float x0 = 1) {
    Points pts;
    for (int i = 0; i < n; ++i) pts.emplace_back(x0 + float(i), 2 * (x0 + float(i)));
    return pts;
}

// Read and committed, as the screen plot leaves a set.
void read_and_commit(kv::Program& p, const std::string& name, const Points& pts) {
    fake_read(p, name, pts);
    // Admission comes before the commit because it may move the place where the set is stored. A
    // failed ASSERT here leaves only this helper; the calling test runs on.
    ASSERT_TRUE(kv::admit_file(p));
    kv::commit_set(p);
    // While unplotted stays true, check_can_read refuses the next file.
    p.store.unplotted = false;
    p.axes.firstplot = false;
}

TEST(CommitSet, SetsLieBackToBack) {
    Rig r;
    read_and_commit(r.p(), "A.DAT", {{1, 10}, {2, 20}, {3, 30}});
    read_and_commit(r.p(), "B.DAT", {{4, 40}, {5, 50}});
    EXPECT_EQ(r.st().setstart[1], 1);
    // Set 1 takes places 1 to 3, so set 2 starts at 1 + 3 = 4 and the next free place is 4 + 2 =
    // 6.
    EXPECT_EQ(r.st().setstart[2], 4);
    EXPECT_EQ(r.st().setstart[3], 6);  // where the next set goes
    EXPECT_EQ(r.stored(1), (Points{{1, 10}, {2, 20}, {3, 30}}));
    EXPECT_EQ(r.stored(2), (Points{{4, 40}, {5, 50}}));
    EXPECT_EQ(r.st().setcount[2], 2);
}

TEST(CommitSet, LogarithmicAxesDropWhatHasNoLogarithm) {
    // The key acknowledges the message about discarded points.
    Rig r("<CR>");
    r.p().axes.rawstore = false;
    r.p().axes.logy = true;
    Points pts;
    for (int i = 1; i <= 50; ++i) pts.emplace_back(float(i), float(i) * 10);
    pts[6].second = -70;  // points 7, 20 and 33 have no logarithm
    pts[19].second = 0;
    pts[32].second = -330;
    fake_read(r.p(), "LOG.DAT", pts);
    kv::commit_set(r.p());
    // 50 points less the three without a logarithm. The Y of 0 is counted with the negative ones
    // in the message.
    EXPECT_EQ(r.st().setcount[1], 47);
    EXPECT_TRUE(r.told("3 points out of 50 discarded because they are negative"));
    Points s = r.stored(1);
    EXPECT_EQ(s[0], (std::pair<float, float>{1, 1}));  // log10 10
    // With point 7 gone the later ones close up, so index 6 holds point 8, whose Y was 80.
    EXPECT_EQ(s[6], (std::pair<float, float>{8, float(std::log(80.0) / std::log(10.0))}));
    for (const auto& pt : s) EXPECT_NE(pt.first, 20);

    // On a logarithmic X axis an X of 0 goes; a negative Y stays on a linear Y axis.
    Rig q("<CR>");
    q.p().axes.rawstore = false;
    q.p().axes.logx = true;
    fake_read(q.p(), "X.DAT", {{0, 1}, {100, -5}, {1000, 3}});
    kv::commit_set(q.p());
    // X becomes log10 100 = 2 and log10 1000 = 3, while the Y values are stored unchanged.
    EXPECT_EQ(q.stored(1), (Points{{2, -5}, {3, 3}}));
    EXPECT_TRUE(q.told("1 points out of 3 discarded because they are negative"));
}

TEST(SetExtents, AndFrameFractions) {
    Rig r;
    read_and_commit(r.p(), "A.DAT", {{1, 5}, {9, 5}});
    read_and_commit(r.p(), "B.DAT", {{3, -2}, {-1, 8}, {2, 4}});
    kv::set_extents(r.p());
    EXPECT_EQ(r.st().setxmin[2], -1);
    EXPECT_EQ(r.st().setxmax[2], 3);
    EXPECT_EQ(r.st().setymin[2], -2);
    EXPECT_EQ(r.st().setymax[2], 8);
    // Set 1 reaches X = 9, so a 0 here shows that its extent was left alone.
    EXPECT_EQ(r.st().setxmax[1], 0);  // only the current set

    kv::AxisState& ax = r.p().axes;
    ax.xaxis_lo = -2;
    ax.xspan = 8;
    ax.yaxis_lo = -2;
    ax.yspan = 10;
    kv::normalise_current(r.p());
    // Each fraction is (value - axis low) / span: X 3 gives (3 + 2) / 8 = 0.625, and Y 4 gives (4
    // + 2) / 10 = 0.6.
    EXPECT_EQ(r.work(3), (Points{{0.625f, 0}, {0.125f, 1}, {0.5f, 0.6f}}));
}

TEST(AdmitFile, SecondSetThatDoesNotFitStartsOneSetAtATime) {
    Rig r;
    read_and_commit(r.p(), "BIG.DAT", line_of(10000));
    // Either set fits alone, but not the two together. X starts at 20000, beyond the 10000 of the
    // first set, so the check on xstore[1] proves that the first set was overwritten.
    fake_read(r.p(), "MORE.DAT", line_of(7000, 20000));
    EXPECT_TRUE(kv::admit_file(r.p()));
    EXPECT_FALSE(r.st().allresident);
    EXPECT_EQ(r.st().setstart[2], 1);
    kv::commit_set(r.p());
    EXPECT_EQ(r.st().xstore[1], 20000);
    EXPECT_EQ(r.st().setstart[3], 1);  // no next place is reserved any more
}

TEST(AdmitFile, ExactlyFullStoreStillFits) {
    Rig r;
    fake_read(r.p(), "FULL.DAT", line_of(kv::maxpoints));
    EXPECT_TRUE(kv::admit_file(r.p()));
    EXPECT_TRUE(r.st().allresident);
    kv::commit_set(r.p());
    EXPECT_EQ(r.st().setcount[1], kv::maxpoints);
    // X counts from 1, so the last X equals the number of points.
    EXPECT_EQ(r.st().xstore[kv::maxpoints], float(kv::maxpoints));

    Rig q;
    read_and_commit(q.p(), "ONE.DAT", {{1, 1}});
    // One point is stored already, so the total is maxpoints + 1. The file is still admitted
    // because it fits once the store is given over to it alone.
    fake_read(q.p(), "FULL.DAT", line_of(kv::maxpoints));
    EXPECT_TRUE(kv::admit_file(q.p()));
    EXPECT_FALSE(q.st().allresident);
}

TEST(AdmitFile, TooLargeWithAnUnsavedSetIsRefusedAndUndone) {
    Rig r("<CR><CR><CR><CR>");
    read_and_commit(r.p(), "BIG.DAT", line_of(10000));
    kv::Store& st = r.st();
    st.ncomments = 2;
    st.comment[1] = "first";
    st.comment[2] = "Multiply X by 2";
    st.massaged = true;
    st.unsavedset = 1;  // its save was declined

    // The reader's comment copy, the new set counted, the new file's comments read.
    st.savedcomment = st.comment;
    // These copies must be taken before the new file's comments overwrite the originals, as the
    // undo restores from them.
    st.savedncomments = st.ncomments;
    st.savedmassaged = st.massaged;
    st.massaged = false;
    fake_read(r.p(), "MORE.DAT", line_of(7000));
    // Values other than the defaults, so that the checks below can see whether the refusal resets
    // them.
    st.xscale[2] = 3;
    st.sortflag[2] = "Y";
    r.p().theory.W[2] = 5.3e-5f;  // as a theory set of that number would have left them
    r.p().theory.theory_xmax[2] = 7;
    st.ncomments = 1;
    st.comment[1] = "more";

    // The same sizes were admitted above by giving up the resident sets. Here unsavedset is 1, and
    // the massaged points of that set exist only in the store, so the file is refused.
    EXPECT_FALSE(kv::admit_file(r.p()));
    for (const char* m : {"Sorry, this file is too large to read in, because",
                          "you didn't save the massaged version of a previous file.",
                          "When massaging large data sets, save the massaged version",
                          "in order to free up memory for additional data sets."})
        EXPECT_TRUE(r.told(m)) << m;
    EXPECT_EQ(st.nsets, 1);
    EXPECT_EQ(st.curset, 1);
    EXPECT_EQ(st.curname, "BIG.DAT");
    EXPECT_EQ(st.ncomments, 2);
    EXPECT_EQ(st.comment[1], "first");
    EXPECT_EQ(st.comment[2], "Multiply X by 2");
    EXPECT_TRUE(st.massaged);
    EXPECT_FALSE(st.unplotted);
    // The refusal comes without the switch to one set at a time.
    EXPECT_TRUE(st.allresident);
    // The refused set's options do not linger for the next file read as set 2.
    EXPECT_EQ(st.setname[2], "");
    EXPECT_EQ(st.xscale[2], 1);
    EXPECT_EQ(st.sortflag[2], "");
    EXPECT_EQ(r.p().theory.W[2], 0);  // a later theory set does not inherit from a refused one
    EXPECT_EQ(r.p().theory.theory_xmax[2], 0);
}

TEST(AdmitFile, LargeSetsLoseTheirSymbol) {
    // 300 points is the last size that keeps the symbol.
    for (int n : {300, 301}) {
        Rig r;
        read_and_commit(r.p(), "A.DAT", line_of(5));
        fake_read(r.p(), "B.DAT", line_of(n));
        ASSERT_TRUE(kv::admit_file(r.p()));
        EXPECT_EQ(r.st().symbol[2], n == 300 ? "S" : "") << n;
        EXPECT_EQ(r.st().shapesym[2], n == 300) << n;
    }
}

TEST(CheckCanRead, RefusalsBeforeTheQuestion) {
    Rig r("<CR>");
    fake_read(r.p(), "A.DAT", line_of(3));
    EXPECT_FALSE(kv::check_can_read(r.p()));
    EXPECT_TRUE(r.told("Please screen plot the last data set before reading more"));

    Rig q("<CR>");
    // The ninth set is still accepted; only the question about a tenth is refused.
    for (int i = 1; i <= 9; ++i) read_and_commit(q.p(), "S" + std::to_string(i), line_of(2));
    EXPECT_FALSE(kv::check_can_read(q.p()));
    EXPECT_TRUE(q.told("Sorry, the max. # of files supported by this version is 9"));
    EXPECT_EQ(q.st().nsets, 9);
    EXPECT_EQ(q.st().curname, "S9");

    // Not all resident and a massaged set left unsaved: the save check, then the refusal.
    Rig u("n<CR><CR><CR><CR><CR>");
    // "n" declines the save, which records set 1 in unsavedset; the other four keys acknowledge
    // the four lines of the refusal.
    read_and_commit(u.p(), "A.DAT", line_of(3));
    u.st().allresident = false;
    u.st().massaged = true;
    EXPECT_FALSE(kv::check_can_read(u.p()));
    EXPECT_TRUE(u.printed("Save massaged version of A.DAT before proceeding <Y>"));
    EXPECT_EQ(u.st().unsavedset, 1);
    EXPECT_TRUE(u.told("Sorry, you cannot read in any more data because"));
    EXPECT_TRUE(u.told("in order to free up memory for additional data sets."));

    Rig ok;
    read_and_commit(ok.p(), "A.DAT", line_of(3));
    EXPECT_TRUE(kv::check_can_read(ok.p()));
}

TEST(CheckReplot, MassagedSetIsSavedBeforeTheOthersAreReadAgain) {
    // An empty name does not get past it: the message and the question come again.
    Rig r("<CR><CR><CR>SAVED.DAT<CR>");
    // Keys in order: acknowledge the message, give an empty name, acknowledge the message again,
    // then type the name. Hence the count of two below.
    read_and_commit(r.p(), "A.DAT", {{1, 2}, {3, 4}});
    kv::Store& st = r.st();
    st.allresident = false;
    st.massaged = true;
    st.unsavedset = 1;
    kv::check_replot(r.p());
    EXPECT_EQ(r.times_told("You must save massaged version of A.DAT before proceeding"), 2);
    EXPECT_FALSE(st.massaged);
    EXPECT_FALSE(st.autosave);
    EXPECT_EQ(st.unsavedset, 0);
    EXPECT_EQ(st.setname[1], "SAVED.DAT");
    // The X text " 1" and 12 blanks fill 14 characters, and the Y text follows.
    EXPECT_EQ(r.read("SAVED.DAT"),
              datatest::crlf({"Output to SAVED.DAT", "START", " 1" + std::string(12, ' ') + " 2",
                              " 3" + std::string(12, ' ') + " 4"}));

    // All resident: nothing to do.
    Rig all;
    // No keys are supplied, and the set stays massaged because nothing has to be read again from
    // disk.
    read_and_commit(all.p(), "A.DAT", {{1, 2}});
    all.st().massaged = true;
    kv::check_replot(all.p());
    EXPECT_TRUE(all.st().massaged);
}

TEST(CheckReplot, AnotherUnsavedSetEndsTheProgram) {
    Rig r("<CR><CR><CR><CR><CR>");
    read_and_commit(r.p(), "A.DAT", {{1, 2}});
    r.st().allresident = false;
    // massaged is false, so there is no current set to save, unlike the case above where saving
    // cleared unsavedset. Set 1 can no longer be read back as it was, and the program ends.
    r.st().unsavedset = 1;
    EXPECT_THROW(kv::check_replot(r.p()), kv::ProgramEnd);
    for (const char* m : {"It is not possible to proceed because",
                          "you didn't save the massaged version of a previous file.",
                          "When massaging large data sets, save the massaged version",
                          "in order to free up memory for additional data sets.",
                          "You will now be returned to DOS"})
        EXPECT_TRUE(r.told(m)) << m;
}

TEST(AppendTrace, KeepsAtMost999LinesAndSaysSoOnce) {
    Rig r("<CR><CR>");
    kv::Store& st = r.st();
    st.ncomments = 997;
    for (int i = 1; i <= 1003; ++i) {
        st.tracetext = "line " + std::to_string(i);
        kv::AppendTrace(r.p());
    }
    EXPECT_EQ(st.ncomments, 999);
    EXPECT_EQ(st.comment[998], "line 1");
    EXPECT_EQ(st.comment[999], "line 2");
    EXPECT_EQ(st.comment[1000], "");
    EXPECT_EQ(r.times_told("Comment table full"), 1);
}

}  // namespace
