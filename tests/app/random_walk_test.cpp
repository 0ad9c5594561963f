// Random walks through the whole program: long key scripts of menu letters, answers, names and
// editing keys, on the example sweep and a small file. Whatever the keys, the program must end
// by itself (Exit or the script running out) with no crash, hang or sanitizer report.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/session.h"

namespace {

std::string walk(unsigned seed, int length) {
    static const std::vector<std::string> keys = {
        "<CR>", "<CR>", "<CR>", "<ESC>", "<LEFT>", "<RIGHT>", "<UP>", "<DOWN>", "<PGUP>", "<PGDN>",
        "<HOME>", "<END>", "<BS>", "<DEL>", "D", "A", "O", "S", "C", "F", "H", "M", "R", "W", "X",
        "Y", "T", "N", "L", "I", "G", "P", "E", "B", "Z", "-", ".", "0", "1", "2", "5", "9", ",",
        "SMALL.DAT<CR>", "MR_SWEEP.DAT<CR>", "THEORYPSI<CR>", "THEORYPOLY<CR>", "THEORYT<CR>",
        "OUT.DAT<CR>", "CFG.TXT<CR>", "y<CR>", "n<CR>", "2<CR>", "-1<CR>", "0<CR>", "1e30<CR>",
        "<AHEAD>Q"};
    std::mt19937 rng(seed);
    std::string script;
    for (int i = 0; i < length; ++i) script += keys[rng() % keys.size()];
    return script;
}

TEST(RandomWalk, TheProgramAlwaysEndsByItself) {
    std::string sweep = kvtest::read_file(kvtest::source_dir() + "/examples/MR_SWEEP.DAT");
    ASSERT_FALSE(sweep.empty());
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        kvtest::Session s;
        s.name = "random-walk-" + std::to_string(seed);
        s.keys = walk(seed, 1500);
        s.files["MR_SWEEP.DAT"] = sweep;
        s.files["SMALL.DAT"] = "START\r\n1 2\r\n2 3\r\n3 5\r\n4 4\r\n";
        s.args = {"MR_SWEEP.DAT"};
        kvtest::SessionResult r = s.run();
        EXPECT_TRUE(r.exit_status == 0 || r.exit_status == 3) << "exit " << r.exit_status
                                                              << "\n" << r.err;
        EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
    }
}

}  // namespace
