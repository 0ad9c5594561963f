// The axis calculations: decade rounding, the linear layout with its tick labels, and the
// logarithmic layout, on the worked examples of the design.
#include "plot/axis_layout.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "plot_fixture.h"
#include "ui/numtext.h"

namespace kv {
namespace {

using kvtest::held;

TEST(DecadeRounding, ExactPowersAndTheOnePercentPull) {
    struct Case {
        float v;
        int floor, ceil;
    };
    const Case cases[] = {
        {1, 0, 0},       {10, 1, 1},  {100, 2, 2},        {1000, 3, 3},    {0.1f, -1, -1},
        {0.01f, -2, -2}, {950, 3, 3}, {1050, 3, 3},       {0.5f, -1, 0},   {200, 2, 3},
        {3, 0, 1},       {400, 2, 3}, {1.05e-3f, -3, -3}, {1e30f, 30, 30}, {2.5e-30f, -30, -29},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decade_floor(c.v), c.floor) << c.v;
        EXPECT_EQ(decade_ceil(c.v), c.ceil) << c.v;
    }
    // 950 lies within one percent (in log10) below 1000: the axis starts above it. 1050 lies
    // within one percent above: decade_ceil pulls it down onto 3 as well.
    EXPECT_EQ(decade_ceil(1050), 3);
}

struct LayoutCase {
    float lo, hi;
    float end_lo, end_hi;
    int exp, res, ticks;
    float step;
    std::vector<std::string> labels;
    bool multiplier;  // labels are mantissas and the axis shows x10^exp
};

std::vector<std::string> labels_of(const AxisLayout& a) {
    std::vector<std::string> out;
    for (int k = 0; k <= a.ticks; ++k) out.push_back(tick_label(a, k).text);
    return out;
}

TEST(LinearLayout, WorkedExamples) {
    const LayoutCase cases[] = {
        {0,
         0.8f,
         0,
         0.8f,
         -1,
         0,
         8,
         1,
         {" 0", " .1", " .2", " .3", " .4", " .5", " .6", " .7", " .8"},
         false},
        {0, 15, 0, 15, 1, 0, 3, 0.5f, {" 0", " 5", " 10", " 15"}, false},
        {0, 800, 0, 800, 2, 0, 8, 1, {" 0", " 1", " 2", " 3", " 4", " 5", " 6", " 7", " 8"}, true},
        {-3.7f, 12.2f, -5, 15, 1, 0, 4, 0.5f, {"-5", " 0", " 5", " 10", " 15"}, false},
        {-1,
         1,
         -1,
         1,
         -1,
         0,
         10,
         2,
         {"-1.0", "-.8", "-.6", "-.4", "-.2", " 0", " .2", " .4", " .6", " .8", "1.0"},
         false},
        {123,
         456,
         100,
         500,
         2,
         0,
         8,
         0.5f,
         {" 1", " 1.5", " 2", " 2.5", " 3", " 3.5", " 4", " 4.5", " 5"},
         true},
        {0, 1.5f, 0, 1.5f, 0, 0, 3, 0.5f, {" 0", " .5", " 1", " 1.5"}, false},
        {0.5f,
         0.55f,
         0.5f,
         0.55f,
         -1,
         -1,
         10,
         0.05f,
         {" .5", " .505", " .51", " .515", " .52", " .525", " .53", " .535", " .54", " .545",
          " .55"},
         false},
        // Equal non-zero ends: 5 and 5.005, q = -3, so the mantissas show and p = 0 needs no
        // multiplier.
        {5,
         5,
         5,
         5.005f,
         0,
         -3,
         10,
         0.0005f,
         {" 5", " 5.0005", " 5.001", " 5.0015", " 5.002", " 5.0025", " 5.003", " 5.0035", " 5.004",
          " 5.0045", " 5.005"},
         false},
        // Equal negative ends: the upper end moves up, to -6.993, not down below -7.
        {-7,
         -7,
         -7,
         -6.993f,
         0,
         -3,
         7,
         0.001f,
         {"-7", "-6.999", "-6.998", "-6.997", "-6.996", "-6.995", "-6.994", "-6.993"},
         false},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lo << " ... " << c.hi);
        float estimate = 0;
        LinearAxis a = axis_layout(c.lo, c.hi, estimate);
        EXPECT_FLOAT_EQ(a.lo, c.end_lo);
        EXPECT_FLOAT_EQ(a.hi, c.end_hi);
        EXPECT_EQ(a.layout.exp, c.exp);
        EXPECT_EQ(a.layout.res, c.res);
        EXPECT_EQ(a.layout.ticks, c.ticks);
        EXPECT_FLOAT_EQ(a.layout.step, c.step);
        EXPECT_FLOAT_EQ(a.layout.frac, 1.0f / float(c.ticks));
        EXPECT_EQ(labels_of(a.layout), c.labels);
        EXPECT_EQ(!plain_labels(a.layout) && a.layout.exp != 0, c.multiplier);
    }
}

