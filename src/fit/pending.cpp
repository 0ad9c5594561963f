// The fits are not built yet.
#include "fit/fits.h"

namespace kv {

void fits(Program&) {}

}  // namespace kv
