// The number reading against the reading it replaced (strtod behind the numeric reading rule):
// the same value to the bit, the same end of the number, the same refusal beyond the single range,
// for every text of the sample.
#include <gtest/gtest.h>

#include <cstring>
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

TEST(ReadingDifferential, SameValuesAsBefore) {
    long texts = 0, differ = 0, refused = 0;
    // Each text alone, and as it stands in a data line, with more after it: the digits are
    // taken eight at a time where eight characters are left.
    kvtest::for_each_sample_text(80000, [&](const std::string& alone) {
        for (const char* after : {"", " 0.125\r", "\t7", ",12345678", "E+05 1", "00000000", "e"}) {
            const std::string t = alone + after;
            ++texts;
            std::size_t used = 99, ref_used = 99;
            const double d = kv::read_number(t, used);
            const double ref = kv::reference::read_number(t, ref_used);
            float f = -99, ref_f = -99;
            std::size_t fused = 99, ref_fused = 99;
            const bool ok = kv::read_single(t, f, fused);
            const bool ref_ok = kv::reference::file_value(t, ref_f, ref_fused);
            refused += !ref_ok;
            const bool same = bits(d) == bits(ref) && used == ref_used && ok == ref_ok &&
                              fused == ref_fused && (!ok || bits(f) == bits(ref_f));
            if (same) continue;
            if (++differ <= 20)
                ADD_FAILURE() << "[" << t << "]: " << d << " (" << used << ") was " << ref << " ("
                              << ref_used << "); single " << ok << " " << f << " (" << fused
                              << ") was " << ref_ok << " " << ref_f << " (" << ref_fused << ")";
        }
    });
    EXPECT_EQ(differ, 0) << "of " << texts << " texts";
    EXPECT_GT(texts, 1000000);
    EXPECT_GT(refused, 1000) << "the sample reaches beyond the single range";
}

// Lines of sample texts apart by blanks and TABs, read at once, against each text read alone by
// the reading replaced.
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
