// The label writer and the HPGL line helper.
#include "plot/label_writer.h"

#include <string>

#include "plot/hpgl_channel.h"
#include "ui/console.h"
#include "ui/numtext.h"

namespace kv {

// Callers need no check of their own: without toplotter or an attached channel the command is
// dropped.
void plotter_line(Program& p, std::string_view command) {
    if (p.plot.toplotter && p.plot.hpgl) p.plot.hpgl->line(command);
}

// With toplotter off the flag keeps its last value, since no SM was sent; draw_set reads it to
// decide whether a set drawn as shapes must first end symbol mode.
void symbol_mode(Program& p, std::string_view symbol) {
    if (!p.plot.toplotter) return;
    plotter_line(p, "SM" + std::string(symbol) + ";");
    p.plot.symbol_mode = !symbol.empty();
}

void write_label(Program& p, std::string_view label) {
    const HardcopyState& hc = p.hardcopy;
    // A control character would end LB early or reach the plotter as a command.
    const std::string text = printable(label);
    // Sent only when markup closes or the text ends inside it, so a label without brackets prints
    // at the size already in force.
    const std::string full = "SR" + num_text(hc.chw) + "," + num_text(hc.chh) + ";";
    const std::string small = "SR" + num_text(hc.chw / 1.5f) + "," + num_text(hc.chh / 1.5f) + ";";
    bool sup = false, sub = false;
    for (char c : text) {
        if (c == '[') {
            // CP counts in character cells of the current size, so the shift is made at full size
            // both ways: before shrinking on opening, after restoring on closing. That way .3 up
            // and .3 down cancel.
            if (sup) {
                plotter_line(p, full + "CP0,-.3;");
                sup = false;
            } else {
                plotter_line(p, "CP0,-.1;" + small);
                sub = true;
            }
        } else if (c == ']') {
            if (sub) {
                plotter_line(p, full + "CP0,.1;");
                sub = false;
            } else {
                plotter_line(p, "CP0,.3;" + small);
                sup = true;
            }
        } else {
            // Plain char may be signed, which would make codes from 128 up negative and fail the
            // test.
            const auto u = static_cast<unsigned char>(c);
            plotter_line(p, u >= 128 && p.hooks.plotter_character
                                ? p.hooks.plotter_character(u)
                                : std::string("LB") + c + '\x03');
        }
    }
    if (sup || sub) plotter_line(p, full);
}

// Follows the same bracket rules as write_label: "x]2[" gives 1 + 1/1.5, about 1.67.
float labellen(std::string_view text) {
    bool sup = false, sub = false;
    float len = 0;
    for (char c : text) {
        if (c == '[') {
            if (sup)
                sup = false;
            else
                sub = true;
        } else if (c == ']') {
            if (sub)
                sub = false;
            else
                sup = true;
        } else {
            len += (sup || sub) ? 1 / 1.5f : 1;
        }
    }
    return len;
}

}  // namespace kv
