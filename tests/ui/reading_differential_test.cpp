// The number reading against the reading it replaced (strtod behind the numeric reading rule):
// the same value to the bit, the same end of the number, the same refusal beyond the single range,
// for every text of the sample.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/number_sample.h"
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
// the reading replaced: the same values to the bit, and the line refused exactly when one of its
// items is not a whole number, lies beyond the single range, or is one too many.
TEST(ReadingDifferential, PlainLinesAsTheirNumbersOneByOne) {
    std::vector<std::string> texts;
    kvtest::for_each_sample_text(20000, [&](const std::string& t) {
        if (!t.empty() && t.find_first_of(" \t\r\n") == std::string::npos) texts.push_back(t);
    });
    std::mt19937 rng(5);
    const char* const gaps[] = {" ", "\t", "  ", " \t"};
    long differ = 0, refused = 0, lines = 0;
    for (; lines < 300000; ++lines) {
        std::vector<std::string> items(1 + rng() % 5);
        std::string line;
        for (std::string& item : items) {
            item = texts[rng() % texts.size()];
            if (!line.empty()) line += gaps[rng() % 4];
            line += item;
        }
        if (rng() % 4 == 0) line += gaps[rng() % 4];
        const int most = 1 + int(rng() % 6);
        std::vector<float> ref(items.size());
        int ref_count = int(items.size()) <= most ? int(items.size()) : 0;
        for (std::size_t i = 0; i < items.size() && ref_count > 0; ++i) {
            std::size_t used = 0;
            if (!kv::reference::file_value(items[i], ref[i], used) || used != items[i].size())
                ref_count = 0;
        }
        refused += ref_count == 0;
        float got[6];
        const int count = kv::read_plain_singles(line, got, most);
        bool same = count == ref_count;
        for (int i = 0; same && i < count; ++i) same = bits(got[i]) == bits(ref[std::size_t(i)]);
        if (!same && ++differ <= 20)
            ADD_FAILURE() << "[" << line << "] at most " << most << ": " << count << " numbers, was "
                          << ref_count;
    }
    EXPECT_EQ(differ, 0) << "of " << lines << " lines";
    EXPECT_GT(refused, lines / 10);
    EXPECT_LT(refused, lines / 2);
}

}  // namespace
