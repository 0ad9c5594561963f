// The Options menu: lines or dots and the symbol of the current set, and the saved configuration.
#include "plot/options_menu.h"

#include <string>

#include "config/config.h"
#include "core/symbols.h"
#include "data/save_check.h"
#include "plot/pipeline.h"

namespace kv {

namespace {

void choose_symbol(Program& p) {
    Store& st = p.store;
    Console& ui = p.ui;
    const std::size_t c = std::size_t(st.curset);
    ui.clear_status_row();
    ui.print("Symbol suggestions:T=Triangle S=Square D=Diamond * X + O x ( . for points)");
    std::string s = ui.ask_string("Symbol=", st.symbol[c]);
    if (s == ".") s.clear();
    if (s == "d" || s == "t" || s == "s") {
        // Typed in lower case, the letter is the plotter's drawn shape.
        s = upper(s);
        st.shapesym[c] = true;
    } else if (!plotter_draws_shape(s)) {
        // No shape of the plotter has this symbol's name: it can only be a character.
        st.shapesym[c] = false;
    }
    // "T", "S" or "D" typed as capitals keep the plotter's kind of the set: a shape, or the
    // letter itself in symbol mode.
    st.symbol[c] = s;
    if (st.curset == 0) return;
    if (!st.unplotted) plot_pipeline(p);
}

void choose_line(Program& p, bool lines) {
    Store& st = p.store;
    PlotState& pl = p.plot;
    const std::size_t c = std::size_t(st.curset);
    pl.linestyle.assign(1, lines ? 'L' : 'P');
    pl.noline[c] = lines ? 0 : -1;
    if (st.curset == 0) {
        pl.noline[1] = pl.noline[0];  // for the first set to be read
        return;
    }
    if (st.unplotted) return;
    if (lines) {
        // Drawn again over the plot; should the axes change after all, every set is drawn.
        screen_plot(p);
        finish_pass(p);
    } else {
        plot_pipeline(p);
    }
}

// The whole program replaced by a saved configuration; the main menu goes on from it. Until a
// file that will be restored is named, the session stays as it is.
void restore_plot_config(Program& p) {
    save_check(p);
    // Sets that come back are as good as read: errors while they are redrawn (a data file to be
    // read again that is missing) go to the recovery, as they would have before.
    const bool armed = p.app.recovery_armed;
    std::string note;
    if (!restore_config(p, &note)) return;
    p.app.recovery_armed = armed || p.store.nsets > 0;
    // Nothing is drawn for a program left without sets, as after a reset.
    if (p.store.nsets > 0) plot_pipeline(p);
    if (!note.empty()) {
        p.ui.clear_status_row();
        p.ui.print(note);
    }
}

}  // namespace

void options_menu(Program& p) {
    Store& st = p.store;
    PlotState& pl = p.plot;
    const std::size_t c = std::size_t(st.curset);
    std::string choice = p.ui.menu_bar({
        pl.noline[c] == -1 ? "Line" : "No-line",
        "Symbol",
        st.unplotted ? "----------------" : "Plot/config-save",
        "Restore-plot/config",
    });
    if (choice == "Line")
        choose_line(p, true);
    else if (choice == "No-line")
        choose_line(p, false);
    else if (choice == "Symbol")
        choose_symbol(p);
    else if (choice == "Plot/config-save")
        save_config(p);
    else if (choice == "Restore-plot/config")
        restore_plot_config(p);
    else if (choice == "----------------") {
        if (pl.linestyle == "L")
            pl.noline[c] = 0;
        else if (pl.linestyle == "P")
            pl.noline[c] = -1;
    }
}

}  // namespace kv
