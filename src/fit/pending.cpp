// Entries of the fits subsystem that are not built yet; each goes when its real one comes.
#include "fit/theory.h"

namespace kv {

bool theory_curve(Program& p) {
    p.ui.show_message("Theory curves are not available in this version");
    return false;
}

}  // namespace kv
