// The main menu loop.
#pragma once

#include "core/program.h"
#include "platform/error.h"

namespace kv {

// Runs until "Exit-kurvanta", then returns the exit status; a fatal error ends it with
// ProgramEnd.
int main_loop(Program& p);

// Handles an error raised while recovery is armed, and goes on where its code says: the data
// file name prompt, the writer's name prompt, back to the main loop, or "Fatal error".
void error_recovery(Program& p, const Error& e);

// Runs a step; errors raised while recovery is armed go to error_recovery (again and again,
// while the recovery itself fails), the others on up.
template <class F>
void guarded(Program& p, F&& step);

// The main menu's items for the current state; unavailable ones are hyphens.
std::vector<std::string> main_menu_items(const Program& p);

}  // namespace kv

#include "core/shared.h"

namespace kv {

template <class F>
void guarded(Program& p, F&& step) {
    try {
        step();
    } catch (const Error& first) {
        if (!p.app.recovery_armed) throw;
        Error e = first;
        for (;;) {
            try {
                error_recovery(p, e);
                return;
            } catch (const Error& again) {
                e = again;
            }
        }
    }
}

}  // namespace kv
