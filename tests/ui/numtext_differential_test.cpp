// The number texts against the formatter they replace: the same text, character for character,
// for every value of the sample.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/number_sample.h"
#include "support/numtext_reference.h"
#include "ui/numtext.h"

namespace {

std::string show(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%a", v);
    return buf;
}

TEST(NumTextDifferential, SameTextsAsBefore) {
    long values = 0, differ = 0;
    kvtest::for_each_sample_value(20000, [&](double v) {
        ++values;
        const std::string s = kv::std_text(v), n = kv::num_text(v), e = kv::short_num_text(v);
        const std::string rs = kv::reference::std_text(v), rn = kv::reference::num_text(v),
                          re = kv::reference::short_num_text(v);
        if (s == rs && n == rn && e == re) return;
        if (++differ <= 20)
            ADD_FAILURE() << show(v) << ": std [" << s << "] was [" << rs << "], num_text [" << n
                          << "] was [" << rn << "], short [" << e << "] was [" << re << "]";
    });
    EXPECT_EQ(differ, 0) << "of " << values << " values";
    EXPECT_GT(values, 100000);
}

// The forms built on std keep their blank and sign rules.
TEST(NumTextDifferential, DerivedForms) {
    for (double v : {0.0, 1.0, -3.0, 127.0, 0.1, -0.25, 1e17, -2.5e-7, 32767.0}) {
        SCOPED_TRACE(v);
        const std::string s = kv::reference::std_text(v);
        EXPECT_EQ(kv::printed_number(v), s + " ");
        EXPECT_EQ(kv::int_text(v), v >= 0 ? s.substr(1) : s);
    }
}

}  // namespace
