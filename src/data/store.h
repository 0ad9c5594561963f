// The store's operations: committing a read set, its extents, the frame fractions of the current
// set, the capacity and residency rules, and the trace.
#pragma once

#include <string_view>

#include "core/program.h"

namespace kv {

// Copies the work arrays into the store at setstart(curset), as log10 values on logarithmic
// axes (dropping the points that have none, with a message).
void commit_set(Program& p);

// The extremes of the current set in the store into setxmin ... setymax.
void set_extents(Program& p);

// The current set into xwork, ywork as frame fractions of the drawn axes.
void normalise_current(Program& p);

// The capacity rule after a file was read; false when the file was refused and the read undone.
bool admit_file(Program& p);

// The reading rules before a file name is asked; false when reading is refused.
bool check_can_read(Program& p);

// The residency rule before every full redraw (only while not every set is resident).
void check_replot(Program& p);

// Undoes a read that was refused: the set count, the current name, comments and massaged state
// come back, and the refused set's reading options return to their start values.
void undo_read(Program& p);

// False, after saying so, when the current set's points are not in memory: nothing may then be
// done with them (written, massaged, read off by the cursor, fitted).
bool current_in_memory(Program& p);

// A name a set may keep: what is opened (the name without a trailing "/N") is no longer than a
// typed line can be.
bool setname_fits(std::string_view name);

// The reading options and layout of a file the writer wrote whole (every point, two columns of
// blank-separated numbers, X in the first, no sort), for the set that now reads from it.
void take_written_layout(Store& st, int set);

// Appends store.tracetext as the next comment line of the current set.
void AppendTrace(Program& p);

}  // namespace kv
