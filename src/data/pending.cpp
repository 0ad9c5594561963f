// Entries of the data subsystem that are not built yet; each goes when its real one comes.
#include "data/data_menu.h"
#include "data/writer.h"

namespace kv {

void data_menu(Program&) {}
void read_named_file(Program& p) { p.store.curname = p.app.cmdline; }
void read_from_name_prompt(Program&) {}
void write_set(Program&) {}
void write_set_from_name_prompt(Program&) {}

}  // namespace kv
