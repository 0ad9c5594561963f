// The save check: a massaged current set is offered for writing before it may be given up.
#include "data/save_check.h"

#include "data/writer.h"
#include "platform/error.h"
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

}  // namespace kv
