// The saved configuration is not built yet.
#include "config/config.h"

namespace kv {

void save_config(Program&) {}
void restore_config(Program&) {}

}  // namespace kv
