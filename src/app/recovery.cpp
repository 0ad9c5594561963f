// The recovery from errors.
#include "app/main_loop.h"
#include "core/shared.h"
#include "data/data_menu.h"
#include "data/writer.h"
#include "ui/numtext.h"

namespace kv {

// guarded calls this again with the new error when a step here throws an Error, so each branch
// must either return, which drops the failed step, or throw ProgramEnd, which guarded lets through
// to run.
void error_recovery(Program& p, const Error& e) {
    Console& ui = p.ui;
    int code = e.code();
    if (code == errcode::not_found) {
        if (p.plot.plotall) {
            ui.clear_status_row();
            ui.print("Please insert disk with " + p.store.curname);
            ui.newline();
        }
        read_from_name_prompt(p);
        return;
    }
    if (code == errcode::disk_full) {
        ui.show_message("Disk full");
        write_set_from_name_prompt(p);
        return;
    }
    // Reached only for codes other than not_found and disk_full, which go to their name prompts
    // even during a hard copy.
    if (p.app.mainchoice == "Hard-copy" &&
        (code == errcode::bad_name || code == errcode::bad_mode || code == errcode::device_io ||
         code == errcode::unavailable || code == errcode::overflow)) {
        ui.show_message("There appears to be a problem with your plotter");
        p.plot.toplotter = false;
        p.plot.plotall = false;
        p.plot.hpgl = nullptr;
        return;
    }
    ui.show_message("Fatal error " + std_text(code));
    throw ProgramEnd{1};
}

}  // namespace kv
