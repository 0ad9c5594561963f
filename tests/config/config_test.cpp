// The configuration file on an in-process program: every field written and read back, the
// layout against a reference, the files refused (and the program left as it was), the files
// taken, and the save and restore dialogues with their questions and failures.
#include "config/config.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <random>
#include <sstream>

#include "app/main_loop.h"
#include "config/line_forms.h"
#include "core/shared.h"
#include "data/data_rig.h"
#include "plot/pipeline.h"
#include "support/number_sample.h"
#include "support/session.h"
#include "support/small_disk.h"

namespace {

using datatest::Rig;

// Two sets, the first with two breaks, and a value of its own in every field the file holds.
// The T fields hold values of few digits, which their six-digit texts bring back exactly.
void fill(kv::Program& p) {
    kv::Store& st = p.store;
    kv::AxisState& ax = p.axes;
    kv::PlotState& pl = p.plot;
    kv::CursorState& cs = p.cursor;
    kv::FitState& fs = p.fit;
    kv::TheoryState& th = p.theory;
    kv::HardcopyState& hc = p.hardcopy;

    hc.comport = 2;
    hc.ylabelangle = "V";
    st.massaged = true;
    st.unsavedset = -1;
    st.unplotted = false;
    ax.firstplot = false;
    ax.rawstore = false;
    ax.replot = true;
    ax.yfixed = "";
    ax.xfixed = "Y";
    ax.axes_set = true;
    ax.logx = true;
    ax.logy = false;
    pl.linestyle = "L";
    cs.pointjump = true;
    st.allresident = true;

    ax.xdec_lo = -1;
    ax.xdec_hi = 2;
    ax.xaxis_mlo = 0.5f;
    ax.xaxis_mhi = 7.5f;
    ax.xaxis_res = -1;
    ax.xmin_set = 0.125f;
    ax.xmax_set = 250;
    ax.xfrom = -0.875f;
    ax.xto = 2.25f;
    ax.xmin = -0.75f;
    ax.xmax = 2.125f;
    ax.xaxis_lo = -1.5f;
    ax.xaxis_hi = 2.5f;
    ax.xfrom_axes = -0.625f;
    ax.xto_axes = 2.375f;
    ax.xspan = 4;
    ax.xdecades = 3;
    ax.xaxis_units = 4;
    ax.xaxis_ticks = 8;
    ax.xaxis_frac = 0.125f;
    ax.xaxis_step = 0.2f;
    ax.xaxis_exp = 1;

    ax.ydec_lo = -3;
    ax.ydec_hi = 4;
    ax.yaxis_mlo = 1.5f;
    ax.yaxis_mhi = 9.5f;
    ax.yaxis_res = -2;
    ax.ymin_set = -0.001f;
    ax.ymax_set = 12345;
    ax.yfrom = -7.25f;
    ax.yto = 3.75f;
    ax.ymin = -7;
    ax.ymax = 4;
    ax.yaxis_lo = -8;
    ax.yaxis_hi = 5;
    ax.yfrom_axes = -6.5f;
    ax.yto_axes = 3.5f;
    ax.yspan = 13;
    ax.ydecades = 7;
    ax.yaxis_units = 13;
    ax.yaxis_ticks = 13;
    ax.yaxis_frac = 0.0769f;
    ax.yaxis_step = 1.1f;
    ax.yaxis_exp = -3;

    hc.p1x = 250.1f;
    hc.p1y = 596;
    hc.p2x = 10250;
    hc.p2y = -7796.5f;
    hc.xlabel = "B []T";
    hc.ylabel = "R \"sample 3\"";
    hc.graphlabel = "T=4.2K, I=10]-6[A";
    hc.labelloc = "UL";
    hc.penspeed = 20;
    hc.charsize = 1.25f;
    hc.labelx = 0.05f;
    hc.labely = 0.9f;
    hc.symsize = 0.8f;
    fs.fit_initial_x = 0.1f;
    fs.fit_final_x = 0.95f;
    fs.fit_intercept = 1.0 / 3;
    fs.fit_slope = 0.667f;
    fs.fit_intercept_err = 0.0123f;
    fs.fit_slope_err = 4.5e-6f;
    fs.fit_r = -0.99f;
    fs.fit_slope_double = 2.0 / 3;
    pl.flash_dx = 0.01f;
    pl.flash_dy = -0.02f;
    cs.cursorx = 0.25f;
    cs.cursory = 0.5f;
    cs.cursorpoint = 3;
    st.curname = "THEORYT";
    st.curset = 2;
    th.theory_source = 1;
    st.nsets = 2;
    pl.subsetcolour = 5;
    st.setstart[3] = 10;

    const float xs[] = {0.5f, 1, 1.5f, 2, 2.5f, -0.3f, 0.7f, 1.1f, 123.4f};
    const float ys[] = {3, -4, 0.001f, 1e-7f, 6e5f, 7.7f, 8, 9.125f, -10};
    const float us[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f};
    const float vs[] = {0.95f, 0.9f, 0.85f, 0.8f, 0.75f, 0.7f, 0.65f, 0.6f, 0.55f};
    for (std::size_t q = 1; q <= 9; ++q) {
        st.xstore[q] = xs[q - 1];
        st.ystore[q] = ys[q - 1];
        st.xwork[q] = us[q - 1];
        st.ywork[q] = vs[q - 1];
    }

    const std::size_t one = 1, two = 2;
    st.setxmin[one] = 0.5f;
    st.setxmax[one] = 2.5f;
    st.setymin[one] = -4;
    st.setymax[one] = 6e5f;
    st.tabsep[one] = true;
    st.shapesym[one] = true;
    hc.symfill[one] = "F";
    pl.noline[one] = 0;
    st.setstart[one] = 1;
    st.setname[one] = "A.DAT";
    cs.nbreaks[one] = 2;
    pl.setcolour[one] = 1;
    cs.breaks[1][one] = 2;
    cs.breaks[2][one] = 4;
    cs.breaks[3][one] = 5;
    st.xscale[one] = 2.5f;
    st.yscale[one] = 0.001f;
    st.xshift[one] = -1;
    st.yshift[one] = 0.25f;
    st.nthpoint[one] = 2;
    st.ncolumns[one] = 3;
    st.xcolumn[one] = 1;
    st.ycolumn[one] = 3;
    st.sortflag[one] = "Y";
    st.readcount[one] = 5;
    st.copypos[one] = 5;
    st.setcount[one] = 5;
    st.symbol[one] = "T";
    hc.datalabel[one] = "first";

    st.setxmin[two] = -0.3f;
    st.setxmax[two] = 123.4f;
    st.setymin[two] = -10;
    st.setymax[two] = 9.125f;
    st.shapesym[two] = false;
    hc.symfill[two] = "O";
    pl.noline[two] = -1;
    st.setstart[two] = 6;
    st.setname[two] = "THEORYT";
    pl.setcolour[two] = 4;
    cs.breaks[1][two] = 4;
    st.ncolumns[two] = 2;
    st.readcount[two] = 4;
    st.copypos[two] = 9;
    st.setcount[two] = 4;
    st.symbol[two] = "";
    hc.datalabel[two] = "\"quoted\"";
    th.W[two] = 1.5f;
    th.Ho[two] = 0.02f;
    th.D[two] = 0.0035f;
    th.Taui[two] = 1.2e-11f;
    th.Tauso[two] = 3e-12f;
    th.Li[two] = 250;
    th.Lso[two] = 125.5f;
    th.Beta[two] = -0.5f;
    th.theory_a = 1.5f;
    th.theory_b = -2;
    th.theory_n = 3;
    for (std::size_t k = 1; k <= 6; ++k) th.C[k] = 1.0 / double(k + 1) - 0.1;

    const char* comments[] = {"Sample 3, 4.2 K", "", "  indented", "said \"done\"",
                              "Output to A.DAT"};
    st.ncomments = 5;
    for (std::size_t i = 1; i <= 5; ++i) st.comment[i] = comments[i - 1];
}

void expect_same_fields(const kv::Program& a, const kv::Program& b) {
    const kv::Store &s = a.store, &t = b.store;
    EXPECT_EQ(t.massaged, s.massaged);
    EXPECT_EQ(t.unsavedset, s.unsavedset);
    EXPECT_EQ(t.unplotted, s.unplotted);
    EXPECT_EQ(t.allresident, s.allresident);
    EXPECT_EQ(t.curname, s.curname);
    EXPECT_EQ(t.curset, s.curset);
    EXPECT_EQ(t.nsets, s.nsets);
    EXPECT_EQ(t.ncomments, s.ncomments);
    EXPECT_EQ(t.comment, s.comment);
    EXPECT_EQ(t.xstore, s.xstore);
    EXPECT_EQ(t.ystore, s.ystore);
    EXPECT_EQ(t.xwork, s.xwork);
    EXPECT_EQ(t.ywork, s.ywork);
    EXPECT_EQ(t.setstart, s.setstart);
    EXPECT_EQ(t.setname, s.setname);
    EXPECT_EQ(t.setxmin, s.setxmin);
    EXPECT_EQ(t.setxmax, s.setxmax);
    EXPECT_EQ(t.setymin, s.setymin);
    EXPECT_EQ(t.setymax, s.setymax);
    EXPECT_EQ(t.tabsep, s.tabsep);
    EXPECT_EQ(t.shapesym, s.shapesym);
    EXPECT_EQ(t.xscale, s.xscale);
    EXPECT_EQ(t.yscale, s.yscale);
    EXPECT_EQ(t.xshift, s.xshift);
    EXPECT_EQ(t.yshift, s.yshift);
    EXPECT_EQ(t.nthpoint, s.nthpoint);
    EXPECT_EQ(t.ncolumns, s.ncolumns);
    EXPECT_EQ(t.xcolumn, s.xcolumn);
    EXPECT_EQ(t.ycolumn, s.ycolumn);
    EXPECT_EQ(t.sortflag, s.sortflag);
    EXPECT_EQ(t.readcount, s.readcount);
    EXPECT_EQ(t.copypos, s.copypos);
    EXPECT_EQ(t.setcount, s.setcount);
    EXPECT_EQ(t.symbol, s.symbol);

    const kv::AxisState &x = a.axes, &y = b.axes;
    const float kv::AxisState::*reals[] = {
        &kv::AxisState::xdec_lo,    &kv::AxisState::xdec_hi,    &kv::AxisState::xaxis_mlo,
        &kv::AxisState::xaxis_mhi,  &kv::AxisState::xmin_set,   &kv::AxisState::xmax_set,
        &kv::AxisState::xfrom,      &kv::AxisState::xto,        &kv::AxisState::xmin,
        &kv::AxisState::xmax,       &kv::AxisState::xaxis_lo,   &kv::AxisState::xaxis_hi,
        &kv::AxisState::xfrom_axes, &kv::AxisState::xto_axes,   &kv::AxisState::xspan,
        &kv::AxisState::xaxis_frac, &kv::AxisState::xaxis_step, &kv::AxisState::ydec_lo,
        &kv::AxisState::ydec_hi,    &kv::AxisState::yaxis_mlo,  &kv::AxisState::yaxis_mhi,
        &kv::AxisState::ymin_set,   &kv::AxisState::ymax_set,   &kv::AxisState::yfrom,
        &kv::AxisState::yto,        &kv::AxisState::ymin,       &kv::AxisState::ymax,
        &kv::AxisState::yaxis_lo,   &kv::AxisState::yaxis_hi,   &kv::AxisState::yfrom_axes,
        &kv::AxisState::yto_axes,   &kv::AxisState::yspan,      &kv::AxisState::yaxis_frac,
        &kv::AxisState::yaxis_step};
    for (std::size_t i = 0; i < std::size(reals); ++i) EXPECT_EQ(y.*reals[i], x.*reals[i]) << i;
    const std::int16_t kv::AxisState::*wholes[] = {
        &kv::AxisState::xaxis_res,   &kv::AxisState::xdecades,    &kv::AxisState::xaxis_units,
        &kv::AxisState::xaxis_ticks, &kv::AxisState::xaxis_exp,   &kv::AxisState::yaxis_res,
        &kv::AxisState::ydecades,    &kv::AxisState::yaxis_units, &kv::AxisState::yaxis_ticks,
        &kv::AxisState::yaxis_exp};
    for (std::size_t i = 0; i < std::size(wholes); ++i) EXPECT_EQ(y.*wholes[i], x.*wholes[i]) << i;
    EXPECT_EQ(y.firstplot, x.firstplot);
    EXPECT_EQ(y.rawstore, x.rawstore);
    EXPECT_EQ(y.replot, x.replot);
    EXPECT_EQ(y.xfixed, x.xfixed);
    EXPECT_EQ(y.yfixed, x.yfixed);
    EXPECT_EQ(y.axes_set, x.axes_set);
    EXPECT_EQ(y.logx, x.logx);
    EXPECT_EQ(y.logy, x.logy);

    const kv::PlotState &pa = a.plot, &pb = b.plot;
    EXPECT_EQ(pb.linestyle, pa.linestyle);
    EXPECT_EQ(pb.noline, pa.noline);
    EXPECT_EQ(pb.setcolour, pa.setcolour);
    EXPECT_EQ(pb.subsetcolour, pa.subsetcolour);
    EXPECT_EQ(pb.flash_dx, pa.flash_dx);
    EXPECT_EQ(pb.flash_dy, pa.flash_dy);

    const kv::CursorState &ca = a.cursor, &cb = b.cursor;
    EXPECT_EQ(cb.pointjump, ca.pointjump);
    EXPECT_EQ(cb.cursorx, ca.cursorx);
    EXPECT_EQ(cb.cursory, ca.cursory);
    EXPECT_EQ(cb.cursorpoint, ca.cursorpoint);
    EXPECT_EQ(cb.nbreaks, ca.nbreaks);
    EXPECT_EQ(cb.breaks, ca.breaks);

    const kv::FitState &fa = a.fit, &fb = b.fit;
    EXPECT_EQ(fb.fit_initial_x, fa.fit_initial_x);
    EXPECT_EQ(fb.fit_final_x, fa.fit_final_x);
    // Doubles carry 16 digits in the file: the text comes back, the last bit may not.
    EXPECT_EQ(kv::config::w_text(fb.fit_intercept), kv::config::w_text(fa.fit_intercept));
    EXPECT_EQ(fb.fit_slope, fa.fit_slope);
    EXPECT_EQ(kv::config::w_text(fb.fit_slope_double), kv::config::w_text(fa.fit_slope_double));
    EXPECT_EQ(fb.fit_intercept_err, fa.fit_intercept_err);
    EXPECT_EQ(fb.fit_slope_err, fa.fit_slope_err);
    EXPECT_EQ(fb.fit_r, fa.fit_r);

    const kv::TheoryState &ta = a.theory, &tb = b.theory;
    for (std::size_t k = 1; k <= 6; ++k)
        EXPECT_EQ(kv::config::w_text(tb.C[k]), kv::config::w_text(ta.C[k])) << k;
    for (std::size_t i = 1; i <= 9; ++i) {
        EXPECT_EQ(tb.W[i], ta.W[i]);
        EXPECT_EQ(tb.Ho[i], ta.Ho[i]);
        EXPECT_EQ(tb.D[i], ta.D[i]);
        EXPECT_EQ(tb.Taui[i], ta.Taui[i]);
        EXPECT_EQ(tb.Tauso[i], ta.Tauso[i]);
        EXPECT_EQ(tb.Li[i], ta.Li[i]);
        EXPECT_EQ(tb.Lso[i], ta.Lso[i]);
        EXPECT_EQ(tb.Beta[i], ta.Beta[i]);
    }
    EXPECT_EQ(tb.theory_a, ta.theory_a);
    EXPECT_EQ(tb.theory_b, ta.theory_b);
    EXPECT_EQ(tb.theory_n, ta.theory_n);
    EXPECT_EQ(tb.theory_source, ta.theory_source);

    const kv::HardcopyState &ha = a.hardcopy, &hb = b.hardcopy;
    EXPECT_EQ(hb.comport, ha.comport);
    EXPECT_EQ(hb.ylabelangle, ha.ylabelangle);
    EXPECT_EQ(hb.p1x, ha.p1x);
    EXPECT_EQ(hb.p1y, ha.p1y);
    EXPECT_EQ(hb.p2x, ha.p2x);
    EXPECT_EQ(hb.p2y, ha.p2y);
    EXPECT_EQ(hb.xlabel, ha.xlabel);
    EXPECT_EQ(hb.ylabel, ha.ylabel);
    EXPECT_EQ(hb.graphlabel, ha.graphlabel);
    EXPECT_EQ(hb.labelloc, ha.labelloc);
    EXPECT_EQ(hb.penspeed, ha.penspeed);
    EXPECT_EQ(hb.charsize, ha.charsize);
    EXPECT_EQ(hb.labelx, ha.labelx);
    EXPECT_EQ(hb.labely, ha.labely);
    EXPECT_EQ(hb.symsize, ha.symsize);
    EXPECT_EQ(hb.symfill, ha.symfill);
    EXPECT_EQ(hb.datalabel, ha.datalabel);
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find("\r\n", pos);
        out.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return out;
}

std::string text_of(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
}

// Lines of the filled program's file: the header, set 1 (two breaks), set 2, the trailer, the
// nine positions' data lines and the comments.
constexpr int set1 = 119, set2 = set1 + 37, trailer = set2 + 35, data = trailer + 9,
              comments = data + 18;

TEST(Config, EveryFieldComesBackAndASecondSaveIsTheSame) {
    Rig a, b;
    fill(a.p());
    const std::string text = kv::config_text(a.p());
    EXPECT_EQ(lines_of(text).size(), std::size_t(comments - 1 + 5));
    EXPECT_EQ(
        kvtest::check_golden(text, kvtest::source_dir() + "/tests/config/golden/two-sets.cfg"), "");

    b.p().theory.C[0] = 0.5;  // C(0) and the theory ranges are not in the file
    b.p().theory.theory_xmin[2] = 7;
    ASSERT_EQ(kv::restore_config_text(b.p(), text), "");
    expect_same_fields(a.p(), b.p());
    EXPECT_EQ(b.p().theory.C[0], 0.5);
    EXPECT_EQ(b.p().theory.theory_xmin[2], 7);
    EXPECT_EQ(b.p().app.version, 127);
    EXPECT_EQ(b.p().hardcopy.chw, 1.5f);  // a start value the file does not hold
    EXPECT_EQ(kv::config_text(b.p()), text);
}

// The line forms and the fields at a few places of the file, as they are meant to be read.
TEST(Config, LinesOfTheFile) {
    Rig r;
    fill(r.p());
    std::vector<std::string> l = lines_of(kv::config_text(r.p()));
    auto at = [&](int n) { return l[std::size_t(n - 1)]; };
    EXPECT_EQ(at(1), "127");
    EXPECT_EQ(at(3), "\"V\"");
    EXPECT_EQ(at(4), "-1");
    EXPECT_EQ(at(5), "-1");
    EXPECT_EQ(at(6), "0");
    EXPECT_EQ(at(11), "\"Y\"");
    EXPECT_EQ(at(18), "-1");
    EXPECT_EQ(at(22), "-1");
    EXPECT_EQ(at(40), "-3");
    EXPECT_EQ(at(62), "-3");  // the Y block again
    EXPECT_EQ(at(84), "250.1000061035156");
    EXPECT_EQ(at(89), "\"R \"\"sample 3\"\"\"");
    EXPECT_EQ(at(99), "0");
    EXPECT_EQ(at(100), " .33333334");  // the single copy of the intercept, whole
    EXPECT_EQ(at(105), ".3333333333333333");
    EXPECT_EQ(at(112), "\"THEORYT\"");
    EXPECT_EQ(at(115), "2");
    EXPECT_EQ(at(117), "0");
    EXPECT_EQ(at(118), "10");
    EXPECT_EQ(at(set1 + 10), "2");  // nbreaks(1), then setcolour and the three break ends
    EXPECT_EQ(at(set1 + 12), "2");
    EXPECT_EQ(at(set1 + 14), "5");
    EXPECT_EQ(at(set1 + 15), " 2.5");
    EXPECT_EQ(at(set2 + 8), "6");
    EXPECT_EQ(at(set2 + 12), "4");  // no breaks: the one end
    EXPECT_EQ(at(set2 + 13), " 1");
    EXPECT_EQ(at(trailer), " 1.5");  // theory_a, b, n, then C(1) in full
    EXPECT_EQ(at(trailer + 2), " 3");
    EXPECT_EQ(at(trailer + 3), ".4");
    // Work arrays, then store, of each position; the second text from column 15.
    EXPECT_EQ(at(data), " .100000" + std::string(6, ' ') + " .95");
    EXPECT_EQ(at(data + 1), " .5" + std::string(11, ' ') + " 3");
    EXPECT_EQ(at(data + 17), " 123.400" + std::string(6, ' ') + "-10");
    EXPECT_EQ(at(comments), "\"Sample 3, 4.2 K\"");
    EXPECT_EQ(at(comments + 3), "\"said \"\"done\"\"\"");
}

// A program that cannot read a file is left as the restore found it.
struct Refusal {
    const char* what;
    std::function<std::string(std::vector<std::string>)> edit;
    std::string message;
};

std::function<std::string(std::vector<std::string>)> line(int n, std::string text) {
    return [n, text](std::vector<std::string> l) {
        l[std::size_t(n - 1)] = text;
        return text_of(l);
    };
}

std::function<std::string(std::vector<std::string>)> first(int n) {
    return [n](std::vector<std::string> l) {
        l.resize(std::size_t(n));
        return text_of(l);
    };
}

std::string damaged(int n) {
    return "Damaged configuration file, line " + std::to_string(n);
}

TEST(Config, DamagedAndForeignFilesAreRefused) {
    Rig a;
    fill(a.p());
    const std::vector<std::string> good = lines_of(kv::config_text(a.p()));
    const int readcount2 = set2 + 22, setcount2 = set2 + 24, setstart2 = set2 + 8;
    const std::string too_long = "\"" + std::string(256, 'A') + "\"";
    const Refusal cases[] = {
        {"an empty file", [](auto) { return std::string(); }, "Not a configuration file"},
        {"a data file", [](auto) { return std::string("START\r\n1 2\r\n3 4\r\n"); },
         "Not a configuration file"},
        {"a text where the label angle goes", line(3, "H"), "Not a configuration file"},
        {"the end in the header", first(100), "Configuration file ends early, line 101 missing"},
        {"the end in a set block", first(set1 + 20),
         "Configuration file ends early, line " + std::to_string(set1 + 21) + " missing"},
        {"the end in the data", first(data + 4),
         "Configuration file ends early, line " + std::to_string(data + 5) + " missing"},
        {"ten sets", line(115, "10"), damaged(115)},
        {"fewer than no sets", line(115, "-1"), damaged(115)},
        {"a set count that is no whole number", line(115, "1.5"), damaged(115)},
        {"a current set beyond the sets", line(113, "3"), damaged(113)},
        {"no current set among sets", line(113, "0"), damaged(113)},
        {"ten breaks", line(set1 + 10, "10"), damaged(set1 + 10)},
        {"a set at store position 0", line(set1 + 8, "0"), damaged(set1 + 8)},
        {"a set beyond the store", line(set1 + 8, "16301"), damaged(set1 + 8)},
        {"a count beyond the store", line(readcount2, "16296"), damaged(readcount2)},
        {"a plotted count beyond the store", line(setcount2, "16296"), damaged(setcount2)},
        // At the edge of the store the count is taken; then the file has too few data lines.
        {"a count up to the store's end", line(readcount2, "16295"), damaged(comments)},
        {"a first free position beyond the store", line(118, "16302"), damaged(118)},
        {"an X column beyond the columns", line(set1 + 21, "11"), damaged(set1 + 21)},
        {"an unsaved set beyond the sets", line(5, "10"), damaged(5)},
        {"a theory slot beyond the sets", line(114, "10"), damaged(114)},
        {"a number followed by letters", line(50, "12abc"), damaged(50)},
        {"a cut number beyond a single", line(50, "1E 39"), damaged(50)},
        {"a full number beyond a single", line(84, "1E+39"), damaged(84)},
        {"a whole number beyond 16 bits", line(111, "32768"), damaged(111)},
        {"an empty flag", line(4, ""), damaged(4)},
        {"a text without its quotes", line(88, "B [T]"), damaged(88)},
        {"a data line of one number", line(data, " .5"), damaged(data)},
        {"an infinite X in a data line", line(data, "INF            1"), damaged(data)},
        {"an infinite Y in a data line", line(data + 1, " 1             -INF"), damaged(data + 1)},
        {"a comment without quotes", line(comments, "Sample 3"), damaged(comments)},
        {"a blank line among the comments", line(comments + 1, ""), damaged(comments + 1)},
        // Sets given points that are not their own, or points the file does not hold.
        {"a set reaching into the one before it", line(setstart2, "5"), damaged(setstart2)},
        {"a set in front of the one before it", line(setstart2, "1"), damaged(setstart2)},
        {"the next set's place inside the last set", line(118, "9"), damaged(118)},
        // Values the axis layout cannot take.
        {"a store point of INF", line(data + 1, kv::config::d_text(0.5f, HUGE_VALF)),
         damaged(data + 1)},
        {"a store point of minus INF", line(data + 3, " -INF         1"), damaged(data + 3)},
        {"a point of INF waiting for its first plot",
         [&](std::vector<std::string> l) {
             l[5] = "-1";  // unplotted
             l[std::size_t(data + 2 - 1)] = kv::config::d_text(HUGE_VALF, 1);
             return text_of(l);
         },
         damaged(data + 2)},
        {"a set's extent of INF", line(set2 + 1, "INF"), damaged(set2 + 1)},
        {"a log X limit in force at -32768", line(27, "-32768"), damaged(27)},
        {"a log X limit in force at 32768", line(28, "32768"), damaged(28)},
        {"a log X extent beyond the decades", line(set1 + 1, "16384"), damaged(set1 + 1)},
        {"a log X store value beyond the decades", line(data + 1, kv::config::d_text(-20000, 1)),
         damaged(data + 1)},
        {"a plot's range of INF", line(25, "INF"), damaged(25)},
        {"a plot's log X range beyond the decades", line(26, "1E 05"), damaged(26)},
        // Names no typed answer can give: nothing could open them.
        {"a set's file name longer than a typed one", line(set1 + 9, too_long), damaged(set1 + 9)},
        {"a current file name longer than a typed one", line(112, too_long), damaged(112)},
        {"more comments than a set keeps",
         [](std::vector<std::string> l) {
             while (l.size() < std::size_t(comments - 1 + 1000)) l.push_back("\"more\"");
             return text_of(l);
         },
         damaged(comments - 1 + 1000)},
    };
    Rig fresh;
    const std::string reset = kv::config_text(fresh.p());
    for (const Refusal& c : cases) {
        Rig b;
        EXPECT_EQ(kv::restore_config_text(b.p(), c.edit(good)), c.message) << c.what;
        EXPECT_EQ(kv::config_text(b.p()), reset) << c.what;
        EXPECT_EQ(b.st().nsets, 0) << c.what;
    }

    // No sets, yet a plot was made: its layout would be taken for the first set read.
    std::vector<std::string> none = lines_of(reset);
    none[6] = "0";  // firstplot
    Rig b;
    EXPECT_EQ(kv::restore_config_text(b.p(), text_of(none)), damaged(115));
    EXPECT_EQ(kv::config_text(b.p()), reset);
}

// What only looks odd is taken: sets that share the store's start while one set is held at a
// time, limits not in force, a name of 255 characters. Scratch values of the work arrays that no
// data line may hold (a point far off fixed axes has an infinite frame fraction) are saved as 0.
TEST(Config, UnusualButSoundFilesAreTaken) {
    Rig a;
    fill(a.p());
    a.st().xwork[1] = HUGE_VALF;
    a.st().ywork[2] = -HUGE_VALF;
    const std::vector<std::string> good = lines_of(kv::config_text(a.p()));
    EXPECT_EQ(good[std::size_t(data - 1)], kv::config::d_text(0, a.st().ywork[1]));
    EXPECT_EQ(good[std::size_t(data + 1)], kv::config::d_text(a.st().xwork[2], 0));
    const std::string longest(255, 'B');
    std::vector<std::string> l = good;
    l[16] = "0";                         // allresident
    l[std::size_t(set1 + 8 - 1)] = "6";  // set 1 over set 2
    // X limits not in force, which stay as they are; 255 characters.
    l[10] = "\"N\"";
    l[26] = "-32768";
    l[std::size_t(set1 + 9 - 1)] = "\"" + longest + "/N\"";
    Rig b;
    ASSERT_EQ(kv::restore_config_text(b.p(), text_of(l)), "");
    EXPECT_EQ(b.st().setstart[1], 6);
    EXPECT_EQ(b.st().xwork[1], 0);
    EXPECT_EQ(b.p().axes.xmin, -32768);
    EXPECT_EQ(b.st().setname[1], longest + "/N");
    EXPECT_EQ(kv::config_text(b.p()), text_of(l));
}

// A last set grown by interpolation beyond the points read: every point of it is saved and
// comes back, and the file is taken again.
TEST(Config, ALastSetGrownBeyondItsPointsReadIsSavedWhole) {
    Rig a;
    fill(a.p());
    kv::Store& st = a.st();
    st.setcount[2] = 6;  // read 4, grown to 6: positions 6 ... 11
    st.setstart[3] = 12;
    st.xstore[10] = 11;
    st.ystore[10] = 12;
    st.xstore[11] = 13;
    st.ystore[11] = 14;
    const std::string text = kv::config_text(a.p());
    std::vector<std::string> l = lines_of(text);
    EXPECT_EQ(l[std::size_t(set2 + 22 - 1)], "6");
    Rig b;
    ASSERT_EQ(kv::restore_config_text(b.p(), text), "");
    EXPECT_EQ(b.stored(2), a.stored(2));
    EXPECT_EQ(b.st().readcount[2], 6);
    EXPECT_EQ(kv::config_text(b.p()), text);
}

// The original writes a last set grown by interpolation with the count it read, and only that
// many of its points: the set keeps those, its breaks and extents are theirs, and the note says
// what was not held. Set 2 read 4 points (positions 6 ... 9) and has 6, with breaks at 2 and 5.
TEST(Config, ALastSetTheFileHoldsOnlyPartOfKeepsWhatItHolds) {
    Rig a;
    fill(a.p());
    std::vector<std::string> l = lines_of(kv::config_text(a.p()));
    l[118 - 1] = "12";       // the next set's place behind the grown set
    l[set2 + 10 - 1] = "2";  // two breaks, then the end of the set
    l[set2 + 12 - 1] = "6";
    l.insert(l.begin() + (set2 + 12 - 1), {"2", "5"});
    l[set2 + 2 + 24 - 1] = "6";  // setcount; readcount stays 4, and 9 data positions follow
    Rig b;
    std::string note = "unchanged";
    ASSERT_EQ(kv::restore_config_text(b.p(), text_of(l), &note), "");
    EXPECT_EQ(note, "The configuration did not hold 2 of the 6 points of THEORYT");
    const kv::Store& st = b.st();
    EXPECT_EQ(st.setcount[2], 4);
    EXPECT_EQ(b.stored(2), a.stored(2));
    EXPECT_EQ(b.p().cursor.nbreaks[2], 1);
    EXPECT_EQ(b.p().cursor.breaks[1][2], 2);
    EXPECT_EQ(b.p().cursor.breaks[2][2], 4);
    EXPECT_EQ(st.setstart[3], 10);
    // The extents of the four points held, not of those of the file's set block.
    float xmin = a.st().xstore[6], xmax = xmin, ymin = a.st().ystore[6], ymax = ymin;
    for (std::size_t q = 7; q <= 9; ++q) {
        xmin = std::min(xmin, a.st().xstore[q]);
        xmax = std::max(xmax, a.st().xstore[q]);
        ymin = std::min(ymin, a.st().ystore[q]);
        ymax = std::max(ymax, a.st().ystore[q]);
    }
    EXPECT_EQ(st.setxmin[2], xmin);
    EXPECT_EQ(st.setxmax[2], xmax);
    EXPECT_EQ(st.setymin[2], ymin);
    EXPECT_EQ(st.setymax[2], ymax);

    // A file of this program's has every point of the set and no note.
    Rig c;
    note = "unchanged";
    ASSERT_EQ(kv::restore_config_text(c.p(), kv::config_text(a.p()), &note), "");
    EXPECT_EQ(note, "unchanged");
}

// A shape flag on for a symbol that names no shape is cleared: the plotter draws a character.
// "T" with the flag off stays a letter; with it on, a triangle.
TEST(Config, TheShapeFlagComesBackForShapesOnly) {
    Rig a;
    fill(a.p());
    std::vector<std::string> l = lines_of(kv::config_text(a.p()));
    struct Case {
        const char* symbol;
        const char* flag;
        bool shape;
    };
    const Case cases[] = {{"\"*\"", "-1", false},
                          {"\"T\"", "0", false},
                          {"\"T\"", "-1", true},
                          {"\"x\"", "0", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.symbol) + " " + c.flag);
        l[set1 + 5 - 1] = c.flag;         // position 6
        l[set1 + 2 + 25 - 1] = c.symbol;  // position 26, after two breaks
        Rig b;
        ASSERT_EQ(kv::restore_config_text(b.p(), text_of(l)), "");
        EXPECT_EQ(b.st().shapesym[1], c.shape);
    }
}