TEST(LinearLayout, UnitsOfTheGeneralLayout) {
    float estimate = 0;
    EXPECT_EQ(axis_layout(0, 0.8f, estimate).layout.units, 8);
    EXPECT_EQ(axis_layout(-1, 1, estimate).layout.units, 20);
    EXPECT_EQ(axis_layout(123, 456, estimate).layout.units, 4);
    EXPECT_EQ(axis_layout(0.5f, 0.55f, estimate).layout.units, 5);
    EXPECT_EQ(axis_layout(5, 5, estimate).layout.units, 5);
    // The half-unit layout keeps the units it is given.
    EXPECT_EQ(axis_layout(0, 15, estimate, 7).layout.units, 7);
}

TEST(LinearLayout, ZeroRangeTakesTheExponentOfThePreviousLayout) {
    float estimate = 0;  // as at program start: p = -1, an axis from 0 to 0.001
    LinearAxis a = axis_layout(0, 0, estimate);
    EXPECT_FLOAT_EQ(a.lo, 0);
    EXPECT_FLOAT_EQ(a.hi, 0.001f);
    EXPECT_EQ(a.layout.exp, -1);
    EXPECT_EQ(a.layout.ticks, 10);
    EXPECT_FALSE(plain_labels(a.layout));
    EXPECT_EQ(tick_label(a.layout, 0).text, " 0");
    EXPECT_TRUE(tick_label(a.layout, 0).zero);

    axis_layout(0, 800, estimate);  // estimate log10(800): p = 2
    a = axis_layout(0, 0, estimate);
    EXPECT_EQ(a.layout.exp, 2);
    EXPECT_FLOAT_EQ(a.hi, 1);  // 0.01 * 10^2
}

TEST(LinearLayout, ExtremeEndsStayFinite) {
    const std::pair<float, float> ranges[] = {
        {0, 3e38f}, {-3e38f, 3e38f}, {1e-44f, 2e-44f}, {-1e-30f, 0}, {1, 1.0000001f}, {-7, -7},
    };
    for (auto [lo, hi] : ranges) {
        SCOPED_TRACE(testing::Message() << lo << " ... " << hi);
        float estimate = 0;
        LinearAxis a = axis_layout(lo, hi, estimate);
        ASSERT_GE(a.layout.ticks, 1);
        EXPECT_LE(a.layout.ticks, 20);
        EXPECT_TRUE(std::isfinite(a.lo) && std::isfinite(a.hi));
        EXPECT_LE(a.lo, lo);
        EXPECT_GE(a.hi, hi);
    }
}

TEST(LinearLayout, EndsWithinTheLastUnitOfATickLieOnIt) {
    struct Case {
        float lo, hi;
        double axis_lo, axis_hi;  // the decimals of the end ticks
        int ticks;
    };
    const Case cases[] = {
        {held(-0.7), held(0.7), -0.7, 0.7, 14},
        {0, held(0.7), 0, 0.7, 7},
        {held(-0.3), 0, -0.3, 0, 6},
        {0, held(0.15), 0, 0.15, 3},  // the half-unit layout trims to the tick as well
        {0.5f, held(0.55), 0.5, 0.55, 10},
        {held(0.41), held(0.47), 0.41, 0.47, 6},
        {held(1.3e-7), held(1.9e-7), 1.3e-7, 1.9e-7, 6},
        {held(-3e30), held(3e30), -3e30, 3e30, 6},
        // The nearest single, below the decimal, lay on the tick before as well.
        {0, float(0.7), 0, 0.7, 7},
        // Two units beyond a tick is beyond it.
        {0, std::nextafter(held(0.7), 1.0f), 0, 0.8, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lo << " ... " << c.hi);
        float estimate = 0;
        LinearAxis a = axis_layout(c.lo, c.hi, estimate);
        EXPECT_EQ(a.layout.ticks, c.ticks);
        // The ends are the ticks, or the data where the data lie on them.
        EXPECT_LE(std::fabs(a.lo - c.axis_lo), std::fabs(c.axis_lo) * 2e-7);
        EXPECT_LE(std::fabs(a.hi - c.axis_hi), std::fabs(c.axis_hi) * 2e-7);
        EXPECT_LE(a.lo, c.lo);
        EXPECT_GE(a.hi, c.hi);
        EXPECT_TRUE(a.fits);
    }
    // The labels of -0.7 ... 0.7: the even ticks from -.7 to .7.
    float estimate = 0;
    EXPECT_EQ(labels_of(axis_layout(held(-0.7), held(0.7), estimate).layout),
              (std::vector<std::string>{"-.7", "-.6", "-.5", "-.4", "-.3", "-.2", "-.1", " 0",
                                        " .1", " .2", " .3", " .4", " .5", " .6", " .7"}));
}

