// Theory curves: the range and parameter dialogue, and the 50 points of the model into the work
// arrays, for a new set and again, without questions, during a pass over all sets.
#include "fit/theory.h"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "fit/theory_models.h"
#include "ui/numtext.h"

namespace kv {

namespace {

constexpr int last_coefficient = 10;  // C(0) ... C(10); only 0 ... 6 enter the polynomial

std::string G(float v) {
    return num_text(v);
}

// The parameters of one slot, out of the per-set tables and back.
TheoryParams slot(const TheoryState& th, std::size_t i) {
    return {th.W[i], th.Ho[i], th.D[i], th.Taui[i], th.Tauso[i], th.Li[i], th.Lso[i], th.Beta[i]};
}
void set_slot(TheoryState& th, std::size_t i, const TheoryParams& q) {
    th.W[i] = q.W;
    th.Ho[i] = q.Ho;
    th.D[i] = q.D;
    th.Taui[i] = q.Taui;
    th.Tauso[i] = q.Tauso;
    th.Li[i] = q.Li;
    th.Lso[i] = q.Lso;
    th.Beta[i] = q.Beta;
}

// A number for a single-precision variable from a plain question; false (after a message) when
// it lies beyond single precision.
bool ask_single(Console& ui, std::string_view prompt, float& out) {
    double v = ui.input_number(prompt);
    if (!(std::fabs(v) <= FLT_MAX)) {
        ui.show_message("Number too large");
        return false;
    }
    out = float(v);
    return true;
}

float ask_range_end(Console& ui, std::string_view prompt) {
    for (;;) {
        ui.clear_prompt_row();
        float v;
        if (ask_single(ui, prompt, v)) return v;
    }
}

void ask_range(Program& p, std::size_t c) {
    p.theory.theory_xmin[c] = ask_range_end(p.ui, "Minimum x");
    p.theory.theory_xmax[c] = ask_range_end(p.ui, "Maximum x");
}

// The numbers of one answer: at commas and blanks; an empty answer or field is a 0.
std::vector<std::string> answer_items(const std::string& line) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (;;) {
        std::size_t comma = line.find(',', from);
        std::string field = line.substr(from, comma == std::string::npos ? comma : comma - from);
        std::size_t before = out.size();
        std::size_t i = 0;
        while (i < field.size()) {
            while (i < field.size() && (field[i] == ' ' || field[i] == '\t')) ++i;
            std::size_t j = i;
            while (j < field.size() && field[j] != ' ' && field[j] != '\t') ++j;
            if (j > i) out.push_back(field.substr(i, j - i));
            i = j;
        }
        if (out.size() == before) out.push_back("");
        if (comma == std::string::npos) return out;
        from = comma + 1;
    }
}

// The three values of the algebraic laws after a bare "? ", on one line or on several. A new
// set's lines go below the prompt row and the screen is cleared afterwards; during a pass, whose
// drawing must stay, the questions keep to the prompt row.
void ask_algebraic(Program& p, bool pass) {
    Console& ui = p.ui;
    float v[3];
    int got = 0;
    bool on_prompt_row = pass;
    bool first = true;
    while (got < 3) {
        if (on_prompt_row && !first) ui.clear_prompt_row();
        first = false;
        for (const std::string& item : answer_items(ui.input_line(""))) {
            if (got == 3) break;
            double d = given_number(item);
            if (!(std::fabs(d) <= FLT_MAX)) {
                ui.show_message("Number too large");
                on_prompt_row = true;
                break;
            }
            v[got++] = float(d);
        }
    }
    p.theory.theory_a = v[0];
    p.theory.theory_b = v[1];
    p.theory.theory_n = v[2];
    if (pass)
        ui.clear_prompt_row();
    else
        ui.screen().cls();
}

// Rows 1 and 25: the parameters of the set as the model uses them.
void show_parameters(Program& p, Model m, const TheoryParams& q) {
    Console& ui = p.ui;
    const std::array<double, 11>& C = p.theory.C;
    auto coefficients = [&](int from, int to) {
        std::string s;
        for (int k = from; k <= to; ++k)
            s += "C(" + std_text(k) + " )=" + short_num_text(C[std::size_t(k)]) + "  ";
        return s;
    };
    const std::string W = "W(u)=" + G(q.W * length_shown);
    const std::string lengths =
        " Li(u)=" + G(q.Li * length_shown) + " Lso(u)=" + G(q.Lso * length_shown);
    ui.clear_prompt_row();
    ui.print("Beta=" + G(q.Beta) + " D=" + G(q.D));
    ui.newline();
    ui.clear_status_row();
    std::string row1;
    bool replace_row1 = true;
    switch (m) {
        case Model::POLY:
            ui.print(coefficients(0, 3));
            row1 = coefficients(4, 6);
            break;
        case Model::T:
            ui.print(W + " Taui=" + G(q.Taui) + "Tauso=" + G(q.Tauso));
            replace_row1 = false;
            break;
        case Model::P:
            ui.print(W + " Li(u)=" + G(q.Li * length_shown) + "Lso(u)=" + G(q.Lso * length_shown));
            row1 = "Beta=" + printed_number(q.Beta);
            break;
        case Model::T2D:
            ui.print("Ho=" + G(q.Ho) + "Taui=" + G(q.Taui) + "Tauso=" + G(q.Tauso));
            replace_row1 = false;
            break;
        case Model::L2D:
            ui.print("Ho=" + G(q.Ho) + lengths);
            row1 = "Beta=" + G(q.Beta);
            break;
        case Model::MIX:
            ui.print(W + lengths);
            row1 = "Beta=" + G(q.Beta);
            break;
        default:
            replace_row1 = false;
            break;
    }
    if (replace_row1) {
        ui.clear_prompt_row();
        ui.print(row1);
    }
}

// One answer at "Change", compared exactly as typed; anything unknown changes nothing.
void change(Program& p, const std::string& answer, TheoryParams& q) {
    Console& ui = p.ui;
    if (std::isdigit(static_cast<unsigned char>(answer[0]))) {
        double k = round_half_even(read_number(answer));
        if (k > last_coefficient) {
            ui.show_message("The coefficients are C(0) to C(10)");
            return;
        }
        // The coefficients are doubles: read with every digit typed, not as a single.
        double v = read_number(ui.input_count("C(" + answer + ")"));
        if (!std::isfinite(v)) {
            ui.show_message("Number too large");
            return;
        }
        p.theory.C[std::size_t(k)] = v;
        return;
    }
    struct Item {
        const char* answer;
        const char* prompt;
        float* target;
        float factor;
    };
    const Item items[] = {
        {"W", "W(u)", &q.W, length_typed},    {"H0", "Ho", &q.Ho, 1},
        {"BETA", "Beta", &q.Beta, 1},         {"D", "D", &q.D, 1},
        {"TAUI", "Taui", &q.Taui, 1},         {"TAUSO", "Tauso", &q.Tauso, 1},
        {"LI", "Li(u)", &q.Li, length_typed}, {"LSO", "Lso(u)", &q.Lso, length_typed},
    };
    for (const Item& it : items) {
        if (answer != it.answer) continue;
        float v;
        if (ask_single(ui, it.prompt, v)) *it.target = v * it.factor;
        return;
    }
}

// Shows the parameters; for a new set, the change loop, which an empty answer ends unless a
// parameter the law divides by is 0. False when such a 0 stops a pass.
bool parameters(Program& p, Model m, std::size_t c, bool pass) {
    Console& ui = p.ui;
    TheoryState& th = p.theory;
    TheoryParams q = slot(th, c);
    for (;;) {
        show_parameters(p, m, q);
        std::string_view zero = pass ? zero_divisor(m, q) : std::string_view{};
        if (!zero.empty()) {
            ui.show_message(std::string(zero) + " must not be 0");
            return false;
        }
        if (pass) return true;
        ui.clear_prompt_right();
        std::string answer = ui.input("Change");
        if (answer.empty()) {
            zero = zero_divisor(m, q);
            if (zero.empty()) break;
            ui.show_message(std::string(zero) + " must not be 0");
            continue;
        }
        ui.clear_prompt_right();
        change(p, answer, q);
        set_slot(th, c, q);
    }
    set_slot(th, c, q);
    return true;
}

// The 50 cell centres of the range and the law's values there, into xwork and ywork. Points
// where the law has no value are left out; the count of them is returned.
int compute_points(Program& p, const TheoryLaw& law, std::size_t c) {
    Store& st = p.store;
    const float xmin = p.theory.theory_xmin[c], xmax = p.theory.theory_xmax[c];
    const float delta = (xmax - xmin) / theory_points;
    int k = 0, missing = 0;
    for (int i = 1; i <= theory_points; ++i) {
        const float x = xmin + (float(i) - 0.5f) * delta;
        const float y = law_value(law, x);
        if (!std::isfinite(x) || !std::isfinite(y)) {
            ++missing;
            continue;
        }
        ++k;
        st.xwork[std::size_t(k)] = x;
        st.ywork[std::size_t(k)] = y;
    }
    st.readcount[c] = std::int16_t(k);
    return missing;
}

}  // namespace

