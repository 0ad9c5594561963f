// The Options menu: lines or dots, the symbol, and the saved configuration.
#pragma once

#include "core/program.h"

namespace kv {

void options_menu(Program& p);

}  // namespace kv
