// The saved configuration: the whole plot state, with the data, in a text file.
#pragma once

#include "app/program.h"

namespace kv {

// "Plot/config-save": asks for the file name and writes the configuration.
void save_config(Program& p);

// "Restore-plot/config": asks for the file name and reads the configuration into the program,
// which the caller has reset and initialised.
void restore_config(Program& p);

}  // namespace kv
