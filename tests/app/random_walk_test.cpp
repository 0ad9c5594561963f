// Random walks through the whole program: long key scripts of menu letters, answers, names and
// editing keys, on the example sweep and a small file. Whatever the keys, the program must end
// by itself (Exit or the script running out) with no crash, hang or sanitizer report.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/session.h"

namespace {

// Builds one key script by drawing `length` entries from the list, with repeats. An entry can be
// several keys: "2<CR>" counts once towards the length but types two, so a script of 1500 entries
// holds more than 1500 keys. The same seed, length and lists give the same script.
std::string walk(unsigned seed, int length, const std::vector<std::string>& extra = {}) {
    // An entry listed more than once is drawn more often: <CR> has three of the 57 places here,
    // about one draw in 19. Adding, removing or moving an entry changes the scripts of existing
    // seeds, so a failure noted by its seed can be repeated only with the same list.
    static const std::vector<std::string> common = {"<CR>",
                                                    "<CR>",
                                                    "<CR>",
                                                    "<ESC>",
                                                    "<LEFT>",
                                                    "<RIGHT>",
                                                    "<UP>",
                                                    "<DOWN>",
                                                    "<PGUP>",
                                                    "<PGDN>",
                                                    "<HOME>",
                                                    "<END>",
                                                    "<BS>",
                                                    "<DEL>",
                                                    "D",
                                                    "A",
                                                    "O",
                                                    "S",
                                                    "C",
                                                    "F",
                                                    "H",
                                                    "M",
                                                    "R",
                                                    "W",
                                                    "X",
                                                    "Y",
                                                    "T",
                                                    "N",
                                                    "L",
                                                    "I",
                                                    "G",
                                                    "P",
                                                    "E",
                                                    "B",
                                                    "Z",
                                                    "-",
                                                    ".",
                                                    "0",
                                                    "1",
                                                    "2",
                                                    "5",
                                                    "9",
                                                    ",",
                                                    "SMALL.DAT<CR>",
                                                    "MR_SWEEP.DAT<CR>",
                                                    "THEORYPSI<CR>",
                                                    "THEORYPOLY<CR>",
                                                    "THEORYT<CR>",
                                                    "OUT.DAT<CR>",
                                                    "CFG.TXT<CR>",
                                                    "y<CR>",
                                                    "n<CR>",
                                                    "2<CR>",
                                                    "-1<CR>",
                                                    "0<CR>",
                                                    "1e30<CR>",
                                                    "<AHEAD>Q"};
    // A copy, because `common` is static and shared by later calls; appending to it directly would
    // carry one test's extra keys into the next walk.
    std::vector<std::string> keys = common;
    keys.insert(keys.end(), extra.begin(), extra.end());
    // The standard fixes the numbers this generator yields for a seed. Taking the remainder below,
    // instead of a library distribution, keeps the scripts the same with every standard library.
    std::mt19937 rng(seed);
    std::string script;
    for (int i = 0; i < length; ++i) script += keys[rng() % keys.size()];
    return script;
}

TEST(RandomWalk, TheProgramAlwaysEndsByItself) {
    std::string sweep = kvtest::read_file(kvtest::source_dir() + "/examples/MR_SWEEP.DAT");
    // Stops here when the example is missing or empty, as the walks would otherwise run without
    // the data they are meant to cover.
    ASSERT_FALSE(sweep.empty());
    for (unsigned seed = 1; seed <= 12; ++seed) {
        // Adds the seed to a failure message, which is enough to rebuild the script.
        SCOPED_TRACE("seed " + std::to_string(seed));
        kvtest::Session s;
        s.name = "random-walk-" + std::to_string(seed);
        s.keys = walk(seed, 1500);
        s.files["MR_SWEEP.DAT"] = sweep;
        s.files["SMALL.DAT"] = "START\r\n1 2\r\n2 3\r\n3 5\r\n4 4\r\n";
        s.args = {"MR_SWEEP.DAT"};
        kvtest::SessionResult r = s.run();
        // 0 is an exit by the menu and 3 the keys running out, both fair ends for a random script.
        // A fatal error ends with 1 and an unknown key token with 2, so either fails the walk.
        EXPECT_TRUE(r.exit_status == 0 || r.exit_status == 3) << "exit " << r.exit_status
                                                              << "\n" << r.err;
        // The undefined behaviour sanitizer by default reports and lets the program run on, so the
        // exit status alone could still be 0; its text has to be looked for.
        EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
    }
}

// The same over data that span the whole single range, from the largest singles to the
// smallest, with answers that reach the top of the range: axes beyond single precision, zooms
// and massages there must end like any other walk.
TEST(RandomWalk, OverDataSpanningTheWholeSingleRange) {
    // With these seven the list has 64 entries, and <AHEAD>Q stands in it twice.
    const std::vector<std::string> extra = {"HUGE.DAT<CR>", "5e37<CR>",  "3e38<CR>", "-3.4e38<CR>",
                                            "1e-45<CR>",    "32768<CR>", "<AHEAD>Q"};
    for (unsigned seed = 101; seed <= 116; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        kvtest::Session s;
        s.name = "random-walk-huge-" + std::to_string(seed);
        s.keys = walk(seed, 1500, extra);
        // X and Y both run from the lowest to the highest single, so either span, about 6.8E38,
        // overflows to infinity if worked out in single precision. 1.4E-45 is the smallest single
        // above zero.
        s.files["HUGE.DAT"] =
            "full range\r\nSTART\r\n-3.4028234E38 3.4028234E38\r\n-1E38 -1.4E-45\r\n"
            "-1 1.2E-38\r\n0 0\r\n1.4E-45 1\r\n1E30 -3E38\r\n3.4028234E38 -3.4028234E38\r\n";
        // These X values lie below 1.2E-38, where singles lose digits. MR_SWEEP.DAT is not
        // supplied to this session though its name can still be drawn, so the walk can also ask
        // for a file that is not there.
        s.files["SMALL.DAT"] = "START\r\n1E-40 2\r\n2E-40 3\r\n3E-40 5\r\n";
        s.args = {"HUGE.DAT"};
        kvtest::SessionResult r = s.run();
        EXPECT_TRUE(r.exit_status == 0 || r.exit_status == 3) << "exit " << r.exit_status << "\n"
                                                              << r.err;
        EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
    }
}

}  // namespace