TEST(LinearLayout, AnyInputGivesABoundedLayout) {
    // Ends anywhere in the single range, and the values no data hold: a layout of 1 to 20
    // ticks with single ends, at once (a loop that ran long would time the test out). Inside
    // +-1E38 every layout fits and takes in its ends.
    std::vector<float> special = {0,       -0.0f,    FLT_MAX,   -FLT_MAX,   FLT_MIN, -FLT_MIN,
                                  1e-45f,  -1e-45f,  1e38f,     -1e38f,     3.4e38f, -3.4e38f,
                                  1.7e38f, -1.7e38f, HUGE_VALF, -HUGE_VALF, NAN,     1};
    std::mt19937 rng(3);
    std::uniform_int_distribution<std::uint32_t> bits;
    std::vector<float> values = special;
    while (values.size() < 1500) {
        std::uint32_t b = bits(rng);
        float f;
        std::memcpy(&f, &b, sizeof f);
        if (std::isfinite(f)) values.push_back(f);
    }
    float estimate = 0;
    for (std::size_t i = 0; i < values.size(); ++i)
        for (std::size_t j = i; j < values.size(); j += 1 + (i < special.size() ? 0 : 47)) {
            const float lo = values[i], hi = values[j];
            SCOPED_TRACE(testing::Message() << lo << " ... " << hi);
            LinearAxis a = axis_layout(lo, hi, estimate);
            ASSERT_GE(a.layout.ticks, 1);
            ASSERT_LE(a.layout.ticks, 20);
            ASSERT_TRUE(std::isfinite(a.lo) && std::isfinite(a.hi));
            ASSERT_LT(a.lo, a.hi);
            ASSERT_LE(a.layout.res, 0);
            ASSERT_GE(a.layout.res, -12);
            if (!std::isfinite(lo) || !std::isfinite(hi)) continue;
            const bool inside = std::fabs(lo) <= 1e38f && std::fabs(hi) <= 1e38f;
            if (inside) {
                ASSERT_TRUE(a.fits);
            }
            if (a.fits) {
                ASSERT_LE(a.lo, std::min(lo, hi));
                ASSERT_GE(a.hi, std::max(lo, hi));
                ASSERT_TRUE(std::isfinite(a.hi - a.lo));
            }
            ASSERT_EQ(axes_reach(lo, hi, false), a.fits);
        }
}

