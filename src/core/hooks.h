// The calls a lower layer makes into a higher one. A file may include only from its own layer and
// those below, so where a call must go up it goes through one of these, filled in by app/ at
// start-up (install_hooks).
#pragma once

#include <string>

namespace kv {

struct Program;

struct Hooks {
    // The reader hands a name beginning with "THEORY" to the theory curves (fit/, above data/);
    // false when the name is no model.
    bool (*theory_curve)(Program& p) = nullptr;
    // The data label of the set just drawn on a hard copy (hardcopy/, above plot/).
    void (*data_label)(Program& p) = nullptr;
    // The HPGL line that draws a label's character above 127 (hardcopy/, above plot/).
    std::string (*plotter_character)(unsigned char c) = nullptr;
    // The cursor, which the Axes menu's zoom runs for its corners (cursor/, above plot/).
    void (*run_cursor)(Program& p) = nullptr;
    // The program initialisation of the start-up (app/), which a configuration about to be
    // restored starts from (config/).
    void (*initialise_program)(Program& p, bool restore_mode) = nullptr;
};

}  // namespace kv