// Forms an editor or another program may leave: taken as the same configuration.
TEST(Config, FilesInOtherFormsAreTaken) {
    Rig a;
    fill(a.p());
    const std::string text = kv::config_text(a.p());
    const std::vector<std::string> good = lines_of(text);
    std::string lf = text;
    for (std::size_t i; (i = lf.find("\r\n")) != std::string::npos;) lf.replace(i, 2, "\n");
    struct Case {
        const char* what;
        std::string text;
    };
    std::vector<std::string> forms = good;
    forms[71] = "+4E+00";  // ymax of the second Y block
    forms[set1 - 1] = "  5E-1  ";
    const Case cases[] = {
        {"line feeds only", lf},
        {"blank lines at the end", text + "\r\n  \r\n\r\n"},
        {"other number forms", text_of(forms)},
        {"other text forms", line(88, "  \"B []T\"  ")(good)},
    };
    for (const Case& c : cases) {
        Rig b;
        ASSERT_EQ(kv::restore_config_text(b.p(), c.text), "") << c.what;
        EXPECT_EQ(kv::config_text(b.p()), text) << c.what;
    }

    // A file without comments, the word INF, a quote inside that was not doubled, another version.
    std::vector<std::string> l = good;
    l.resize(std::size_t(comments - 1));
    l[0] = "126";
    l[set2 + 26] = " INF";  // W(2)
    l.push_back("\"said \"no\"\"");
    Rig b;
    ASSERT_EQ(kv::restore_config_text(b.p(), text_of(l)), "");
    EXPECT_EQ(b.st().ncomments, 1);
    EXPECT_EQ(b.st().comment[1], "said \"no\"");
    EXPECT_EQ(b.p().theory.W[2], HUGE_VALF);
    EXPECT_EQ(b.p().app.version, 127);
}

