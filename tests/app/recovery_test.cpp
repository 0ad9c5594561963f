// The save check through the real program: what the user was doing goes on after a full disk
// has been told and the set saved at a second name.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/session.h"
#include "support/small_disk.h"

namespace {

using kvtest::Session;
using kvtest::SessionResult;

// A data file of n points, some 20 bytes each: 2000 of them do not fit the small disk.
std::string points_file(int n, int period) {
    std::string f = "START\r\n";
    for (int i = 1; i <= n; ++i) f += std::to_string(i) + " " + std::to_string(i % period) + "\r\n";
    return f;
}

TEST(SaveCheck, DiskFullSavesAtTheSecondNameAndTheActionGoesOn) {
    struct Case {
        const char* name;
        const char* action;  // the keys after the massage that lead to the save check
        bool two_big_sets;   // not all held: leaving the massage menu redraws, and must save first
        const char* then;    // what the action asks or shows next
        const char* finish;  // the keys from there to the end of the run
    };
    const Case cases[] = {
        {"quit", "Q", false, "text 1 1   Exit-kurvanta  Reset  Cancel  ", "E"},
        {"read", "DR", false, "text 1 1 Name of data file(/N if no comments)? ", "<CR>QE"},
        {"restore", "OR", false, "text 1 1 Configuration filename? ", "<CR>QE"},
        {"redraw", "", true, "text 1 1 Rescaling", "QE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string("save-check-full-") + c.name;
        kvtest::SmallDisk full(std::string(KV_BINARY_DIR) + "/session-runs/" + name + "-disk");
        if (!full.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here to fill";
        Session s;
        s.name = name;
        s.timeout = 20;
        if (c.two_big_sets) {
            s.files = {{"A.DAT", points_file(9000, 50)}, {"IN.DAT", points_file(9000, 40)}};
            s.args = {"A.DAT"};
            s.keys = "DRIN.DAT<CR>RS";
        } else {
            s.files = {{"IN.DAT", points_file(2000, 50)}};
            s.args = {"IN.DAT"};
        }
        // X doubled, no comment; the check's question answered with its default.
        s.keys += std::string("MMMX<CR>2<CR><CR>B") + c.action + "<CR>../" + name +
                  "-disk/x.dat<CR><CR>saved.dat<CR>" + c.finish;
        SessionResult r = s.run();
        EXPECT_EQ(r.exit_status, 0) << r.err;
        const auto& t = r.transcript;
        auto told = std::find(t.begin(), t.end(), "text 1 1 Disk full (<CR> to cont.)");
        ASSERT_NE(told, t.end());
        auto asked = std::find(told, t.end(), "text 1 1 Name of output file? ");
        ASSERT_NE(asked, t.end());
        EXPECT_NE(std::find(asked, t.end(), c.then), t.end());
        const std::string saved = r.file("saved.dat");
        EXPECT_EQ(saved.substr(0, 32), "X* 2\r\nOutput to saved.dat\r\nSTART");
        EXPECT_NE(saved.find("\r\n 4000 "), std::string::npos);
        // Saved once: no second question, and the full disk holds no part of the set.
        EXPECT_EQ(std::count(t.begin(), t.end(), "text 1 1 Name of output file? "), 2);
        EXPECT_FALSE(std::filesystem::exists(full.path() + "/x.dat"));
        EXPECT_FALSE(std::filesystem::exists(full.path() + "/X.DAT"));
    }
}

}  // namespace
