// The line forms of the configuration file: the texts written, the forms a reader takes, and the
// numbers that come back as the values written.
#include "config/line_forms.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>

#include "ui/numtext.h"

namespace {

using namespace kv::config;

TEST(LineForms, WrittenTexts) {
    struct Case {
        std::string text, expected;
    };
    const Case cases[] = {
        {w_text(127), "127"},
        {w_text(-1), "-1"},
        {w_text(0), "0"},
        {w_text(0.1f), ".1000000014901161"},
        {w_text(0.05f), "5.000000074505806E-02"},
        {w_text(-2.5), "-2.5"},
        {w_text(1e17), "1E+17"},
        {w_text(1.0 / 3), ".3333333333333333"},
        {w_text(HUGE_VAL), "INF"},
        {t_text(0), "0"},
        {t_text(3.14159f), " 3.14159"},
        {t_text(-123456), "-1.23456E 5"},
        // num_text where it reads back as the value, else the shortest text that does.
        {t_text(0.1f), " .100000"},
        {t_text(0.0123456f), " .0123456"},
        {t_text(1.0f / 3), " .33333334"},
        // The second text of a data line begins in column 15.
        {d_text(1, 2), " 1" + std::string(12, ' ') + " 2"},
        {d_text(-123456, 0.0123456f), "-1.23456E 5" + std::string(3, ' ') + " .0123456"},
        {d_text(-9.87641996e-38f, 1), "-9.87642E-38" + std::string(2, ' ') + " 1"},
        {d_text(-1.2345679e-38f, 1), "-1.2345679E-38" + std::string(1, ' ') + " 1"},
        {d_text(0, -0.5f), "0" + std::string(13, ' ') + "-.5"},
        {q_text("H"), "\"H\""},
        {q_text(""), "\"\""},
        {q_text("say \"hi\""), "\"say \"\"hi\"\"\""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST(LineForms, NumbersReadInEveryForm) {
    struct Case {
        const char* line;
        double value;
    };
    const Case cases[] = {
        {"127", 127},
        {"-1", -1},
        {" .5", 0.5},
        {"  12  ", 12},
        {"-.25", -0.25},
        {"7.", 7},
        {"1.5E-02", 0.015},
        {"5E+3", 5000},
        {"-1.23456E 5", -123456},
        {"2e4", 20000},
        {"1D2", 100},
        {"+3", 3},
        {"\t4", 4},
        {"5.000000074505806E-02", 0.05000000074505806},
    };
    for (const Case& c : cases) {
        auto v = read_w(c.line);
        ASSERT_TRUE(v) << c.line;
        EXPECT_DOUBLE_EQ(*v, c.value) << c.line;
    }
    EXPECT_EQ(read_w(" INF"), HUGE_VAL);
    EXPECT_EQ(read_w("-INF"), -HUGE_VAL);
    for (const char* bad : {"", " ", "abc", "1 2", "1.5X", "E5", ".", "-", "1E", "1E ", "1e999",
                            "\"1\"", "--1", "1,5"})
        EXPECT_FALSE(read_w(bad)) << '"' << bad << '"';
}

TEST(LineForms, TextsReadBack) {
    struct Case {
        const char* line;
        const char* text;
    };
    const Case cases[] = {
        {"\"H\"", "H"},
        {"\"\"", ""},
        {"  \"a, b\"  ", "a, b"},
        {"\"say \"\"hi\"\"\"", "say \"hi\""},
        // A quote inside that was not doubled: the text between the first and the last quote.
        {"\"say \"hi\"\"", "say \"hi\""},
        {"\"a\"b\"", "a\"b"},
    };
    for (const Case& c : cases) {
        auto t = read_q(c.line);
        ASSERT_TRUE(t) << c.line;
        EXPECT_EQ(*t, c.text) << c.line;
    }
    for (const char* bad : {"", "H", "\"abc", "\"", "\"a\" b", "1"})
        EXPECT_FALSE(read_q(bad)) << bad;
    for (const std::string& s : {std::string("x\"\"y"), std::string("\""), std::string("\"\"")})
        EXPECT_EQ(read_q(q_text(s)), s);
}

TEST(LineForms, DataLines) {
    auto d = read_d(d_text(-123456, 0.0123456f));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->first, -123456);
    EXPECT_EQ(d->second, 0.0123456f);
    d = read_d("1 2");
    ASSERT_TRUE(d);
    EXPECT_EQ(*d, std::pair(1.0f, 2.0f));
    d = read_d(" 1.5E 5\t-.5  ");
    ASSERT_TRUE(d);
    EXPECT_EQ(*d, std::pair(150000.0f, -0.5f));
    for (const char* bad : {"", "1", "1 ", "1 x", "1-2", "1 2 3", "1 1e39", "\"1\" 2"})
        EXPECT_FALSE(read_d(bad)) << bad;
}

// Single-precision fields: a T number beyond the single range is refused, INF is taken.
TEST(LineForms, CutNumbersBeyondASingle) {
    EXPECT_FALSE(read_t("1E 39"));
    EXPECT_FALSE(read_t("-3.5E 38"));
    EXPECT_EQ(read_t(" 3.40282E 38"), 3.40282e38f);
    EXPECT_EQ(read_t(" INF"), HUGE_VALF);
    EXPECT_EQ(read_t("0"), 0.0f);
}

// Every single written comes back as itself, and writes again the same.
TEST(LineForms, WrittenNumbersComeBackTheSame) {
    std::mt19937 gen(7);
    std::uniform_real_distribution<float> mantissa(1, 10);
    std::uniform_int_distribution<int> exponent(-12, 12);
    for (int i = 0; i < 20000; ++i) {
        float x = mantissa(gen) * std::pow(10.0f, float(exponent(gen)));
        if (i % 2) x = -x;
        std::string t = t_text(x);
        auto back = read_t(t);
        ASSERT_TRUE(back) << t;
        ASSERT_EQ(*back, x) << t;
        ASSERT_EQ(t_text(*back), t) << x;
    }
}

// A decimal is read as the single nearest it; decimals of up to five digits, as data files hold
// them, are written as they were given.
TEST(LineForms, ShortDecimalsComeBackExactly) {
    EXPECT_EQ(t_text(0.7f), " .7");
    EXPECT_EQ(read_t(" .699999"), 0.699999f);
    EXPECT_EQ(read_t("-.00123449"), -0.00123449f);
    std::mt19937 gen(11);
    std::uniform_int_distribution<int> digits(1, 99999), exponent(-10, 10);
    for (int i = 0; i < 20000; ++i) {
        double v = digits(gen) * std::pow(10.0, exponent(gen) - 4);
        if (i % 3 == 0) v = -v;
        float x = float(v);
        auto back = read_t(t_text(x));
        ASSERT_TRUE(back);
        ASSERT_EQ(*back, x) << kv::std_text(v) << " written as " << t_text(x);
    }
}

// W numbers carry every digit: singles and doubles come back as they were.
TEST(LineForms, FullNumbersComeBackExactly) {
    std::mt19937 gen(3);
    std::uniform_real_distribution<double> m(-10, 10);
    std::uniform_int_distribution<int> e(-30, 30);
    for (int i = 0; i < 20000; ++i) {
        double d = m(gen) * std::pow(10.0, e(gen));
        float f = float(d);
        ASSERT_EQ(float(*read_w(w_text(f))), f) << w_text(f);
        ASSERT_EQ(w_text(*read_w(w_text(d))), w_text(d));
    }
}

}  // namespace