// The points of the store, of any number of digits, come back as the very singles saved, and a
// second save is the same file.
TEST(Config, PointsOfManyDigitsComeBackExactly) {
    Rig a, b;
    fill(a.p());
    // Linear axes: on a logarithmic one the store holds decades, which a file keeps few enough
    // for the axis layout.
    a.p().axes.logx = false;
    kv::Store& st = a.st();
    std::mt19937 rng(21);
    std::uniform_real_distribution<float> wide(-1e6f, 1e6f);
    const float fixed[] = {1000000.5f,       1000001.5f, 15.08531f * 1000, 0.7f,       0.0123456f,
                           -9.87641996e-38f, 3.4e38f,    1e-45f,           16777217.0f};
    for (int round = 0; round < 300; ++round) {
        for (std::size_t q = 1; q <= 9; ++q) {
            st.xwork[q] = round == 0 ? fixed[q - 1] : wide(rng);
            st.ywork[q] = kvtest::float_of_bits(std::uint32_t(rng()) & 0xff7fffffu);  // finite
            st.xstore[q] = round == 0 ? -fixed[q - 1] : wide(rng) * 1e-30f;
            st.ystore[q] = std::ldexp(wide(rng), -int(rng() % 150));
        }
        const std::string text = kv::config_text(a.p());
        ASSERT_EQ(kv::restore_config_text(b.p(), text), "");
        for (std::size_t q = 1; q <= 9; ++q) {
            ASSERT_EQ(b.st().xwork[q], st.xwork[q]) << q;
            ASSERT_EQ(b.st().ywork[q], st.ywork[q]) << q;
            ASSERT_EQ(b.st().xstore[q], st.xstore[q]) << q;
            ASSERT_EQ(b.st().ystore[q], st.ystore[q]) << q;
        }
        ASSERT_EQ(kv::config_text(b.p()), text);
    }
}

