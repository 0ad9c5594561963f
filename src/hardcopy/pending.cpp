// The hard copy is not built yet.
#include "hardcopy/hardcopy_menu.h"

namespace kv {

void hardcopy_menu(Program&) {}

}  // namespace kv
