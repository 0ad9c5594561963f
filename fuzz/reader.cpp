// Arbitrary bytes as a data file, read by the real reader (the command-line entry, so without
// questions) on a whole program: it must not fail, and what it admits must be real points that
// the writer writes and the reader reads back. The first byte picks the reading options.
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "app/startup.h"
#include "core/program.h"
#include "../tests/support/reader_reference.h"
#include "data/data_file.h"
#include "data/data_menu.h"
#include "data/store.h"
#include "data/writer.h"
#include "platform/files.h"
#include "../tests/support/headless_program.h"
#include "ui/numtext.h"

namespace {

// Keys for the questions the program asks; Enter when none are left, which answers every
// message and gives an empty name.
class FuzzKeys : public kv::Keyboard {
  public:
    std::deque<std::string> keys;
    std::string wait_key() override { return next(); }
    std::string wait_key_for(double) override { return next(); }
    std::string poll() override { return ""; }
    std::string poll_idle() override { return next(); }

  private:
    std::string next() {
        if (keys.empty()) return "\r";
        std::string k = keys.front();
        keys.pop_front();
        return k;
    }
};

struct World : kvtest::HeadlessProgram<FuzzKeys> {
    std::unique_ptr<kv::Store> check = std::make_unique<kv::Store>();
    std::string dir;  // the files go here; the working folder stays (libFuzzer reads from it)

    World() {
        // In memory where there is a tmpfs: the writer syncs every file it writes.
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
        dir = (base / "kvfuzz-XXXXXX").string();
        if (!mkdtemp(dir.data())) std::abort();
        kv::initialise_program(*p, false);
    }
    ~World() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void fail(const char* what) {
    std::fprintf(stderr, "reader fuzz: %s\n", what);
    std::abort();
}

void write_file(const std::string& name, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(name.c_str(), "wb");
    if (!f) fail("cannot write the input file");
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

// The number reading against strtof in the C locale: the same single to the bit, the same end,
// the same refusal beyond the single range.
void check_numbers(std::string_view text) {
    std::size_t used, want_used;
    float v = 0, want = 0;
    const bool fits = kv::file_value(text, v, used);
    const bool want_fits = kv::reference::file_value(text, want, want_used);
    if (used != want_used) fail("a number ends elsewhere than by the reading rule");
    if (fits != want_fits) fail("a number fits or not against strtof");
    if (fits && std::memcmp(&v, &want, sizeof v) != 0) fail("a number reads other than strtof");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World w;
    kv::Program& p = *w.p;
    kv::Store& st = p.store;
    if (size == 0) return 0;
    const uint8_t opt = data[0];
    ++data;
    --size;
    check_numbers(std::string_view(reinterpret_cast<const char*>(data), size < 200 ? size : 200));
    write_file(w.dir + "/F.DAT", data, size);

    // A fresh store at the start of a run, and the options the first byte picks.
    st.nsets = st.curset = 0;
    st.unplotted = st.massaged = false;
    st.allresident = true;
    st.unsavedset = 0;
    st.ncomments = 0;
    st.setstart[1] = 1;
    st.symbol[1] = "T";
    st.xcolumn[1] = std::int16_t(1 + (opt & 1));
    st.ycolumn[1] = std::int16_t(2 + ((opt >> 1) & 1));
    st.nthpoint[1] = std::int16_t((opt >> 2) & 3);
    st.sortflag[1] = opt & 16 ? "Y" : "";
    st.xscale[1] = opt & 32 ? -2.5f : 1;
    st.yshift[1] = opt & 64 ? 1e3f : 0;
    const std::string name = w.dir + (opt & 128 ? "/f.dat/n" : "/F.DAT");
    p.app.cmdline = st.curname = name;
    w.keys.keys.clear();
    kv::read_named_file(p);
    p.app.cmdline.clear();

    if (st.nsets == 0) {
        if (!st.setname[1].empty() || st.unplotted) fail("a refused read was not undone");
        st.xcolumn[1] = 1;
        st.ycolumn[1] = 2;
        return 0;
    }
    if (st.nsets != 1 || st.curset != 1 || !st.unplotted) fail("the new set was not counted");
    const int n = st.readcount[1];
    if (n < 1 || n > kv::maxpoints) fail("a set without points, or too many");
    if (st.ncomments < 0 || st.ncomments > kv::maxkeptcomments) fail("too many comments");
    for (int i = 1; i <= n; ++i)
        if (!std::isfinite(st.xwork[std::size_t(i)]) || !std::isfinite(st.ywork[std::size_t(i)]))
            fail("a point that is no number");

    // Committed and written, the set reads back point for point.
    kv::commit_set(p);
    st.unplotted = false;
    kv::set_extents(p);
    // A short name typed in the files' folder: every key typed redraws the answer field.
    const std::string out = w.dir + "/O";
    for (const char* k : {"O", "\r"}) w.keys.keys.push_back(k);
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(w.dir);
    st.autosave = true;  // as from a save check: the whole set, no write menu
    kv::write_set(p);
    st.autosave = false;
    std::filesystem::current_path(here);
    kv::TextReader back(out);
    kv::Store& b = *w.check;
    b.xcolumn[1] = 1;
    b.ycolumn[1] = 2;
    b.xscale[1] = b.yscale[1] = 1;
    b.nthpoint[1] = 1;
    kv::DataText f{back.text()};
    const std::string& now = st.curname;  // "/N" appended when the file had no START line
    bool want_comments = !(now.size() >= 2 && now[now.size() - 2] == '/' &&
                           (now.back() == 'N' || now.back() == 'n'));
    bool comments = kv::take_comments(b, f);
    if (comments != want_comments) fail("the written file has its comment block wrong");
    if (!kv::take_layout(b, 1, f) || b.ncolumns[1] != 2)
        fail("the written points have no two columns");
    kv::PointsRead r = kv::take_points(b, 1, f);
    if (r.count != st.setcount[1]) fail("the written file reads back to another count");
    if (comments && b.ncomments != st.ncomments) fail("the comments do not read back");
    for (int i = 1; i <= r.count; ++i) {
        float x = st.xstore[std::size_t(i)], y = st.ystore[std::size_t(i)];
        float bx = b.xwork[std::size_t(i)], by = b.ywork[std::size_t(i)];
        if (std::fabs(bx - x) > 1e-5 * std::fabs(x) + 3e-45 ||
            std::fabs(by - y) > 1e-5 * std::fabs(y) + 3e-45)
            fail("a point reads back other than written");
        // Values below the smallest normal single keep only the digits a single holds there.
        for (float v : {bx, by}) {
            if (v != 0 && !std::isnormal(v)) continue;
            float again, by_strtof;
            std::size_t used;
            const std::string text = kv::file_number(v);
            if (!kv::file_value(text, again, used) || again != v)
                fail("a point read back does not write and read unchanged");
            if (!kv::reference::file_value(text, by_strtof, used) || by_strtof != v)
                fail("a written number reads by strtof as another single");
        }
    }
    std::remove(out.c_str());
    return 0;
}