// The questions of a save: an empty name, the overwrite question, names that cannot be written.
TEST(Config, SaveQuestions) {
    Rig r("<CR>");
    kv::save_config(r.p());
    EXPECT_TRUE(r.printed("Configuration filename? "));
    EXPECT_EQ(r.files(), std::vector<std::string>{});

    // Every answer but one starting with "Y" asks the name again; "y" counts as "Y".
    Rig o("old.cfg<CR>n<CR>old.cfg<CR><CR>old.cfg<CR>x<CR>old.cfg<CR>yes<CR>");
    o.file("old.cfg", "the old file\r\n");
    o.p().hardcopy.xlabel = "new";
    kv::save_config(o.p());
    int asked = 0, verified = 0;
    for (const std::string& s : o.texts()) {
        asked += s == "Configuration filename? ";
        verified += s == "Verify: overwrite old.cfg <N>? ";
    }
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(verified, 4);
    EXPECT_EQ(lines_of(o.read("old.cfg"))[87], "\"new\"");

    // A folder and a wildcard name are refused, and the name asked again.
    Rig f("sub<CR><CR>*.cfg<CR><CR>good.cfg<CR>");
    std::filesystem::create_directory(f.dir + "/sub");
    f.file("a.cfg", "");
    kv::save_config(f.p());
    EXPECT_TRUE(f.told("Cannot write sub"));
    EXPECT_TRUE(f.told("No wildcards in a name to write"));
    EXPECT_FALSE(f.exists("*.cfg"));
    EXPECT_EQ(f.read("good.cfg"), kv::config_text(f.p()));
    EXPECT_TRUE(std::filesystem::is_directory(f.dir + "/sub"));

    // A link is written through: the file it leads to is replaced, the link stays.
    Rig l("link.cfg<CR>y<CR>");
    l.file("kept.cfg", "the old file\r\n");
    std::filesystem::create_symlink("kept.cfg", l.dir + "/link.cfg");
    kv::save_config(l.p());
    EXPECT_TRUE(std::filesystem::is_symlink(l.dir + "/link.cfg"));
    EXPECT_EQ(l.read("kept.cfg"), kv::config_text(l.p()));
}

