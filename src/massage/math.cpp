// "Math": multiply, add, raise to a power and invert the chosen column, and the RMS statistic.
#include <cmath>
#include <string>

#include "massage/operations.h"
#include "ui/numtext.h"

namespace kv {

// Arithmetic on the chosen column over the operation range, and a statistic that only reads. The
// four changing operations go through change_column, which computes and checks every result before
// writing one, so a refusal leaves the column whole; the trace is written only after success. They
// need xory set beforehand. Multiplying and adding also keep a running scale or shift for the
// current set, which must stay in step with the data.
void multiply(Program& p) {
    Store& st = p.store;
    const std::string& c = p.massage.xory;
    const float f = print_and_read_number(p, "Multiply " + c + "'s by what");
    float& scale =
        column_is_x(p) ? st.xscale[std::size_t(st.curset)] : st.yscale[std::size_t(st.curset)];
    // Checked in double before the data is touched: a scale of 1e30 times 1e10 is 1e40, beyond the
    // single range.
    if (!fits_single(double(scale) * f)) {
        p.ui.show_message("Multiplying not possible-- results too large");
        return;
    }
    if (!change_column(p, "Multiplying", [f](double v, int) { return v * f; })) return;
    // Updated only once the column has changed. Multiplying by 2 and then by 3 takes a scale of 1
    // to 6.
    scale *= f;
    trace(p, c + "*" + num_text(f));
}

void add(Program& p) {
    Store& st = p.store;
    const std::string& c = p.massage.xory;
    const float a = print_and_read_number(p, "Add what to " + c + "'s");
    float& shift =
        column_is_x(p) ? st.xshift[std::size_t(st.curset)] : st.yshift[std::size_t(st.curset)];
    if (!fits_single(double(shift) + a)) {
        p.ui.show_message("Adding not possible-- results too large");
        return;
    }
    if (!change_column(p, "Adding", [a](double v, int) { return v + a; })) return;
    shift += a;
    trace(p, c + "+" + num_text(a));
}

void exponentiate(Program& p) {
    const std::string& c = p.massage.xory;
    const float power = print_and_read_number(p, "Raise the " + c + "'s to what power");
    // Powers without a real result are refused before anything changes, so that no NaN or
    // infinity enters the data.
    const bool integral = std::floor(power) == power;
    const Span s = operation_span(p);
    for (int pos = s.first; pos <= s.last; ++pos) {
        float v = column_value(p, pos);
        if (v == 0 && power < 0) {
            p.ui.show_message("Exponentiating not possible-- zeros in data");
            return;
        }
        if (v < 0 && !integral) {
            p.ui.show_message("Exponentiating not possible-- negative values in data");
            return;
        }
    }
    // Results that are merely too large, such as 1e30 squared, are caught in here.
    if (!change_column(p, "Exponentiating",
                       [power](double v, int) { return std::pow(v, double(power)); }))
        return;
    trace(p, c + "^" + num_text(power));
}

void invert(Program& p) {
    const Span s = operation_span(p);
    // All values are checked before the first is changed. A tiny nonzero value passes, but
    // change_column refuses it if its inverse does not fit a single.
    for (int pos = s.first; pos <= s.last; ++pos)
        if (column_value(p, pos) == 0) {
            p.ui.show_message("Inverting not possible-- zeros in data");
            return;
        }
    if (!change_column(p, "Inverting", [](double v, int) { return 1 / v; })) return;
    trace(p, "1/" + p.massage.xory);
}

void rms(Program& p) {
    Console& ui = p.ui;
    const Store& st = p.store;
    const float a = ui.ask_number("Minimum X", p.axes.xaxis_lo);
    const float b = ui.ask_number("Maximum X", p.axes.xaxis_hi);
    const Span s = operation_span(p);
    auto inside = [&](int pos) {
        float x = st.xstore[std::size_t(pos)];
        // Both limits are included. If the minimum is above the maximum no point passes, and the
        // message for no data follows.
        return a <= x && x <= b;
    };

    // Sums in double: in single precision a long run of readings loses its last digits long
    // before the sum leaves the range (and the squares there could run past it).
    int n = 0;
    double sum = 0;
    for (int pos = s.first; pos <= s.last; ++pos)
        if (inside(pos)) {
            ++n;
            sum += st.ystore[std::size_t(pos)];
        }
    // Also guards the divisions by n below.
    if (n == 0) {
        ui.show_message("No data in the range specified");
        return;
    }
    const float mean = float(sum / n);
    ui.clear_status_row();
    ui.print(std_text(n) + " " + " points in the specified x-range, average Y=" + num_text(mean));

    const float v = ui.ask_number("Calculate RMS deviation from what value", mean);
    double squares = 0;
    for (int pos = s.first; pos <= s.last; ++pos)
        if (inside(pos)) {
            const double d = double(st.ystore[std::size_t(pos)]) - v;
            squares += d * d;
        }
    // Divides by n, not n - 1: Y values 1 and 3 around 2 give squares = 2 and a result of 1. The
    // second pass selects the same points, so n still holds.
    const double r = std::sqrt(squares / n);
    ui.clear_prompt_row();
    ui.print("RMS Deviation from average=" + num_text(r) + "  (Hit any key to continue)");
    ui.wait_key();
}

}  // namespace kv
