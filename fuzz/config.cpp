// Arbitrary bytes as a configuration file, restored into a freshly reset program: the check made
// before anything is reset says what the restore says; a refused file leaves the program without
// sets; an accepted one saves to a text that restores and saves the same again, and the program
// can redraw what it holds.
#include "config/config.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "app/startup.h"
#include "core/program.h"
#include "core/shared.h"
#include "platform/error.h"
#include "../tests/support/headless_program.h"
#include "plot/pipeline.h"

namespace {

// Enter for every question: messages are answered, names left empty.
struct World : kvtest::HeadlessProgram<> {
    // As "Restore-plot/config" leaves it before reading the file.
    void reset() {
        p->clear_all();
        kv::initialise_program(*p, true);
    }
};

void fail(const char* what) {
    std::fprintf(stderr, "config fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World w;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    w.reset();
    const std::string refused = kv::config_refusal(text);
    if (kv::restore_config_text(*w.p, text) != refused) fail("the check and the restore disagree");
    if (!refused.empty()) {
        if (w.p->store.nsets != 0) fail("a refused file left sets behind");
        return 0;
    }
    const std::string saved = kv::config_text(*w.p);
    w.reset();
    if (!kv::restore_config_text(*w.p, saved).empty()) fail("a saved file is refused");
    if (kv::config_text(*w.p) != saved) fail("a saved file does not save the same again");
    // A massaged set that a redraw, one set at a time in memory, must have saved first: the
    // program asks for a name until it is saved, and Enter gives none, so it would ask forever.
    const kv::Store& st = w.p->store;
    if (!st.allresident && st.massaged && st.unsavedset != -1 &&
        !st.missing[std::size_t(st.curset)])
        return 0;
    try {
        kv::plot_pipeline(*w.p);
    } catch (const kv::Error&) {
        // A set to be read again from a file that is not there: the recovery's business.
    } catch (const kv::ProgramEnd&) {
        // The residency rule may end the program after offering the save check.
    }
    return 0;
}
