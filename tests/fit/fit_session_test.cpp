// The fits through the real program: noisy files on all four axis kinds against an independent
// least-squares computation, the line laid over the plot, and the cursor after a fit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/session.h"
#include "ui/numtext.h"

namespace {

using kvtest::Session;
using kvtest::SessionResult;

const double ln10 = std::log(10.0);

// Deterministic noise, uniform in -1 ... 1.
struct Noise {
    std::uint32_t s = 2024;
    double operator()() {
        s = s * 1103515245u + 12345u;
        return ((s >> 8) & 0xFFFF) / 32767.5 - 1;
    }
};

struct Points {
    std::vector<float> x, y;  // as the file holds them, in data units
};

std::string file_of(const Points& pts) {
    std::string f = "START\r\n";
    char buf[64];
    for (std::size_t i = 0; i < pts.x.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%.9g %.9g\r\n", double(pts.x[i]), double(pts.y[i]));
        f += buf;
    }
    return f;
}

// The store value of a data value: the value itself, or its logarithm on a log axis.
float plot_value(float v, bool log) {
    return log ? float(std::log(double(v)) / ln10) : v;
}

// The reference: centred sums in long double over the points in the range, two passes.
struct Reference {
    long double a = 0, b = 0, a_err = 0, b_err = 0, R = 0;
    int n = 0;
};

Reference reference_fit(const Points& pts, bool logx, bool logy, float lo, float hi) {
    std::vector<long double> x, y;
    float l = plot_value(lo, logx), h = plot_value(hi, logx);
    for (std::size_t i = 0; i < pts.x.size(); ++i) {
        float xv = plot_value(pts.x[i], logx);
        if (l <= xv && xv <= h) {
            x.push_back(xv);
            y.push_back(plot_value(pts.y[i], logy));
        }
    }
    Reference r;
    r.n = int(x.size());
    long double n = x.size(), xm = 0, ym = 0;
    for (std::size_t i = 0; i < x.size(); ++i) xm += x[i], ym += y[i];
    xm /= n;
    ym /= n;
    long double sxx = 0, sxy = 0, syy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sxx += (x[i] - xm) * (x[i] - xm);
        sxy += (x[i] - xm) * (y[i] - ym);
        syy += (y[i] - ym) * (y[i] - ym);
    }
    r.b = sxy / sxx;
    r.a = ym - r.b * xm;
    long double rss = 0;
    for (std::size_t i = 0; i < x.size(); ++i) rss += std::pow(y[i] - r.a - r.b * x[i], 2.0L);
    long double s2 = rss / (n - 2);
    r.b_err = std::sqrt(s2 / sxx);
    r.a_err = std::sqrt(s2 * (1 / n + xm * xm / sxx));
    r.R = sxy / std::sqrt(sxx * syy);
    return r;
}

std::string G(long double v) {
    return kv::num_text(float(v));
}
std::string E(long double v) {
    return kv::short_num_text(float(v));
}

// The result line the program must show for these results.
std::string result_line(const Reference& f, bool logx, bool logy) {
    std::string R = "  R=" + G(f.R);
    if (logy && !logx) return "Y=" + G(std::pow(10.0L, f.a)) + "*exp(" + G(f.b * ln10) + "*X)" + R;
    if (logx && !logy)
        return "Y=" + G(f.b / ln10) + "(+/-" + E(f.b_err / ln10) + ")*ln(X) + " + G(f.a) + "(+/-" +
               E(f.a_err) + ")" + R;
    if (logx && logy)
        return "Y=" + G(std::pow(10.0L, f.a)) + "*X^" + G(f.b) + "(+/-" + E(f.b_err) + ")" + R;
    return "Intercept=" + G(f.a) + "(+/-" + E(f.a_err) + ")  Slope=" + G(f.b) + "(+/-" +
           E(f.b_err) + ")" + R;
}

// Log-plots first (also with both answers no), then the file is read and plotted.
std::string read_and_plot(bool logx, bool logy) {
    return std::string("AL") + (logx ? "Y" : "N") + "<CR>" + (logy ? "Y" : "N") +
           "<CR>MDRNOISY.DAT<CR>RS";
}

TEST(FitSession, NoisyFilesOnAllFourAxisKinds) {
    struct Case {
        bool logx, logy;
        const char* lo;
        const char* hi;
    };
    const Case cases[] = {
        {false, false, "3", "17.5"},
        {false, true, "1", "19"},
        {true, false, "2", "500"},
        {true, true, "0.7", "300"},
    };
    for (const Case& c : cases) {
        const std::string kind =
            std::string(c.logx ? "log" : "lin") + "-" + (c.logy ? "log" : "lin");
        SCOPED_TRACE(kind);
        Noise noise;
        Points pts;
        for (int i = 0; i < 80; ++i) {
            double X = c.logx ? std::pow(10.0, 0.04 * i - 0.3) : 0.25 * i;
            double Y = c.logx ? 1.5 * std::log(X) + 4 : 3.2 + 1.7 * X;
            if (c.logy) Y = c.logx ? 3 * std::pow(X, 1.7) : 2.5 * std::exp(0.3 * X);
            Y = c.logy ? Y * (1 + 0.2 * noise()) : Y + 0.8 * noise();
            pts.x.push_back(float(X));
            pts.y.push_back(float(Y));
        }
        Session s{"fit-noisy-" + kind,
                  read_and_plot(c.logx, c.logy) + "F" + c.lo + "<CR>" + c.hi + "<CR><SNAP fit>QE",
                  {},
                  {{"NOISY.DAT", file_of(pts)}}};
        SessionResult r = s.run();
        EXPECT_EQ(r.exit_status, 0) << r.err;
        Reference ref =
            reference_fit(pts, c.logx, c.logy, float(std::atof(c.lo)), float(std::atof(c.hi)));
        EXPECT_GT(ref.n, 30);
        EXPECT_LT(ref.n, 80);
        EXPECT_EQ(r.row(25, "fit"), result_line(ref, c.logx, c.logy));
    }
}

