// The number texts against the worked examples, and the numeric reading rule.
#include "ui/numtext.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "support/number_sample.h"

namespace kv {
namespace {

// One input and the two texts expected of it: general is checked against num_text, shortform
// against short_num_text.
struct Texts {
    // A float, so a decimal literal is first rounded to single and only then widened for the call;
    // the expected digits are those of the held value, not of the literal.
    float x;
    const char* general;
    const char* shortform;
};

// Values are held as singles, as the program holds them.
TEST(NumText, WorkedExamples) {
    // Surplus digits are cut, not rounded: 1234.5678 gives 1234.56. The single nearest 0.0123456
    // lies just below it, at 0.01234559994..., so the cut leaves .0123455. The first place holds a
    // minus sign or a blank, except for zero, which is a bare "0".
    const Texts cases[] = {
        {0, "0", "0"},
        {1, " 1", " 1"},
        {-1, "-1", "-1"},
        {0.5f, " .5", " .5"},
        {3.14159f, " 3.14159", " 3.14"},
        {1234.5678f, " 1234.56", " 1234"},
        {12345.678f, " 12345.6", " 12345"},
        {123456, " 1.23456E 5", " 1.2E 5"},
        {-123456, "-1.23456E 5", "-1.2E 5"},
        {0.0123456f, " .0123455", " .012"},
        {-0.0012345f, "-.00123449", "-.0012"},
        {0.00012345f, " .000123449", " .00012"},
        {0.000012345f, " 1.23449E-5", " 1.2E-5"},
        {100, " 100", " 100"},
        {100000, " 1E 5", " 1E 5"},
        {0.1f, " .100000", " .100"},
        {0.01234567f, " .0123456", " .012"},
        {123.456f, " 123.456", " 123."},
        // The exponent form takes the value's own digits: 99578400 / 10^7 is no binary number.
        {99578400, " 9.95784E 7", " 9.9E 7"},
        {-0x1p-20f, "-9.53674E-7", "-9.5E-7"},
        {0x1p100f, " 1.26765E 30", " 1.2E 30"},
        {0x1p-12f, " .000244140", " .00024"},
    };
    for (const Texts& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(num_text(c.x), c.general);
        EXPECT_EQ(short_num_text(c.x), c.shortform);
    }
}

TEST(NumText, StandardText) {
    // Unlike num_text, std_text puts the blank before zero too.
    EXPECT_EQ(std_text(0), " 0");
    // The digits run far enough to show the error of the widened single; 0.5 and 0.25 are exact in
    // binary and so stay short.
    EXPECT_EQ(std_text(0.1f), " .1000000014901161");
    EXPECT_EQ(std_text(0.5f), " .5");
    EXPECT_EQ(std_text(0.25f), " .25");
    EXPECT_EQ(std_text(1234.5f), " 1234.5");
    EXPECT_EQ(std_text(-3), "-3");
    EXPECT_EQ(std_text(0.05), " 5E-02");
    EXPECT_EQ(std_text(0.0123456f), " 1.234559994190931E-02");
    EXPECT_EQ(std_text(1e17), " 1E+17");
    EXPECT_EQ(std_text(-2.5e20), "-2.5E+20");
    // 1e16 is still written out in full, while 1e17 above already takes the exponent form.
    EXPECT_EQ(std_text(1e16), " 10000000000000000");
    EXPECT_EQ(std_text(11), " 11");
    // Whole numbers below 0.1 do not exist but 0; small fractions take the exponent form.
    EXPECT_EQ(std_text(-0.001), "-1E-03");
    EXPECT_EQ(printed_number(1), " 1 ");
    EXPECT_EQ(printed_number(-12), "-12 ");
}

TEST(NumText, ValuesBeyondTheRange) {
    EXPECT_EQ(num_text(HUGE_VAL), " INF");
    EXPECT_EQ(short_num_text(-HUGE_VAL), "-INF");
    // NaN gives the same text as zero, so the text alone can't tell them apart.
    EXPECT_EQ(std_text(NAN), " 0");
}

TEST(NumText, IntText) {
    EXPECT_EQ(int_text(9), "9");
    EXPECT_EQ(int_text(127), "127");
    EXPECT_EQ(int_text(-3), "-3");
    EXPECT_EQ(int_text(0), "0");
}

// Positions count from 1, and 0 means not found. The result counts from the start of the text, not
// from where the search began: from 3 in "a,b,c" the comma found is at 4.
TEST(NumText, FindText) {
    EXPECT_EQ(find_text(1, "1.0\t2.0", "\t"), 4);
    EXPECT_EQ(find_text(5, "abc", ","), 0);
    EXPECT_EQ(find_text(1, "a,b,c", ","), 2);
    EXPECT_EQ(find_text(3, "a,b,c", ","), 4);
    EXPECT_EQ(find_text(1, "abc", "x"), 0);
}

TEST(NumText, ReadingRule) {
    struct Case {
        const char* text;
        double value;
        // Characters taken up by the number, leading blanks included: 6 for "  -3.5". An exponent
        // letter without digits is not taken, so "5e" uses 1, and text that is no number uses 0.
        std::size_t used;
    };
    const Case cases[] = {
        {"12abc", 12, 2},      {"abc", 0, 0},       {"  -3.5", -3.5, 6}, {"1E3", 1000, 3},
        {"1.5e-2x", 0.015, 6}, {"5e", 5, 1},        {"--5", 0, 0},       {".", 0, 0},
        {".25", 0.25, 3},      {"+7", 7, 2},        {"2.5D1", 25, 5},    {"nan", 0, 0},
        {"inf", 0, 0},         {"1e-50", 1e-50, 5}, {"", 0, 0},          {"3,4", 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts at a value no case expects, so a call that left it unset would fail.
        std::size_t used = 99;
        EXPECT_DOUBLE_EQ(read_number(c.text, used), c.value);
        EXPECT_EQ(used, c.used);
    }
    EXPECT_TRUE(std::isinf(read_number(std::string(400, '9'))));
    EXPECT_EQ(read_number("1e999999"), HUGE_VAL);
}

// The decimal point is a point whatever the user's locale says.
TEST(NumText, ReadingIgnoresTheLocale) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale may overwrite the string the query returned.
    std::string saved = old ? old : "C";
    // The second locale is tried only if the first fails. When both fail the locale is unchanged,
    // so skipping here leaves nothing to restore.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no German or French locale installed";
    EXPECT_DOUBLE_EQ(read_number("1.5"), 1.5);
    EXPECT_EQ(num_text(1.5f), " 1.5");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(NumText, RoundingHalvesToEven) {
    EXPECT_EQ(round_half_even(2.5), 2);
    EXPECT_EQ(round_half_even(3.5), 4);
    EXPECT_EQ(round_half_even(-2.5), -2);
    EXPECT_EQ(round_half_even(2.6), 3);
}

// The longer texts of the writers: the layout of num_text for the rounded value's decade.
TEST(NumTextDigits, Layout) {
    struct Case {
        double x;
        int digits;
        Rounding mode;
        const char* text;
    };
    const Case cases[] = {
        {1000000.5, 8, Rounding::nearest, " 1.0000005E 6"},
        {1000000.5, 7, Rounding::nearest, " 1E 6"},  // the tie goes to the even digit
        {1000001.5, 7, Rounding::nearest, " 1.000002E 6"},
        {15085.31, 7, Rounding::nearest, " 15085.31"},
        {-0.012345678, 9, Rounding::nearest, "-.012345678"},
        {0.00012345678, 8, Rounding::nearest, " .00012345678"},
        {0.000012345678, 9, Rounding::nearest, " 1.2345678E-5"},
        {99999.996, 7, Rounding::nearest, " 1E 5"},  // carried into the next decade
        {99999.996, 7, Rounding::toward_zero, " 99999.99"},
        {0.69999999, 7, Rounding::nearest, " .7"},
        {0.69999999, 7, Rounding::toward_zero, " .6999999"},
        {0.7000000001, 9, Rounding::away_from_zero, " .700000001"},
        {0.7, 9, Rounding::away_from_zero, " .7"},  // nothing left over: nothing to round up
        {-3.4e38, 9, Rounding::nearest, "-3.4E 38"},
        {1.5e-45, 9, Rounding::nearest, " 1.5E-45"},
        {0, 9, Rounding::nearest, "0"},
        {123456789, 9, Rounding::nearest, " 1.23456789E 8"},
        {0.5, 7, Rounding::nearest, " .5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(num_text_digits(c.x, c.digits, c.mode), c.text) << c.x << " to " << c.digits;
}

// The digits are those of the value as held, rounded exactly: the C library's conversion in the
// same rounding direction gives the same decimal, over the whole sample.
TEST(NumTextDigits, SameDecimalAsTheLibraryConversion) {
    // The rounding direction is state of the whole thread, so each pass sets it for snprintf alone
    // and puts it back before num_text_digits and strtod run.
    const int old_mode = std::fegetround();
    long differ = 0;
    kvtest::for_each_sample_value(3000, [&](double x) {
        if (!std::isfinite(x) || x == 0) return;
        for (int k : {1, 5, 7, 8, 9, 12}) {
            for (Rounding mode : {Rounding::nearest, Rounding::toward_zero, Rounding::away_from_zero}) {
                // The C library has no direction away from zero, so the sign picks it: up for
                // positive values, down for negative ones.
                std::fesetround(mode == Rounding::nearest       ? FE_TONEAREST
                                : mode == Rounding::toward_zero ? FE_TOWARDZERO
                                : x > 0                         ? FE_UPWARD
                                                                : FE_DOWNWARD);
                char want[64];
                // The e format prints one digit before the point, so a precision of k - 1 gives k
                // significant digits.
                std::snprintf(want, sizeof want, "%.*e", k - 1, x);
                std::fesetround(old_mode);
                std::string got = num_text_digits(x, k, mode);
                std::size_t e = got.find('E');
                // A positive exponent has a blank where strtod would need a sign or digit: " 1.5E
                // 6" would be read as 1.5. Without the blank it reads as 1500000.
                if (e != std::string::npos && got[e + 1] == ' ') got.erase(e + 1, 1);
                // Values are compared, not texts, since the layouts differ: " .5" against
                // "5.0000e-01". Every mismatch is counted, but only the first ten are reported.
                if (std::strtod(got.c_str(), nullptr) != std::strtod(want, nullptr) &&
                    ++differ <= 10)
                    ADD_FAILURE() << x << " to " << k << ": " << got << ", not " << want;
            }
        }
    });
    std::fesetround(old_mode);
    EXPECT_EQ(differ, 0);
}

}  // namespace
}  // namespace kv
