// The fits on an in-process program: the range dialogue, the statistics against an independent
// computation on all four axis kinds, the result line, the drawn line and the refusals.
#include "fit/fits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/program_fixture.h"
#include "ui/numtext.h"

namespace kv {
namespace {

using kvtest::TestProgram;

// A program with one plotted set; x and y are store values (plot units).
struct Rig {
    // The keys are queued before anything runs, so a script must hold every answer fits() will ask
    // for. When they run out at a prompt, ScriptEnded is thrown out of the call.
    explicit Rig(const std::string& keys) : t(keys) { t.initialise(); }

    Program& p() { return t.p(); }

    // The caller converts to plot units first: with logx or logy set, both the values and the axis
    // limits are base-10 logarithms, so limits -1 and 2 stand for 0.1 and 100. A fit needs a set
    // in place, so call this before fits().
    void load(const std::vector<float>& x, const std::vector<float>& y, float xlo, float xhi,
              float ylo, float yhi, bool logx = false, bool logy = false) {
        t.place_set(x, y, xlo, xhi, ylo, yhi, logx, logy);
    }

    // Results that a refused fit must leave alone.
    void mark_results() {
        // The marks are small values that single precision holds exactly, so expect_results_kept()
        // can compare with EXPECT_EQ. Both polynomial coefficients are marked too, because a fit
        // on linear axes writes C[0] and C[1].
        FitState& f = p().fit;
        f.fit_intercept = -7;
        f.fit_slope = 8;
        f.fit_slope_double = 8;
        f.fit_intercept_err = f.fit_slope_err = 0.25f;
        f.fit_r = 0.5f;
        p().theory.C[0] = 11;
        p().theory.C[1] = 12;
    }
    void expect_results_kept() {
        const FitState& f = p().fit;
        EXPECT_EQ(f.fit_intercept, -7);
        EXPECT_EQ(f.fit_slope, 8);
        EXPECT_EQ(f.fit_slope_double, 8);
        EXPECT_EQ(f.fit_intercept_err, 0.25f);
        EXPECT_EQ(f.fit_slope_err, 0.25f);
        EXPECT_EQ(f.fit_r, 0.5f);
        EXPECT_EQ(p().theory.C[0], 11);
        EXPECT_EQ(p().theory.C[1], 12);
    }

    std::string row(int r) { return t.screen.text_row(r); }
    // Leaves out the first and last 14 pixel rows of 640, which hold text rows 1 and 25. Prompts
    // and messages change those rows even when nothing is drawn, so comparing the full screen
    // would report them as changes to the plot.
    std::vector<std::uint8_t> body() {
        const auto& px = t.screen.pixels();
        return {px.begin() + 14 * 640, px.end() - 14 * 640};
    }
    // Takes frame fractions, 0 to 1 along each axis, and uses the screen's own mapping, so the
    // expected positions don't depend on the screen size.
    int pixel(float u, float v) { return t.screen.point_px(t.screen.to_px(u), t.screen.to_py(v)); }

