// The cursor is not built yet.
#include "cursor/cursor.h"

namespace kv {

void cursor(Program&) {}

}  // namespace kv
