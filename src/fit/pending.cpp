// Entries of the fits subsystem that are not built yet; each goes when its real one comes.
#include "fit/fits.h"
#include "fit/theory.h"

namespace kv {

void fits(Program&) {}
bool theory_curve(Program& p) {
    p.ui.show_message("Theory curves are not available in this version");
    return false;
}

}  // namespace kv