    TestProgram t;
};

// The points lie exactly on Y = 3 + 2X, so the residuals vanish and every result can be compared
// for equality. The two empty answers accept the default range, here the whole axis 0 ... 2, whose
// ends become the fractions 0 and 1.
TEST(Fits, ExactLineOnLinearAxes) {
    Rig r("<CR><CR>");
    r.load({0, 1, 2}, {3, 5, 7}, 0, 2, 3, 7);
    fits(r.p());
    const FitState& f = r.p().fit;
    EXPECT_EQ(f.fit_intercept, 3);
    EXPECT_EQ(f.fit_slope, 2);
    EXPECT_EQ(f.fit_intercept_err, 0);
    EXPECT_EQ(f.fit_slope_err, 0);
    EXPECT_EQ(f.fit_r, 1);
    EXPECT_EQ(r.p().theory.C[0], 3);
    EXPECT_EQ(r.p().theory.C[1], 2);
    EXPECT_EQ(r.row(25), "Intercept= 3(+/-0)  Slope= 2(+/-0)  R= 1");
    // The range ends are frame fractions once the line is drawn.
    EXPECT_EQ(f.fit_initial_x, 0);
    EXPECT_EQ(f.fit_final_x, 1);
}

TEST(Fits, ExponentialLawOnALogYAxis) {
    Rig r("<CR><CR>");
    r.load({0, 1, 2}, {0, 1, 2}, 0, 2, 0, 2, false, true);  // Y 1, 10, 100
    r.p().theory.C[0] = 11;
    fits(r.p());
    // The fit runs on log10 Y = 0 + 1*X. The result line converts it: the factor is 10^0 = 1 and
    // the exponent is 1 * ln 10 = 2.30258, while the stored intercept and slope stay in plot
    // units.
    EXPECT_EQ(r.row(25), "Y= 1*exp( 2.30258*X)  R= 1");
    EXPECT_EQ(r.p().fit.fit_intercept, 0);
    EXPECT_EQ(r.p().fit.fit_slope, 1);
    EXPECT_EQ(r.p().theory.C[0], 11);  // only a fit on linear axes sets the polynomial
}

TEST(Fits, RangeEndsAreInclusive) {
    // Y = X for X 0 ... 3; the point at X 4 lies far off the line.
    struct Case {
        const char* keys;
        double a, b;
    };
    // The first and third ranges hold exactly three points, the fewest a fit accepts, so dropping
    // either end point would turn them into refusals. In the third, the means are 3 and 5, the
    // slope is (3 + 5) / 2 = 4 and the intercept 5 - 4 * 3 = -7.
    const Case cases[] = {
        {"1<CR>3<CR>", 0, 1},
        {"0<CR>3<CR>", 0, 1},
        {"2<CR>4<CR>", -7, 4},  // (2, 2), (3, 3), (4, 10)
    };
    for (const Case& c : cases) {
        Rig r(c.keys);
        r.load({0, 1, 2, 3, 4}, {0, 1, 2, 3, 10}, 0, 4, 0, 10);
        fits(r.p());
        EXPECT_NEAR(r.p().fit.fit_intercept, c.a, 1e-12) << c.keys;
        EXPECT_NEAR(r.p().fit.fit_slope_double, c.b, 1e-12) << c.keys;
    }
}

TEST(Fits, LogXDefaultsArePowersOfTenAndAnswersBecomeLogarithms) {
    // With no keys the dialogue stops at its first question, which leaves the prompt and its
    // default on row 1 for inspection. The default is the axis start -1 shown in data units,
    // 10^-1.
    Rig first("");
    first.load({-1, 0, 1, 2}, {1, 2, 3, 4}, -1, 2, 0, 5, true);
    EXPECT_THROW(fits(first.p()), ScriptEnded);
    EXPECT_EQ(first.row(1), "Initial X for fit < .100000>?");
    // One empty answer accepts the first default, so the script ends at the second question
    // instead. Its default is 10^2 = 100.
    Rig second("<CR>");
    second.load({-1, 0, 1, 2}, {1, 2, 3, 4}, -1, 2, 0, 5, true);
    EXPECT_THROW(fits(second.p()), ScriptEnded);
    EXPECT_EQ(second.row(1), "Final X for fit < 100>?");

    // 1 and 100 select the points at log10 X = 0, 1 and 2.
    Rig r("1<CR>100<CR>");
    // The point at log10 X = -1 has Y = 7, far from the others, so a fit that wrongly took it in
    // would miss the expected slope clearly.
    r.load({-1, 0, 1, 2}, {7, 2, 3, 5}, -1, 2, 0, 5, true);
    fits(r.p());
    EXPECT_NEAR(r.p().fit.fit_slope_double, 1.5, 1e-12);  // points (0, 2), (1, 3), (2, 5)
    // The three points have means 1 and 10/3; the slope is (4/3 + 5/3) / 2 = 1.5 and the intercept
    // 10/3 - 1.5 = 11/6.
    EXPECT_NEAR(r.p().fit.fit_intercept, 11.0 / 6, 1e-12);
    EXPECT_EQ(r.p().fit.fit_initial_x, 1.0f / 3);  // log10 1 = 0 on the axis -1 ... 2
}

TEST(Fits, RefusedFitsDrawNothingAndKeepTheResults) {
    struct Case {
        const char* what;
        const char* keys;
        bool logx;
        int row;
        const char* text;
    };
    // The messages on row 1 wait for a key, so those scripts carry one more, the x; the refusals
    // on row 25 need none. A range of 4 to 1 is not swapped: no value is both at least 4 and at
    // most 1. On the log axis 0 and -5 have no logarithm.
    const Case cases[] = {
        {"no point in range", "20<CR>30<CR>x", false, 1,
         "No data in the range specified (<CR> to cont.)"},
        {"start above end", "4<CR>1<CR>x", false, 1,
         "No data in the range specified (<CR> to cont.)"},
        {"two points", "1<CR>2<CR>", false, 25,
         "Fit needs at least 3 points with different X values"},
        {"one point", "2<CR>2.5<CR>", false, 25,
         "Fit needs at least 3 points with different X values"},
        {"zero on a log axis", "0<CR><CR>x", true, 1,
         "Negative numbers not allowed on log axis (<CR> to cont.)"},
        {"negative end on a log axis", "<CR>-5<CR>x", true, 1,
         "Negative numbers not allowed on log axis (<CR> to cont.)"},
    };
    for (const Case& c : cases) {
        Rig r(c.keys);
        r.load({0, 1, 2, 3}, {1, 2, 4, 3}, 0, 3, 0, 4, c.logx);
        r.mark_results();
        // Taken after the set is plotted and before the fit, so any pixel of a line drawn by a
        // refused fit would make the comparison below fail.
        std::vector<std::uint8_t> before = r.body();
        fits(r.p());
        EXPECT_EQ(r.row(c.row), c.text) << c.what;
        r.expect_results_kept();
        EXPECT_EQ(r.body(), before) << c.what;
    }

    // Four points are enough by count, but with one common X the sum of squared X deviations is 0
    // and no slope exists. The refusal must therefore look at the spread of X as well as the
    // number of points.
    Rig same_x("<CR><CR>");
    same_x.load({2, 2, 2, 2}, {1, 2, 3, 4}, 0, 3, 0, 4);
    same_x.mark_results();
    fits(same_x.p());
    EXPECT_EQ(same_x.row(25), "Fit needs at least 3 points with different X values");
    same_x.expect_results_kept();
}

TEST(Fits, AllYEqualShowsRAsZero) {
    Rig r("<CR><CR>");
    // With all Y equal the sum of squared Y deviations is 0, so the formula for R would give 0/0;
    // the result must be a plain 0. The expected text also shows that positive numbers carry a
    // leading blank and zero does not.
    r.load({1, 2, 3}, {4, 4, 4}, 0, 4, 0, 5);
    fits(r.p());
    EXPECT_EQ(r.row(25), "Intercept= 4(+/-0)  Slope=0(+/-0)  R=0");
    EXPECT_EQ(r.p().fit.fit_r, 0);
}

TEST(Fits, TheLineIsDrawnOverThePlotAndTheSetKeepsItsFrameFractions) {
    Rig r("1<CR>3<CR>");
    r.load({0, 1, 2, 3, 4}, {0, 1, 2, 3, 10}, 0, 4, 0, 10);
    // Copied before the fit, so that any conversion of these arrays which is not undone exactly
    // shows up as a difference at the end. The cursor relies on these fractions after a fit.
    const std::vector<float> xw(r.p().store.xwork.begin(), r.p().store.xwork.begin() + 6);
    const std::vector<float> yw(r.p().store.ywork.begin(), r.p().store.ywork.begin() + 6);
    fits(r.p());
    // Y = X from X 1 to 3: frame (0.25, 0.1) to (0.75, 0.3), colour 10 on the colour screen.
    EXPECT_EQ(r.p().fit.fit_initial_x, 0.25f);
    EXPECT_EQ(r.p().fit.fit_final_x, 0.75f);
    EXPECT_EQ(r.pixel(0.25f, 0.1f), 10);
    EXPECT_EQ(r.pixel(0.75f, 0.3f), 10);
    // Half-way the line passes through the middle pixel or one next to it.
    const Screen& s = r.t.screen;
    // X = 2 on an axis of 0 ... 4 is the fraction 0.5, and Y = 2 on 0 ... 10 is 0.2. Rounding of a
    // sloping line may shift the pixel by one row, so three rows are searched.
    int mid = s.to_py(0.2f), lit = 0;
    // The comparison binds tighter than +=, so each row adds 0 or 1. Exactly one hit means the
    // line is present and one pixel thick in this column.
    for (int y = mid - 1; y <= mid + 1; ++y) lit += s.point_px(s.to_px(0.5f), y) == 10;
    EXPECT_EQ(lit, 1);
    // This is X = 3.2, Y = 3.2, on the extension of the fitted line just past the range end at 3.
    EXPECT_EQ(r.pixel(0.8f, 0.32f), 0);  // the line ends at the range
    EXPECT_EQ(std::vector<float>(r.p().store.xwork.begin(), r.p().store.xwork.begin() + 6), xw);
    EXPECT_EQ(std::vector<float>(r.p().store.ywork.begin(), r.p().store.ywork.begin() + 6), yw);
}

// The reference: centred sums in long double, two passes.
struct Reference {
    long double a, b, a_err, b_err, R;
};

// Takes points already selected and in plot units. It needs at least three, with differing X and
// differing Y, or the divisions below fail. For (0, 0), (1, 1), (2, 3): sxx = 2 and sxy = 3 give b
// = 1.5 and a = 4/3 - 1.5 = -1/6; the residuals 1/6, -1/3, 1/6 give rss = 1/6, and b_err =
// sqrt(1/12) = 0.289.
Reference reference_fit(const std::vector<float>& x, const std::vector<float>& y) {
    long double n = x.size(), xm = 0, ym = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        xm += x[i];
        ym += y[i];
    }
    xm /= n;
    ym /= n;
    long double sxx = 0, sxy = 0, syy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sxx += (x[i] - xm) * (x[i] - xm);
        sxy += (x[i] - xm) * (y[i] - ym);
        syy += (y[i] - ym) * (y[i] - ym);
    }
    Reference r;
    r.b = sxy / sxx;
    r.a = ym - r.b * xm;
    long double rss = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        long double e = y[i] - r.a - r.b * x[i];
        rss += e * e;
    }
    // Two coefficients were taken from the data, which leaves n - 2 degrees of freedom. As n is a
    // long double, 1 / n below is not an integer division.
    long double s2 = rss / (n - 2);
    r.b_err = std::sqrt(s2 / sxx);
    r.a_err = std::sqrt(s2 * (1 / n + xm * xm / sxx));
    r.R = sxy / std::sqrt(sxx * syy);
    return r;
}