TEST(Config, DiskFullKeepsTheOldFileAndAsksAgain) {
    Rig r("full/old.cfg<CR>y<CR><CR>saved.cfg<CR>");
    kvtest::SmallDisk full(r.dir + "/full");
    if (!full.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here to fill";
    r.file("full/old.cfg", "the old file\r\n");
    fill(r.p());
    r.st().readcount[2] = 3000;  // some 100 KB of data lines
    kv::save_config(r.p());
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(full.path()))
        left.push_back(e.path().filename());
    EXPECT_TRUE(r.told("Disk full"));
    EXPECT_EQ(r.read("full/old.cfg"), "the old file\r\n");
    EXPECT_EQ(left, std::vector<std::string>{"old.cfg"});
    EXPECT_EQ(r.read("saved.cfg"), kv::config_text(r.p()));
}

// The questions of a restore: a missing file, a refused one, a good one, an empty name.
TEST(Config, RestoreQuestions) {
    Rig a;
    fill(a.p());
    const std::string text = kv::config_text(a.p());

    Rig r("gone.cfg<CR><CR>bad.cfg<CR><CR>good.cfg<CR>");
    r.file("bad.cfg", first(124)(lines_of(text)));
    r.file("good.cfg", text);
    kv::restore_config(r.p());
    EXPECT_TRUE(r.told("File not found"));
    EXPECT_TRUE(r.told("Configuration file ends early, line 125 missing"));
    expect_same_fields(a.p(), r.p());
    EXPECT_FALSE(r.printed("WARNING! Raw data files required to be on disk! (<CR> to cont)? "));

    // An empty name after a refusal leaves the program as it was.
    Rig e("bad.cfg<CR><CR><CR>");
    e.file("bad.cfg", "START\r\n");
    const std::string reset = kv::config_text(e.p());
    kv::restore_config(e.p());
    EXPECT_TRUE(e.told("Not a configuration file"));
    EXPECT_EQ(kv::config_text(e.p()), reset);

    // A session with data is kept through a missing name, a refused file and the empty answer.
    Rig k("gone.cfg<CR><CR>bad.cfg<CR><CR><CR>");
    k.file("bad.cfg", first(124)(lines_of(text)));
    fill(k.p());
    k.p().hardcopy.chw = 2.5f;  // a value no file holds
    EXPECT_FALSE(kv::restore_config(k.p()));
    EXPECT_EQ(kv::config_text(k.p()), text);
    EXPECT_EQ(k.p().hardcopy.chw, 2.5f);
    // A file that is restored resets first: what it does not hold takes its start value.
    Rig g("good.cfg<CR>");
    g.file("good.cfg", text);
    g.p().hardcopy.chw = 2.5f;
    EXPECT_TRUE(kv::restore_config(g.p()));
    expect_same_fields(a.p(), g.p());
    EXPECT_EQ(g.p().hardcopy.chw, 1.5f);

    // Sets not all held in the store: the warning, answered with <CR>.
    a.p().store.allresident = false;
    Rig w("good.cfg<CR><CR>");
    w.file("good.cfg", kv::config_text(a.p()));
    kv::restore_config(w.p());
    EXPECT_TRUE(w.printed("WARNING! Raw data files required to be on disk! (<CR> to cont)? "));
    EXPECT_FALSE(w.st().allresident);
}

}  // namespace

