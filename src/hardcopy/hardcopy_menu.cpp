// The main-menu item "Hard-copy": the destination, the HPGL file name and the plot menu.
#include "hardcopy/hardcopy_menu.h"

#include <cfloat>
#include <cmath>

#include "hardcopy/hardcopy.h"
#include "platform/files.h"
#include "ui/numtext.h"
#include "ui/output_name.h"

namespace kv {

namespace {

// A plain number question: no default, an empty answer gives 0.
float plain_number(Console& ui, std::string_view prompt) {
    for (;;) {
        ui.clear_prompt_row();
        double v = ui.input_number(prompt);
        if (std::fabs(v) <= FLT_MAX) return float(v);
        ui.show_message("Number too large");
    }
}

void set_size(HardcopyState& hc, float x1, float y1, float x2, float y2) {
    hc.p1x = x1;
    hc.p1y = y1;
    hc.p2x = x2;
    hc.p2y = y2;
}

// False when no name was given: the hard copy ends there, with nothing written.
bool ask_hpgl_name(Program& p) {
    Console& ui = p.ui;
    for (;;) {
        ui.clear_prompt_row();
        std::string name = ui.input_file_name("Name of output file for HPGL commands");
        if (name.empty()) return false;
        const OutputName check = check_output_name(ui, name);
        if (check == OutputName::refused) continue;
        if (check == OutputName::taken) {
            ui.beep();
            ui.clear_prompt_row();
            ui.print("Verify: overwrite " + name + " <N>");
            if (upper(ui.input("")).substr(0, 1) != "Y") continue;
        }
        p.hardcopy.hpglname = name;
        return true;
    }
}

void speed_menu(Program& p) {
    HardcopyState& hc = p.hardcopy;
    std::string c = p.ui.menu_bar({"Paper", "Transparency", "Numeric"});
    if (c == "Paper")
        hc.penspeed = 39;
    else if (c == "Transparency")
        hc.penspeed = 10;
    else if (c == "Numeric")
        hc.penspeed = plain_number(p.ui, "Pen speed (cm/sec, 0.38 to 38.1)");
}

void quadrant(Program& p) {
    HardcopyState& hc = p.hardcopy;
    p.ui.clear_prompt_row();
    std::string q = upper(p.ui.input("Which quadrant (UL=upper left, etc.)"));
    if (q.empty()) return;
    // The first character chooses the rows, the last the columns ("U" alone: rows only).
    if (q.front() == 'L') {
        hc.p1y = 500;
        hc.p2y = 3250;
    } else if (q.front() == 'U') {
        hc.p1y = 4250;
        hc.p2y = 7000;
    }
    if (q.back() == 'L') {
        hc.p1x = 1000;
        hc.p2x = 4500;
    } else if (q.back() == 'R') {
        hc.p1x = 5500;
        hc.p2x = 9000;
    }
}

void plot_size_menu(Program& p) {
    HardcopyState& hc = p.hardcopy;
    std::vector<std::string> items = {"Standard", "Expand/shrink", "Top-(half)", "Bottom",
                                      "Left",     "Right",         "Quad"};
    // The plotter's own controls are out of reach when the plot goes to a file.
    if (!hc.tofile) items.push_back("Manual-set");
    std::string c = p.ui.menu_bar(items);
    if (c == "Standard") {
        set_size(hc, 1000, 1000, 9000, 6500);
    } else if (c == "Expand/shrink") {
        float pct = plain_number(p.ui, "Expand or shrink to what percentage of standard size");
        hc.expandpct = pct;
        set_size(hc, 5000 - 40 * pct, 3750 - 27.5f * pct, 5000 + 40 * pct, 3750 + 27.5f * pct);
    } else if (c == "Top-(half)") {
        set_size(hc, 1000, 4250, 9000, 7000);
    } else if (c == "Bottom") {
        set_size(hc, 1000, 500, 9000, 3250);
    } else if (c == "Left") {
        set_size(hc, 1500, 1000, 4500, 6500);
    } else if (c == "Right") {
        set_size(hc, 6500, 1000, 9500, 6500);
    } else if (c == "Quad") {
        quadrant(p);
    } else if (c == "Manual-set") {
        manual_set(p);
    }
}

void plotter_setup(Program& p) {
    std::string c = p.ui.menu_bar({"Speed", "Plot-size", "Com-port-#"});
    if (c == "Speed") {
        speed_menu(p);
    } else if (c == "Plot-size") {
        plot_size_menu(p);
    } else if (c == "Com-port-#") {
        // The default is always port 1, not the port in force.
        p.hardcopy.comport =
            std::int16_t(p.ui.ask_integer("What serial port number is your plotter on", 1));
    }
}

void symbols(Program& p) {
    Store& st = p.store;
    HardcopyState& hc = p.hardcopy;
    Console& ui = p.ui;
    ui.clear_status_row();
    ui.print("Symbol suggestions:T=triangle S=square D=diamond * O + X x ( . for none)");
    for (std::size_t i = 1; i <= std::size_t(st.nsets); ++i) {
        std::string& sym = st.symbol[i];
        sym = ui.ask_string("File:" + st.setname[i] + "  Symbol=", sym);
        if (sym == ".") sym.clear();
        if (!sym.empty()) hc.symfill[i] = ui.ask_string("Filled or Open", hc.symfill[i]);
        hc.symfill[i] = upper(hc.symfill[i].substr(0, 1));
        const std::string u = upper(sym);
        // Only the three shapes are case-blind: "x" and "X" stay different symbols.
        st.shapesym[i] = u == "T" || u == "D" || u == "S";
        if (st.shapesym[i]) sym = u;
    }
    hc.symsize = ui.ask_number("Relative symbol size", hc.symsize);
}

void data_labels(Program& p) {
    HardcopyState& hc = p.hardcopy;
    Console& ui = p.ui;
    ui.clear_status_row();
    ui.print("<CR> for none, UL for Upper Left, UR, LL or LR");
    hc.labelloc = ui.ask_string("Location for data labels", hc.labelloc);
    // An empty answer keeps the location in force; "." takes it away, as with the symbols.
    if (hc.labelloc == ".") hc.labelloc.clear();
    ui.clear_status_row();
}

void y_label_angle(Program& p) {
    HardcopyState& hc = p.hardcopy;
    // Only H and V place the label and the power of ten; anything else is asked again.
    for (;;) {
        std::string a =
            p.ui.ask_string("Y-axis label angle: Horizontal or Vertical", hc.ylabelangle);
        std::string first = upper(a.substr(0, 1));
        if (first == "H" || first == "V") {
            hc.ylabelangle = first;
            return;
        }
        p.ui.beep();
    }
}

// "Go". False when the HPGL file refused the name or the disk filled: an older file of that
// name is as it was, and the plot menu comes back once another name is given.
bool plot_to_file(Program& p) {
    try {
        hpgl_plot(p);
        return true;
    } catch (const HpglFileRefused& e) {
        p.plot.plotall = false;
        p.ui.show_message(e.code() == errcode::disk_full ? "Disk full"
                                                         : "Cannot write " + p.hardcopy.hpglname);
        return !ask_hpgl_name(p);
    }
}

void plot_menu(Program& p) {
    HardcopyState& hc = p.hardcopy;
    for (;;) {
        std::string c = p.ui.menu_bar(
            {"Go", "Char-size", "Plotter-setup", "Symbol", "Data-labels", "Y-label-angle"});
        if (c == "ESC") return;  // nothing is written: the channel opens only at "Go"
        if (c == "Go") {
            if (plot_to_file(p)) return;
            continue;
        }
        if (c == "Char-size")
            hc.charsize = plain_number(p.ui, "Relative character size (normally 0.3 to 2)");
        else if (c == "Plotter-setup")
            plotter_setup(p);
        else if (c == "Symbol")
            symbols(p);
        else if (c == "Data-labels")
            data_labels(p);
        else if (c == "Y-label-angle")
            y_label_angle(p);
    }
}

}  // namespace

void hardcopy_menu(Program& p) {
    HardcopyState& hc = p.hardcopy;
    std::string c = p.ui.menu_bar({"Plotter", "Screen-dump", "HPGL-file"});
    if (c == "Screen-dump") {
        screen_dump(p);
        return;
    }
    if (c == "HPGL-file") {
        if (!ask_hpgl_name(p)) return;
        hc.tofile = true;
    } else if (c == "Plotter") {
        hc.tofile = false;
    } else {
        return;
    }
    hc.keyoffset_x = 2.7f;
    hc.keyoffset_y = 0.3f;
    // A plot size restored from a configuration stays; none yet means the standard size.
    if (hc.p1x == 0 && hc.p1y == 0 && hc.p2x == 0 && hc.p2y == 0)
        set_size(hc, 1000, 1000, 9000, 6500);
    plot_menu(p);
}

}  // namespace kv
