// The save check and the recovery on a whole program: what the user was doing goes on after a
// full disk has been told and the set saved at a second name.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/main_loop.h"
#include "app/shared.h"
#include "data/data_rig.h"
#include "support/small_disk.h"

namespace {

using datatest::Rig;

// A massaged set of some 40 KB, which does not fit the small disk.
void massaged_set(Rig& r) {
    kv::Store& st = r.st();
    st.nsets = st.curset = 1;
    st.curname = st.setname[1] = "IN.DAT";
    st.readcount[1] = st.setcount[1] = 2000;
    for (std::size_t i = 1; i <= 2000; ++i) st.xstore[i] = st.ystore[i] = float(i);
    st.setstart[2] = 2001;
    st.massaged = true;
    r.p().axes.firstplot = false;
    r.p().app.recovery_armed = true;
}

// The position of the first printed text from `from` on that is `text`; npos when none.
std::size_t printed_at(const std::vector<std::string>& texts, const std::string& text,
                       std::size_t from = 0) {
    auto at =
        std::find(texts.begin() + std::ptrdiff_t(std::min(from, texts.size())), texts.end(), text);
    return at == texts.end() ? std::string::npos : std::size_t(at - texts.begin());
}

TEST(SaveCheck, DiskFullSavesAtTheSecondNameAndTheActionGoesOn) {
    struct Case {
        const char* keys;  // the action, up to the save check's question
        bool allresident;  // false: a redraw must save the set first
        const char* then;  // what the action asks or shows next
    };
    const Case cases[] = {
        {"Q", true, "  Exit-kurvanta  Reset  Cancel  "},
        {"DR", true, "Name of data file(/N if no comments)? "},
        {"OR", true, "Configuration filename? "},
        {"AR", false, "Rescaling"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // The key after the action answers the save check's question (or the forced save's
        // message) with its default.
        Rig r(std::string(c.keys) + "<CR>full/x.dat<CR><CR>saved.dat<CR>");
        kvtest::SmallDisk full(r.dir + "/full");
        if (!full.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here to fill";
        massaged_set(r);
        r.st().allresident = c.allresident;
        try {
            kv::main_loop(r.p());
        } catch (const kv::ScriptEnded&) {
        }
        const std::vector<std::string> texts = r.texts();
        const std::size_t told = printed_at(texts, "Disk full (<CR> to cont.)");
        ASSERT_NE(told, std::string::npos);
        const std::size_t asked = printed_at(texts, "Name of output file? ", told);
        ASSERT_NE(asked, std::string::npos);
        EXPECT_NE(printed_at(texts, c.then, asked), std::string::npos);
        EXPECT_EQ(r.read("saved.dat").substr(0, 26), "Output to saved.dat\r\nSTART");
        EXPECT_FALSE(r.st().massaged);
        EXPECT_EQ(r.st().unsavedset, 0);
    }
}

}  // namespace