TEST(FitSession, DataFarFromZeroComparedWithTheirSpread) {
    // Sums about 0 cancel here: the slope, the error bars and R must still come out to every
    // printed digit of the reference.
    struct Case {
        const char* what;
        double x0, dx, y0, slope, noise;
    };
    const Case cases[] = {
        {"X 12000000 ... 12000019", 12000000, 1, 5, 0.37, 0.2},
        {"X near 1000000", 1000000, 0.0625, 3, 1.7, 0.0005},
        {"Y near 273.15", 0, 0.5, 273.15, 1e-4, 0.002},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Noise noise;
        Points pts;
        for (int i = 0; i < 20; ++i) {
            pts.x.push_back(float(c.x0 + c.dx * i));
            pts.y.push_back(float(c.y0 + c.slope * c.dx * i + c.noise * noise()));
        }
        Session s{
            "fit-far-from-zero", "F<CR><CR><SNAP fit>QE", {"FAR.DAT"}, {{"FAR.DAT", file_of(pts)}}};
        SessionResult r = s.run();
        ASSERT_EQ(r.exit_status, 0) << r.err;
        Reference ref = reference_fit(pts, false, false, -1e30f, 1e30f);
        EXPECT_EQ(ref.n, 20);
        EXPECT_EQ(r.row(25, "fit"), result_line(ref, false, false));
    }
}

TEST(FitSession, TheLineLiesOverThePlotBetweenTheRangeEnds) {
    // Y = 3 + 2X + noise for X 0 ... 19.75: axes 0 ... 20 and 0 ... 50.
    Noise noise;
    Points pts;
    for (int i = 0; i < 80; ++i) {
        pts.x.push_back(float(0.25 * i));
        pts.y.push_back(float(3 + 2 * 0.25 * i + noise()));
    }
    Session s{"fit-line-drawn",
              "<SNAP before>F5<CR>15<CR><SNAP after>QE",
              {"NOISY.DAT"},
              {{"NOISY.DAT", file_of(pts)}}};
    SessionResult r = s.run();
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.row(23, "before").substr(0, 8), "      0 ");  // the X axis starts at 0
    Reference ref = reference_fit(pts, false, false, 5, 15);
    kv::RgbImage a = r.png("before"), b = r.png("after");

    // Every changed pixel lies on the fitted line, in one colour, from X = 5 to X = 15.
    auto px = [](double u) { return (u + 0.1) / 1.12 * 639; };
    auto py = [](double v) { return (1.07 - v) / 1.27 * 349; };
    const double xhi = 20, yhi = 50;
    int changed = 0, xmin = 1 << 30, xmax = -1;
    std::uint32_t colour = 0;
    for (int y = 14; y < 336; ++y)
        for (int x = 0; x < 640; ++x) {
            if (a.at(x, y) == b.at(x, y)) continue;
            ++changed;
            xmin = std::min(xmin, x);
            xmax = std::max(xmax, x);
            if (colour == 0) colour = b.at(x, y);
            EXPECT_EQ(b.at(x, y), colour) << x << " " << y;
            double X = ((x / 639.0) * 1.12 - 0.1) * xhi;
            double v = double(ref.a + ref.b * X) / yhi;
            EXPECT_NEAR(y, py(v), 1.5) << x;
        }
    EXPECT_NEAR(xmin, px(5 / xhi), 1);
    EXPECT_NEAR(xmax, px(15 / xhi), 1);
    EXPECT_GT(changed, (xmax - xmin) / 2);  // where data dots lay under it nothing changes
    EXPECT_EQ(r.row(25, "after"), result_line(ref, false, false));
}

TEST(FitSession, TheCursorStillFindsThePointsAfterAFit) {
    // X 100 ... 200 against a frame of 0 ... 1: a fit must leave the frame fractions alone.
    Points pts;
    for (int i = 0; i <= 50; ++i) {
        pts.x.push_back(float(100 + 2 * i));
        pts.y.push_back(float(i % 7));
    }
    Session s{"fit-then-cursor",
              "F150<CR>200<CR><SNAP fitted>C<SNAP cursor>I<ESC>QE",
              {"NOISY.DAT"},
              {{"NOISY.DAT", file_of(pts)}}};
    SessionResult r = s.run();
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.row(25, "cursor").substr(0, 24), "Point # 1 :  X= 100 Y=0 ");
    // The cross at point 1: (100, 0) is the frame's lower-left corner.
    kv::RgbImage a = r.png("fitted"), b = r.png("cursor");
    int changed = 0;
    for (int y = 14; y < 336; ++y)
        for (int x = 0; x < 640; ++x)
            if (a.at(x, y) != b.at(x, y)) {
                ++changed;
                EXPECT_NEAR(x, 57, 6);
                EXPECT_NEAR(y, 294, 4);
            }
    EXPECT_GT(changed, 10);
}

}  // namespace