TEST(LinearLayout, RangesBeyondTheAxesAreCutToThem) {
    struct Case {
        float lo, hi;
        bool reach;
        float kept;
    };
    // kept: the cut range reaches at least this far out on the side that was cut.
    const Case cases[] = {
        {-2e38f, 2e38f, false, 1.5e38f},  // the span is beyond single precision
        {1e38f, 3.4e38f, false, 3e38f},   // the tick above 3.4E38 is
        {-FLT_MAX, 0, false, 3e38f},
        {-FLT_MAX, FLT_MAX, false, 1.5e38f},
        {0, held(3e38), true, 0},         // 3E38 lies on its tick
        {-1.5e38f, 1.5e38f, true, 0},     // the half-unit layout: -1.5E38 ... 1.5E38
        {-1e38f, 1e38f, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lo << " ... " << c.hi);
        EXPECT_EQ(axes_reach(c.lo, c.hi, false), c.reach);
        float lo = c.lo, hi = c.hi;
        EXPECT_EQ(limit_to_axes(lo, hi, false), !c.reach);
        EXPECT_TRUE(axes_reach(lo, hi, false)) << "cut: " << lo << " ... " << hi;
        if (c.reach) {
            EXPECT_TRUE(lo == c.lo && hi == c.hi);
        } else {
            EXPECT_TRUE(lo >= c.lo && hi <= c.hi && lo < hi) << lo << " ... " << hi;
            if (c.hi > 1e38f) {
                EXPECT_GE(hi, c.kept) << "high end";
            }
            if (c.lo < -1e38f) {
                EXPECT_LE(lo, -c.kept) << "low end";
            }
            // Nothing within the reach is cut off.
            EXPECT_LE(lo, std::max(c.lo, -1e38f));
            EXPECT_GE(hi, std::min(c.hi, 1e38f));
        }
    }
}

TEST(LinearLayout, ReversedEndsAreTakenTheRightWayRound) {
    float e1 = 0, e2 = 0;
    LinearAxis a = axis_layout(12.2f, -3.7f, e1), b = axis_layout(-3.7f, 12.2f, e2);
    EXPECT_FLOAT_EQ(a.lo, b.lo);
    EXPECT_FLOAT_EQ(a.hi, b.hi);
    EXPECT_EQ(a.layout.ticks, b.layout.ticks);
}

TEST(LinearLayout, SmallLabelValuesUseTheExponentForm) {
    // p = -1 with a tick value below 0.1: std's exponent form, as the design writes it.
    AxisLayout a;
    a.exp = -1;
    a.res = 0;
    a.step = 0.5f;
    a.mlo = 0;
    a.ticks = 2;
    EXPECT_EQ(tick_label(a, 1).text, " 5E-02");
}

