// Entries of the data subsystem that are not built yet; each goes when its real one comes.
#include "data/data_menu.h"
#include "data/store.h"
#include "data/writer.h"

namespace kv {

void data_menu(Program&) {}
void read_named_file(Program& p) { p.store.curname = p.app.cmdline; }
void read_from_name_prompt(Program&) {}
void reread_current_set(Program&) {}
void write_set(Program&) {}
void commit_set(Program&) {}
void set_extents(Program&) {}
void normalise_current(Program&) {}
bool admit_file(Program&) { return true; }
bool check_can_read(Program&) { return true; }
void check_replot(Program&) {}
void AppendTrace(Program&) {}
void write_set_from_name_prompt(Program&) {}

}  // namespace kv