namespace {

// A redraw after a restore reads the sets that were not held in the store again. The theory
// set's range is not in the file: computed again it must not bring the program down.
TEST(Config, SetsReadAgainAfterARestoreIncludingATheorySet) {
    Rig a;
    fill(a.p());
    a.st().allresident = false;
    a.st().massaged = false;
    a.st().unsavedset = 0;
    Rig b("<CR><CR><CR><CR>");
    std::string file = "START\r\n";
    for (int i = 1; i <= 10; ++i)
        file += std::to_string(i) + " 0 " + std::to_string(i * i) + "\r\n";
    b.file("A.DAT", file);
    ASSERT_EQ(kv::restore_config_text(b.p(), kv::config_text(a.p())), "");
    b.p().app.recovery_armed = true;
    EXPECT_NO_THROW(kv::guarded(b.p(), [&] { kv::plot_pipeline(b.p()); }));
    EXPECT_EQ(b.st().nsets, 2);
    EXPECT_TRUE(b.printed("FILE # 1 : A.DAT"));
    EXPECT_TRUE(b.printed("FILE # 2 : THEORYT"));
    // Every second point of the first and third columns, X times 2.5 less 1, on a log X axis.
    EXPECT_EQ(b.st().readcount[1], 5);
    EXPECT_FLOAT_EQ(b.st().xstore[1], std::log10(2.5f * 1 - 1));
}

}  // namespace