TEST(TickLabels, ShortDecimalsWhereTheBinaryValueHasSixteenDigitsOfNoise) {
    // Each of these ranges used to put 16-digit labels on the screen and into LB, among them
    // ".5600000000000001" (0.4 ... 0.6) and "8.199999999999999" (8 ... 9).
    struct Case {
        float lo, hi;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {0.4f,
         0.6f,
         {" .4", " .42", " .44", " .46", " .48", " .5", " .52", " .54", " .56", " .58", " .6"}},
        {8,
         9,
         {" 8", " 8.1", " 8.2", " 8.3", " 8.4", " 8.5", " 8.6", " 8.7", " 8.8", " 8.9", " 9"}},
        {0.0113f,
         0.0191f,
         {" 1.1", " 1.2", " 1.3", " 1.4", " 1.5", " 1.6", " 1.7", " 1.8", " 1.9", " 2"}},
        {-0.57f,
         -0.43f,
         {"-.6", "-.58", "-.56", "-.54", "-.52", "-.5", "-.48", "-.46", "-.44", "-.42", "-.4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lo << " ... " << c.hi);
        float estimate = 0;
        EXPECT_EQ(labels_of(axis_layout(c.lo, c.hi, estimate).layout), c.labels);
    }
}

TEST(TickLabels, EveryLabelIsTheShortTextOfItsTick) {
    // Ranges of every size and place, as Zoom corners give them: each label reads back to its
    // tick (the mantissa k * step + mlo, times 10^exp on plain labels) within a hundredth of
    // the resolution, with no more digits than the resolution needs.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> mant(-9.99, 9.99), width(1e-5, 12);
    std::uniform_int_distribution<int> exp10(-30, 30);
    for (int i = 0; i < 20000; ++i) {
        const double scale = std::pow(10.0, exp10(rng));
        const double a = mant(rng), w = width(rng);
        const float lo = float(a * scale), hi = float((a + w) * scale);
        if (!(lo < hi)) continue;
        float estimate = 0;
        const AxisLayout l = axis_layout(lo, hi, estimate).layout;
        const bool plain = plain_labels(l);
        const double unit = std::pow(10.0, l.res) * (plain ? std::pow(10.0, l.exp) : 1);
        for (int k = 0; k <= l.ticks; ++k) {
            const std::string text = tick_label(l, k).text;
            SCOPED_TRACE(testing::Message()
                         << lo << " ... " << hi << ", tick " << k << ": " << text);
            double tick = (double(k) * l.step + l.mlo) * (plain ? std::pow(10.0, l.exp) : 1);
            ASSERT_NEAR(read_number(text), tick, unit * 0.011);
            std::size_t digits = 0;
            for (char ch : text.substr(0, text.find('E')))
                if (ch >= '0' && ch <= '9') ++digits;
            ASSERT_LE(digits, std::size_t(4 - l.res)) << "exp " << l.exp << " res " << l.res;
        }
    }
}

TEST(TickLabels, DecimalTextAgreesWithStdWhereStdIsShort) {
    // The digit-made text and std of the nearest double are one text wherever std's 16 digits
    // hold no noise; everywhere the digit-made text reads back to that double.
    std::mt19937 rng(11);
    std::uniform_int_distribution<long long> whole(-999999999, 999999999);
    std::uniform_int_distribution<int> exp10(-24, 24);
    int compared = 0;
    for (int i = 0; i < 50000; ++i) {
        const long long n = i < 1000 ? i - 500 : whole(rng);
        const int e = exp10(rng);
        const double v =
            std::strtod((std::to_string(n) + "e" + std::to_string(e)).c_str(), nullptr);
        const std::string text = decimal_text(n, e);
        SCOPED_TRACE(testing::Message() << n << "e" << e << ": " << text);
        ASSERT_EQ(read_number(text), v);
        const std::string s = std_text(v);
        if (s.size() <= text.size()) {
            ASSERT_EQ(text, s);
            ++compared;
        }
    }
    EXPECT_GT(compared, 40000);  // the comparison covered most of the sample
}

TEST(LogLayout, Decades) {
    LogAxis a = log_axis_layout(-0.30103f, 2.17609f);  // 0.5 ... 150
    EXPECT_FLOAT_EQ(a.dec_lo, -1);
    EXPECT_FLOAT_EQ(a.dec_hi, 3);
    EXPECT_EQ(a.decades, 4);
    a = log_axis_layout(-1, 2);
    EXPECT_EQ(a.decades, 3);
    // Every value exactly 10: floor and ceiling coincide, and the upper decade is raised.
    a = log_axis_layout(1, 1);
    EXPECT_FLOAT_EQ(a.dec_lo, 1);
    EXPECT_FLOAT_EQ(a.dec_hi, 2);
    EXPECT_EQ(a.decades, 1);
}

TEST(LogLayout, ExtentsBeyondTheSinglesAreHeldToTheirDecades) {
    // A restored configuration may hold any extent; the decades stay those of the singles, so
    // that their count is a small whole number.
    struct Case {
        float from, to;
        float dec_lo, dec_hi;
    };
    const Case cases[] = {
        {-32768, 32768, -45, 39},   {32768, 32768, 38, 39},
        {-32768, -32768, -45, -44}, {-HUGE_VALF, HUGE_VALF, -45, 39},
        {NAN, NAN, 0, 1},           {-3e38f, 2, -45, 2},
        {39, 39, 38, 39},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " ... " << c.to);
        LogAxis a = log_axis_layout(c.from, c.to);
        EXPECT_FLOAT_EQ(a.dec_lo, c.dec_lo);
        EXPECT_FLOAT_EQ(a.dec_hi, c.dec_hi);
        EXPECT_EQ(a.decades, int(c.dec_hi - c.dec_lo));
        EXPECT_EQ(axes_reach(c.from, c.to, true), c.from >= -45 && c.to <= 39);
    }
    float lo = -50, hi = 3;
    EXPECT_TRUE(limit_to_axes(lo, hi, true));
    EXPECT_FLOAT_EQ(lo, -45);
    EXPECT_FLOAT_EQ(hi, 3);
}

TEST(LogLayout, DecadeLabels) {
    struct Case {
        int e;
        const char* screen;
        const char* x_plot;
        const char* y_plot;
    };
    const Case cases[] = {
        {-1, "10^-1", "10]-1[", "10]-1["},
        {0, "  1", "1", "  1"},
        {1, " 10", "10", " 10"},
        {2, "10^ 2", "10]2[", "10]2["},
        {-12, "10^-12", "10]-12[", "10]-12["},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decade_label(c.e), c.screen);
        EXPECT_EQ(decade_plot_label(c.e, false), c.x_plot);
        EXPECT_EQ(decade_plot_label(c.e, true), c.y_plot);
    }
}

}  // namespace
}  // namespace kv
