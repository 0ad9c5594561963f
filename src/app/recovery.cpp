// The save check and the recovery from errors.
#include "app/shared.h"
#include "data/data_menu.h"
#include "data/writer.h"
#include "ui/numtext.h"

namespace kv {

void autosave_set(Program& p) {
    for (;;) {
        try {
            write_set(p);
            return;
        } catch (const Error& e) {
            // Nothing was written and the old file is as it was; the recovery would go on at
            // the writer's prompt too, but would then drop what the save came before.
            if (e.code() != errcode::disk_full) throw;
            p.ui.show_message("Disk full");
        }
    }
}

void save_check(Program& p) {
    Store& st = p.store;
    if (!st.massaged) return;
    st.autosave = true;
    Console& ui = p.ui;
    ui.clear_prompt_row();
    ui.beep();
    ui.print("Save massaged version of " + st.setname[std::size_t(st.curset)] +
             " before proceeding <Y>");
    std::string answer = upper(ui.input("")).substr(0, 1);
    if (answer != "N") {
        autosave_set(p);
        // An empty name at the writer's prompt writes nothing: then the set counts as declined,
        // so that it cannot be given up unannounced later.
        if (st.massaged) {
            if (st.unsavedset != -1) st.unsavedset = st.nsets;
        } else if (st.unsavedset == st.nsets) {
            st.unsavedset = 0;
        }
    } else if (st.unsavedset != -1) {
        st.unsavedset = st.nsets;
    }
    st.autosave = false;
}

bool ask_for_missing_file(Program& p) {
    Console& ui = p.ui;
    Store& st = p.store;
    ui.clear_status_row();
    ui.print("Please insert disk with " + st.curname);
    ui.newline();
    std::string name = ui.ask_text("Name of data file(/N if no comments)");
    if (name.empty()) return false;
    st.curname = name;
    st.setname[std::size_t(st.curset)] = name;
    return true;
}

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