// Deterministic noise, uniform in -1 ... 1.
struct Noise {
    std::uint32_t s = 12345;
    double operator()() {
        // Unsigned arithmetic wraps at 2^32 by definition, so the sequence is the same on every
        // platform. The low 8 bits, the least random ones of such a generator, are dropped; the 16
        // bits kept map 0 to -1 and 65535 to 1.
        s = s * 1103515245u + 12345u;
        return ((s >> 8) & 0xFFFF) / 32767.5 - 1;
    }
};

// The tolerance is relative to the wanted value, so a wanted 0 would demand an exact 0.
void expect_digits(double got, long double want, double rel, const char* what) {
    EXPECT_LE(std::fabs(got - double(want)), rel * std::fabs(double(want)))
        << what << " " << got << " " << double(want);
}

TEST(Fits, NoisyDataAgreeWithAnIndependentFitOnAllFourAxisKinds) {
    const double ln10 = std::log(10.0);
    struct Case {
        bool logx, logy;
        const char* keys;  // the range, in data units
        double lo, hi;     // the same, for the reference's selection
    };
    // An empty answer accepts the axis end as default, and the reference mirrors that with -1e9 or
    // 1e9, beyond all the points.
    const Case cases[] = {
        {false, false, "3<CR>17.5<CR>", 3, 17.5},
        {false, true, "<CR><CR>", -1e9, 1e9},
        {true, false, "2<CR>500<CR>", 2, 500},
        {true, true, "<CR>300<CR>", -1e9, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.logx ? "log" : "lin") + " X, " + (c.logy ? "log" : "lin") +
                     " Y");
        Noise noise;
        std::vector<float> xs, ys;  // store values
        std::vector<float> rx, ry;  // the points the reference takes
        for (int i = 0; i < 80; ++i) {
            double X = c.logx ? std::pow(10.0, 0.04 * i - 0.3) : 0.25 * i;
            double Y = c.logx ? 1.5 * std::log(X) + 4 : 3.2 + 1.7 * X;
            if (c.logy) Y = c.logx ? 3 * std::pow(X, 1.7) : 2.5 * std::exp(0.3 * X);
            // On a log Y axis the noise is a factor between 0.8 and 1.2, which keeps Y positive so
            // that its logarithm exists.
            Y = c.logy ? Y * (1 + 0.2 * noise()) : Y + 0.8 * noise();
            float xv = c.logx ? float(std::log(X) / ln10) : float(X);
            float yv = c.logy ? float(std::log(Y) / ln10) : float(Y);
            xs.push_back(xv);
            ys.push_back(yv);
            // A positive limit is turned into a logarithm and rounded to single precision like the
            // points, so both sides compare the same kind of number. The open limit -1e9 has no
            // logarithm and stays as it is, still below every point.
            float lo = c.logx && c.lo > 0 ? float(std::log(float(c.lo)) / ln10) : float(c.lo);
            float hi = c.logx && c.hi > 0 ? float(std::log(float(c.hi)) / ln10) : float(c.hi);
            if (lo <= xv && xv <= hi) {
                rx.push_back(xv);
                ry.push_back(yv);
            }
        }
        ASSERT_GT(rx.size(), 20u);
        Rig r(c.keys);
        // The X limits enclose all the points, but on log-log axes some Y lie above the top at 3:
        // log10 X = 2.1 gives about 4.05. They still count, since the range selects by X alone.
        r.load(xs, ys, c.logx ? -1 : 0, c.logx ? 3 : 20, 0, c.logy ? 3 : 40, c.logx, c.logy);
        fits(r.p());
        const FitState& f = r.p().fit;
        Reference ref = reference_fit(rx, ry);
        expect_digits(f.fit_intercept, ref.a, 1e-6, "a");
        expect_digits(f.fit_slope_double, ref.b, 1e-6, "b");
        expect_digits(f.fit_slope, ref.b, 1e-6, "b single");
        expect_digits(f.fit_r, ref.R, 1e-6, "R");
        expect_digits(f.fit_intercept_err, ref.a_err, 1e-4, "error of a");
        expect_digits(f.fit_slope_err, ref.b_err, 1e-4, "error of b");

        auto G = [](long double v) { return num_text(float(v)); };
        auto E = [](long double v) { return short_num_text(float(v)); };
        // The laws follow from solving the straight line for Y. From log10 Y = a + b*X comes 10^a
        // * exp(b * ln 10 * X); from Y = a + b*log10 X comes a + (b / ln 10) * ln X, with the
        // error scaled alike; from both logarithms comes 10^a * X^b.
        std::string line;
        if (c.logy && !c.logx)
            line = "Y=" + G(std::pow(10.0L, ref.a)) + "*exp(" + G(ref.b * ln10) + "*X)";
        else if (c.logx && !c.logy)
            line = "Y=" + G(ref.b / ln10) + "(+/-" + E(ref.b_err / ln10) + ")*ln(X) + " + G(ref.a) +
                   "(+/-" + E(ref.a_err) + ")";
        else if (c.logx && c.logy)
            line =
                "Y=" + G(std::pow(10.0L, ref.a)) + "*X^" + G(ref.b) + "(+/-" + E(ref.b_err) + ")";
        else
            line = "Intercept=" + G(ref.a) + "(+/-" + E(ref.a_err) + ")  Slope=" + G(ref.b) +
                   "(+/-" + E(ref.b_err) + ")";
        EXPECT_EQ(r.row(25), line + "  R=" + G(ref.R));
    }
}

}  // namespace
}  // namespace kv
