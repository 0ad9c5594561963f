// What following the sets' files keeps of each set: its file, and how its points were when read.
#pragma once

#include <cstdint>
#include <string>

#include "core/store_state.h"

namespace kv {

struct FollowState {
    SetTable<std::string> name;  // the set name these entries belong to ("" for none yet)
    SetTable<std::string> path;  // the file followed for the set, as the watch keys it
    // The points as they were read: a set whose points are no longer these has been massaged.
    SetTable<std::uint64_t> print{};
    // The comment count of the current set when its points were taken; -1 when it was not the
    // current one. Trace lines beyond it tell a massage that left the points alone.
    SetTable<std::int16_t> ncomments{};
    // The set was massaged by then (the flag was on, and not for a scale or shift on reading).
    SetTable<bool> massaged{};
    SetTable<bool> told{};  // the status row has said that the massaged set's file changed
};

}  // namespace kv