bool theory_curve(Program& p) {
    Store& st = p.store;
    TheoryState& th = p.theory;
    Console& ui = p.ui;
    const std::size_t c = std::size_t(st.curset);
    const bool pass = p.plot.plotall;

    const std::optional<Model> model = theory_model(st.curname);
    if (!model) {
        ui.show_message(st.curname + " is not a theory model");
        return false;
    }
    const Model m = *model;
    const std::int16_t old_source = th.theory_source;
    // A refused new set leaves its slot empty, so that a later set does not start from it.
    auto refuse = [&](const std::string& message) {
        if (!message.empty()) ui.show_message(message);
        if (!pass) {
            set_slot(th, c, TheoryParams{});
            th.theory_xmin[c] = th.theory_xmax[c] = 0;
            th.theory_source = old_source;
        }
        return false;
    };

    if (!pass) {
        ask_range(p, c);
    } else if (th.theory_xmin[c] == 0 && th.theory_xmax[c] == 0) {
        // A set restored from a configuration, which does not keep the range.
        ui.show_message("The range of " + st.curname + " is not known; please give it again");
        ask_range(p, c);
    }

    TheoryLaw law;
    law.model = m;
    if (is_algebraic(m)) {
        ask_algebraic(p, pass);
    } else {
        set_slot(th, 0, theory_defaults());
        if (!pass) {
            const std::size_t from = th.W[c - 1] != 0 ? c - 1 : 0;
            th.theory_source = std::int16_t(from);
            set_slot(th, c, slot(th, from));
        }
        if (!parameters(p, m, c, pass)) return refuse("");
        TheoryParams q = slot(th, c);
        law.f = characteristic_fields(m, q);
        set_slot(th, c, q);
    }
    law.q = slot(th, c);
    law.C = th.C;
    law.a = th.theory_a;
    law.b = th.theory_b;
    law.n = th.theory_n;

    const int missing = compute_points(p, law, c);
    if (missing == theory_points) return refuse("The model has no value in this range");
    // A computed set has no comment block; the comments of the set before are not its own.
    for (std::string& line : st.comment) line.clear();
    st.ncomments = 0;
    st.comments_full_told = false;
    if (missing > 0 && !pass)
        ui.show_message("No value at " + int_text(missing) +
                        " of the 50 points; they are left out");
    return true;
}

}  // namespace kv
