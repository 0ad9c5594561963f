// The numbers the writer writes read back as the values the store holds, on linear and on
// logarithmic axes: num_text's six-digit texts where those do, else the shortest that do.
#include <gtest/gtest.h>
#include <locale.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "data/data_file.h"
#include "support/number_sample.h"
#include "ui/numtext.h"

namespace {

float read_back(const std::string& text) {
    float v = -99;
    std::size_t used;
    EXPECT_TRUE(kv::file_value(text, v, used)) << text;
    EXPECT_EQ(used, text.size()) << "[" << text << "] is one field";
    return v;
}

int significant_digits(const std::string& text) {
    std::string d;
    for (char c : text.substr(0, text.find('E')))
        if (c >= '0' && c <= '9') d += c;
    std::size_t a = d.find_first_not_of('0');
    return a == std::string::npos ? 0 : int(d.find_last_not_of('0') - a + 1);
}

// The six-digit text, as the writer wrote every number before.
std::string six_digit_text(float x) {
    std::string t = kv::num_text(x);
    std::size_t e = t.find("E ");
    if (e != std::string::npos) t.erase(e + 1, 1);
    return t;
}

// A decimal text of the given number of significant digits, in one of the forms files hold.
std::string decimal_text(std::mt19937_64& rng, int digits, int lo_exp, int hi_exp) {
    std::string m;
    m += char('1' + rng() % 9);
    for (int i = 1; i < digits; ++i) m += char('0' + rng() % 10);
    int e = lo_exp + int(rng() % std::uint64_t(hi_exp - lo_exp + 1));
    std::string t =
        (rng() % 2 ? "-" : "") + m.substr(0, 1) + "." + m.substr(1) + "E" + std::to_string(e);
    return t;
}

TEST(WrittenNumbers, EverySingleReadsBackAsItself) {
    long longer = 0, n = 0;
    kvtest::for_each_sample_value(100000, [&](double d) {
        const float x = float(d);
        if (!std::isfinite(x) || double(x) != d) return;
        ++n;
        const std::string t = kv::file_number(x);
        const float back = read_back(t);
        if (back != x) {
            ADD_FAILURE() << "[" << t << "] reads as " << back << ", not " << x;
            return;
        }
        const std::string six = six_digit_text(x);
        float six_back;
        std::size_t used;
        if (kv::file_value(six, six_back, used) && six_back == x) {
            ASSERT_EQ(t, six) << "the six-digit text reads back, so it is the one written";
        } else {
            ++longer;
            // Seven digits and more; or, for a value below the normal range (read as the
            // nearest single), the decimal rounded instead of cut.
            ASSERT_NE(t, six);
        }
        ASSERT_LE(significant_digits(t), 9) << t;
        ASSERT_LE(t.size(), 15u) << t;
        ASSERT_EQ(kv::file_number(back), t);
    });
    EXPECT_GT(n, 250000);
    EXPECT_GT(longer, n / 4) << "most singles need more than six digits";
}

// Decimals of up to six digits come back as themselves; longer ones as the values the reader made
// of them, in at most nine digits, which then stay the same.
TEST(WrittenNumbers, DecimalsOfOneToNineDigits) {
    std::mt19937_64 rng(8);
    for (int digits = 1; digits <= 9; ++digits) {
        for (int i = 0; i < 20000; ++i) {
            const std::string text = decimal_text(rng, digits, -38, 38);
            float x;
            std::size_t used;
            if (!kv::file_value(text, x, used)) continue;  // beyond 3.4E38
            SCOPED_TRACE(text);
            const std::string t = kv::file_number(x);
            if (digits <= 6 && std::fabs(x) >= FLT_MIN) {
                // The same decimal comes back (in num_text's layout, zeros at the end aside).
                ASSERT_EQ(kv::read_number(t), kv::read_number(text));
            }
            ASSERT_EQ(read_back(t), x);
            ASSERT_EQ(kv::file_number(read_back(t)), t);
        }
    }
}

TEST(WrittenNumbers, TheValuesThatLostDigits) {
    struct Case {
        float x;
        const char* text;
    };
    const Case cases[] = {
        {1000000.5f, " 1.0000005E6"},  // a frequency sweep, no longer all " 1.00000E6"
        {1000001.5f, " 1.0000015E6"},
        {15.08531f * 1000, " 15085.31"},
        {15.08531f, " 15.08531"},
        {0.7f, " .7"},       // the single nearest 0.7 lies below it: its cut " .699999" is another
        {1.1f, " 1.10000"},  // its cut reads back: the text is num_text's
        {123456789.0f, " 1.2345679E8"},
        {16777217.0f, " 1.6777216E7"},  // no single holds it: the one held is written
        {-3.4e38f, "-3.4E38"},
        {839.23203f, " 839.23206"},
        {0.5f, " .5"},
        {100000, " 1E5"},
        {0, "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(kv::file_number(c.x), c.text) << c.x;
}

// Texts of 14 characters and more are followed by one blank; shorter ones by blanks to column 14.
TEST(WrittenNumbers, PointLinesWithLongTexts) {
    EXPECT_EQ(kv::point_line(-9.876415e-38f, 2), "-9.876415E-38  2");
    EXPECT_EQ(kv::point_line(-0.0009876179f, 2), "-.0009876179   2");
    EXPECT_EQ(kv::point_line(-1.2345679e-38f, 2), "-1.2345679E-38  2");
    EXPECT_EQ(kv::point_line(-12345.6789f, -9.876415e-38f), "-12345.679    -9.876415E-38");
    EXPECT_EQ(kv::count_fields(kv::point_line(-1.2345679e-38f, 2)), 2);
}

// On a logarithmic axis the store holds log10 of the value: the text is of 10 raised to it and
// reads back, through the same conversion, as the very value stored.
TEST(WrittenNumbers, LogAxisDecimalsOfOneToNineDigits) {
    std::mt19937_64 rng(9);
    for (int digits = 1; digits <= 9; ++digits) {
        for (int i = 0; i < 20000; ++i) {
            std::string text = decimal_text(rng, digits, -44, 38);
            if (text[0] == '-') text.erase(0, 1);
            float x;
            std::size_t used;
            if (!kv::file_value(text, x, used) || !(x > 0)) continue;
            SCOPED_TRACE(text);
            const float v = kv::log_store_value(x);
            const std::string t = kv::log_file_number(v);
            const float again = kv::log_store_value(read_back(t));
            ASSERT_EQ(again, v) << "written as [" << t << "]";
            ASSERT_EQ(kv::log_file_number(again), t);
        }
    }
    // Data of a few digits come back as written (7 as 7, not 6.99999), where the value of the
    // single nearest 10^v does not already read back as v.
    EXPECT_EQ(kv::log_file_number(kv::log_store_value(7)), " 7");
    EXPECT_EQ(kv::log_file_number(2), " 100");
    EXPECT_EQ(kv::log_file_number(kv::log_store_value(0.2f)), " .2");
    EXPECT_EQ(kv::log_file_number(kv::log_store_value(50)), " 50");
    EXPECT_EQ(kv::log_file_number(kv::log_store_value(1234567)), " 1.234567E6");
}

// Any value the store may hold on a logarithmic axis (after a massage, say) is written so that
// the file reads and writes again unchanged; a value no single gives (a logarithm too close to 0
// for one, 1E-10) is written as the nearest one that a single gives.
TEST(WrittenNumbers, LogAxisAnyStoreValue) {
    std::mt19937_64 rng(10);
    std::uniform_real_distribution<float> any(-45, 38.5f), small(-1e-5f, 1e-5f);
    long exact = 0, n = 0;
    for (int i = 0; i < 100000; ++i) {
        const float v = i % 10 ? any(rng) : small(rng);
        const std::string t = kv::log_file_number(v);
        float f;
        std::size_t used;
        if (!kv::file_value(t, f, used) || !(f > 0)) continue;  // beyond the single range
        ++n;
        const float again = kv::log_store_value(f);
        exact += again == v;
        ASSERT_EQ(kv::log_file_number(again), t) << v << " written as [" << t << "]";
    }
    EXPECT_GT(n, 90000);
    EXPECT_GT(exact, n * 8 / 10);
    EXPECT_EQ(kv::log_file_number(1e-10f), " 1");
}

}  // namespace

namespace {

// The written text without reading anything back, against the rule itself: num_text's cut where
// strtof (the C library's, in the C locale) reads it back as the single, else the shortest
// digits in num_text's layout. Ten million singles of random bits and a million decimals of one
// to nine digits.
TEST(WrittenNumbers, TheTextIsTheCutWhereStrtofReadsItBack) {
    static locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    auto rule = [](float x) {
        const std::string t = kv::num_text(x);
        std::string read = t;
        if (const std::size_t e = read.find("E "); e != std::string::npos) read.erase(e + 1, 1);
        char* end = nullptr;
        const float back = strtof_l(read.c_str(), &end, c);
        return back == x && *end == '\0' ? t : kv::num_text_shortest(x);
    };
    std::mt19937_64 rng(26);
    long differ = 0, cuts = 0, n = 0;
    auto check = [&](float x) {
        if (!std::isfinite(x)) return;
        ++n;
        const std::string want = rule(x), got = kv::num_text_exact(x);
        cuts += want == kv::num_text(x);
        if (got != want && ++differ <= 20)
            ADD_FAILURE() << std::hexfloat << x << ": [" << got << "], the rule gives [" << want
                          << "]";
    };
    for (long i = 0; i < 10'000'000; ++i) {
        const std::uint32_t bits = std::uint32_t(rng());
        float x;
        std::memcpy(&x, &bits, sizeof x);
        check(x);
    }
    for (int digits = 1; digits <= 9; ++digits)
        for (int i = 0; i < 120000; ++i) {
            float x;
            std::size_t used;
            if (kv::file_value(decimal_text(rng, digits, -45, 38), x, used)) check(x);
        }
    EXPECT_EQ(differ, 0) << "of " << n;
    EXPECT_GT(cuts, n / 20) << "the cut is written for many of them";
}

}  // namespace

namespace {

// The point lines made a block at a time are those made one by one: values of every kind, on
// linear and logarithmic axes, texts of every length, infinities and NaN among them, over many
// blocks.
TEST(WrittenNumbers, PointLinesAtOnceAsOneByOne) {
    std::mt19937_64 rng(31);
    std::vector<float> xs, ys;
    const float specials[] = {0.0f, -0.0f,     1e5f, -1.2345679e-38f, 1e-45f,    FLT_MAX, -FLT_MIN,
                              0.5f, 123456.7f, 1.1f, INFINITY,        -INFINITY, NAN};
    for (float v : specials)
        for (float w : specials) {
            xs.push_back(v);
            ys.push_back(w);
        }
    for (int i = 0; i < 40000; ++i) {
        float v[2];
        for (float& f : v) {
            if (i % 3 == 0) {
                const std::uint32_t bits = std::uint32_t(rng());
                std::memcpy(&f, &bits, sizeof f);
            } else {
                std::size_t used;
                kv::file_value(decimal_text(rng, 1 + int(rng() % 9), -40, 38), f, used);
            }
        }
        xs.push_back(v[0]);
        ys.push_back(v[1]);
    }
    for (int axes = 0; axes < 4; ++axes) {
        const bool logx = axes & 1, logy = axes & 2;
        std::string want = "head\r\n", got = want;
        for (std::size_t i = 0; i < xs.size(); ++i)
            want += kv::store_point_line(xs[i], ys[i], logx, logy) + "\r\n";
        kv::append_point_lines(got, xs.data(), ys.data(), xs.size(), logx, logy);
        ASSERT_EQ(got.size(), want.size()) << axes;
        if (got != want) {
            const std::size_t at = std::size_t(
                std::mismatch(got.begin(), got.end(), want.begin()).first - got.begin());
            const std::size_t from = want.rfind('\n', at) + 1;
            FAIL() << axes << ": [" << got.substr(from, 40) << "], one by one ["
                   << want.substr(from, 40) << "]";
        }
    }
}

}  // namespace
