// The hooks of the lower layers, pointed at the higher ones that answer them.
#include "core/hooks.h"

#include "app/startup.h"
#include "cursor/cursor.h"
#include "fit/theory.h"
#include "hardcopy/label_characters.h"
#include "hardcopy/labels.h"

namespace kv {

void install_hooks(Program& p) {
    p.hooks.theory_curve = theory_curve;
    p.hooks.data_label = data_label;
    p.hooks.plotter_character = plotter_character;
    p.hooks.run_cursor = cursor;
    p.hooks.initialise_program = initialise_program;
}

}  // namespace kv
