// The number reading against an independent reference, the C library's strtod and strtof in the
// C locale: the same value to the bit, the same end of the number, the same refusal beyond the
// single range, for ten million random decimals and for the probing sample.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "support/number_sample.h"
#include "support/plain_lines.h"
#include "support/reader_reference.h"
#include "ui/numtext.h"

namespace {

std::uint64_t bits(double v) {
    std::uint64_t u;
    std::memcpy(&u, &v, sizeof u);
    return u;
}

std::uint32_t bits(float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, sizeof u);
    return u;
}

// A random decimal: 1 to 17 digits, leading zeros, a sign or none, the point anywhere or nowhere,
// plain or with an E, e, D or d exponent (signed or not, with leading zeros) that puts its value
// anywhere from below the smallest single to beyond the largest.
std::string random_decimal(std::mt19937_64& rng) {
    auto pick = [&](int lo, int hi) { return int(std::uniform_int_distribution<int>(lo, hi)(rng)); };
    std::string t;
    switch (pick(0, 3)) {
        case 0: t += '-'; break;
        case 1: t += '+'; break;
        default: break;
    }
    const int zeros = pick(0, 4) == 0 ? pick(1, 3) : 0;
    const int digits = pick(1, 17);
    std::string d(std::size_t(zeros), '0');
    for (int i = 0; i < digits; ++i) d += char('0' + pick(i == 0 ? 1 : 0, 9));
    // The point: none, before the digits, or after any of them.
    const int point = pick(-1, int(d.size()));
    if (point >= 0) d.insert(std::size_t(point), 1, '.');
    t += d;
    if (pick(0, 2) != 0) {
        // Exponents that bring the first digit from 10^-50 to 10^40.
        const int lead = point < 0 ? int(d.size()) : point;
        const int expo = pick(-50, 40) - lead + 1;
        t += "EeDd"[pick(0, 3)];
        const int form = pick(0, 2);
        if (expo < 0)
            t += '-';
        else if (form == 0)
            t += '+';
        if (form == 1 && pick(0, 1)) t += '0';
        t += std::to_string(expo < 0 ? -expo : expo);
    }
    return t;
}

struct Compared {
    long texts = 0, differ = 0, refused = 0;
};

void compare(const std::string& t, Compared& c) {
    ++c.texts;
    std::size_t used = 99, ref_used = 99;
    const double d = kv::read_number(t, used);
    const double ref = kv::reference::read_number(t, ref_used);
    float f = -99, ref_f = -99;
    std::size_t fused = 99, ref_fused = 99;
    const bool ok = kv::read_single(t, f, fused);
    const bool ref_ok = kv::reference::file_value(t, ref_f, ref_fused);
    c.refused += !ref_ok;
    const bool same = bits(d) == bits(ref) && used == ref_used && ok == ref_ok &&
                      fused == ref_fused && (!ok || bits(f) == bits(ref_f));
    if (same) return;
    if (++c.differ <= 20)
        ADD_FAILURE() << "[" << t << "]: " << d << " (" << used << ") reference " << ref << " ("
                      << ref_used << "); single " << ok << " " << f << " (" << fused
                      << ") reference " << ref_ok << " " << ref_f << " (" << ref_fused << ")";
}

TEST(ReadingDifferential, TenMillionRandomDecimalsAsStrtofReadsThem) {
    std::mt19937_64 rng(20270103);
    Compared c;
    long below = 0, beyond = 0;  // values that underflow, and that overflow, a single
    for (long i = 0; i < 10'000'000; ++i) {
        const std::string t = random_decimal(rng);
        compare(t, c);
        std::size_t used;
        const double v = kv::read_number(t, used);
        below += v != 0 && std::fabs(v) < 1.5e-45;
        beyond += std::fabs(v) > 3.5e38;
    }
    EXPECT_EQ(c.differ, 0) << "of " << c.texts << " texts";
    EXPECT_GT(below, 10000) << "the sample reaches below the smallest single";
    EXPECT_GT(beyond, 10000) << "the sample reaches beyond the largest single";
    EXPECT_GT(c.refused, 10000);
}

// The probing sample (powers of ten, their neighbours, ties, the places where forms change), each
// text alone and as it stands in a data line with more after it.
TEST(ReadingDifferential, ProbingTextsAsStrtofReadsThem) {
    Compared c;
    kvtest::for_each_sample_text(80000, [&](const std::string& alone) {
        for (const char* after : {"", " 0.125\r", "\t7", ",12345678", "E+05 1", "00000000", "e"})
            compare(alone + after, c);
    });
    EXPECT_EQ(c.differ, 0) << "of " << c.texts << " texts";
    EXPECT_GT(c.texts, 1000000);
    EXPECT_GT(c.refused, 1000) << "the sample reaches beyond the single range";
}

// Lines of sample texts apart by blanks and TABs, read at once, against each text read alone by
// the reference.
TEST(ReadingDifferential, PlainLinesAsTheirNumbersOneByOne) {
    int shown = 0;
    const kvtest::PlainLinesResult r =
        kvtest::compare_plain_lines(300000, 20000, [&](const std::string& line, int most, int count,
                                                       int ref_count) {
            if (++shown <= 20)
                ADD_FAILURE() << "[" << line << "] at most " << most << ": " << count
                              << " numbers, was " << ref_count;
        });
    EXPECT_EQ(r.differ, 0) << "of " << r.lines << " lines";
    EXPECT_GT(r.refused, r.lines / 10);
    EXPECT_LT(r.refused, r.lines / 2);
}

}  // namespace
