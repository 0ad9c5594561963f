// Lines of sample number texts apart by blanks and TABs, read at once by read_plain_singles,
// against each text read alone by the reading it replaced: the same values to the bit, and the
// line refused exactly when one of its items is not a whole number, lies beyond the single range,
// or is one too many. Shared by the differential test and its larger run in the benchmarks.
#pragma once

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "number_sample.h"
#include "reader_reference.h"
#include "ui/numtext.h"

namespace kvtest {

struct PlainLinesResult {
    long lines = 0, differ = 0, refused = 0;
};

// `lines` random lines of texts from a sample of `random` values; differ(line, most, count,
// ref_count) for each line read otherwise than its texts one by one.
template <class F>
PlainLinesResult compare_plain_lines(long lines, long random, F&& differ) {
    std::vector<std::string> texts;
    for_each_sample_text(random, [&](const std::string& t) {
        if (!t.empty() && t.find_first_of(" \t\r\n") == std::string::npos) texts.push_back(t);
    });
    std::mt19937 rng(5);
    const char* const gaps[] = {" ", "\t", "  ", " \t"};
    auto bits = [](float v) {
        std::uint32_t u;
        std::memcpy(&u, &v, sizeof u);
        return u;
    };
    PlainLinesResult r;
    for (; r.lines < lines; ++r.lines) {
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
        r.refused += ref_count == 0;
        float got[6];
        const int count = kv::read_plain_singles(line, got, most);
        bool same = count == ref_count;
        for (int i = 0; same && i < count; ++i) same = bits(got[i]) == bits(ref[std::size_t(i)]);
        if (!same) {
            ++r.differ;
            differ(line, most, count, ref_count);
        }
    }
    return r;
}

}  // namespace kvtest
