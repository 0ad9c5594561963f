// The Data menu and the entries of the reader.
#pragma once

#include "core/program.h"

namespace kv {

// The main-menu item "Data": read a data file, or write the current set.
void data_menu(Program& p);

// The reader entered after its name prompt: curname holds the name (the command-line file).
void read_named_file(Program& p);

// The reader at its name prompt, where error recovery goes on after a missing file.
void read_from_name_prompt(Program& p);

// The file of set curset not found while a pass over all sets reads it again: "Please insert
// disk with " its name, then the reader's name question. A typed name becomes the set's file, to
// be read again; false for the empty answer, which leaves the set out of this pass.
bool ask_for_missing_file(Program& p);

// The reader for a pass over all sets: reads set curset (curname = its name) again from its file,
// or computes it again for a theory set, with the options recorded for it and no questions.
void reread_current_set(Program& p);

}  // namespace kv
