// The main menu loop, the Quit menu and "Reset".
#include "app/main_loop.h"

#include "app/follow.h"
#include "app/startup.h"
#include "cursor/cursor.h"
#include "data/data_menu.h"
#include "data/save_check.h"
#include "fit/fits.h"
#include "hardcopy/hardcopy_menu.h"
#include "massage/massage_menu.h"
#include "plot/axes_menu.h"
#include "plot/options_menu.h"
#include "plot/pipeline.h"

namespace kv {

namespace {

std::string hyphens(std::string_view item) {
    return std::string(item.size(), '-');
}

// The quit steps; true when the program ends.
bool quit_menu(Program& p) {
    save_check(p);
    std::string choice = p.ui.menu_bar({"Exit-kurvanta", "Reset", "Cancel"});
    if (choice == "Exit-kurvanta") return true;
    if (choice == "Reset") {
        p.clear_all();
        p.ui.screen().cls();
        initialise_program(p, false);
    }
    return false;
}

// True when the program ends.
bool dispatch(Program& p, const std::string& choice) {
    if (choice == "Data")
        data_menu(p);
    else if (choice == "Axes")
        axes_menu(p);
    else if (choice == "Options")
        options_menu(p);
    else if (choice == "Screen-Plot")
        screen_plot(p);
    else if (choice == "Cursor")
        cursor(p);
    else if (choice == "Fits")
        fits(p);
    else if (choice == "Hard-copy")
        hardcopy_menu(p);
    else if (choice == "Massage")
        massage_menu(p);
    else if (choice == "Quit")
        return quit_menu(p);
    // A hyphen item and "ESC" do nothing.
    return false;
}

}  // namespace

std::vector<std::string> main_menu_items(const Program& p) {
    const Store& st = p.store;
    bool none = st.nsets == 0;
    bool unplotted = st.unplotted;
    auto item = [](std::string_view text, bool hidden) {
        return hidden ? hyphens(text) : std::string(text);
    };
    return {item("Data", unplotted),
            "Axes",
            "Options",
            item("Screen-Plot", none),
            item("Cursor", unplotted || none),
            item("Fits", unplotted || none),
            item("Hard-copy", none),
            item("Massage", none),
            "Quit"};
}

int main_loop(Program& p) {
    for (bool end = false; !end;) {
        try {
            guarded(p, [&] {
                p.app.mainchoice = main_menu_wait(p);
                end = dispatch(p, p.app.mainchoice);
                // After "Screen-Plot" a pass over all sets is carried on set by set.
                if (p.app.mainchoice == "Screen-Plot") finish_pass(p);
            });
        } catch (const QuitRequested&) {
            // The window was closed: the save check still runs, then the program ends.
            save_check(p);
            end = true;
        }
    }
    return 0;
}

}  // namespace kv
