// Arbitrary bytes against the number reading and the number texts they replaced: the text read
// by the reading rule and as a file's value must give what the reading before gave (the same
// double to the bit, the same end, the same refusal), and the first eight bytes taken as a
// double, and as a single, must give the same std, num_text and short_num_text as before.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "../tests/support/numtext_reference.h"
#include "../tests/support/reader_reference.h"
#include "ui/numtext.h"

namespace {

bool same(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void check_texts(double v) {
    if (kv::std_text(v) != kv::reference::std_text(v) ||
        kv::num_text(v) != kv::reference::num_text(v) ||
        kv::short_num_text(v) != kv::reference::short_num_text(v))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t used = 0, ref_used = 0;
    if (!same(kv::read_number(text, used), kv::reference::read_number(text, ref_used)) ||
        used != ref_used)
        std::abort();
    float f = 0, g = 0;
    std::size_t fu = 0, gu = 0;
    const bool ok = kv::read_single(text, f, fu), ref_ok = kv::reference::file_value(text, g, gu);
    if (ok != ref_ok || fu != gu || (ok && std::memcmp(&f, &g, sizeof f) != 0)) std::abort();
    if (size >= 8) {
        double d;
        std::memcpy(&d, data, sizeof d);
        check_texts(d);
        float s;
        std::memcpy(&s, data, sizeof s);
        check_texts(s);
    }
    return 0;
}
