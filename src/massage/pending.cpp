// The massage menu is not built yet.
#include "massage/massage_menu.h"

namespace kv {

void massage_menu(Program&) {}

}  // namespace kv
