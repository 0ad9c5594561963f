// Start-up: the adapter probe, the screen modes, the title, and the program initialisation.
#include "app/startup.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "app/card_setup.h"
#include "app/main_loop.h"
#include "core/shared.h"
#include "data/data_menu.h"
#include "data/store.h"
#include "platform/files.h"
#include "plot/pipeline.h"
#include "ui/numtext.h"

namespace kv {

namespace {

// EGA colour numbers of palette registers 1 ... 15 on the 16-colour screen.
constexpr std::array<int, 16> palette_table = {0,  54, 36, 9,  18, 38, 45, 27,
                                               53, 34, 15, 19, 55, 6,  39, 54};

struct Quotation {
    std::string_view text;
    std::string_view tune;  // music macro language; "MB" plays it in the background
};

// title_screen draws its index with a literal 5, so a change in the number of quotations must be
// made there too.
constexpr std::array<Quotation, 5> quotations = {{
    {"Noise is only signal you did not want.", "MBT180L8O4CEGEC4P8CEG>C4"},
    {"Every sweep tells its story twice.", "MBT150L8O3GAB>C4<BAG4P8GAB>CD4"},
    {"Trust the curve, but check the axes.", "MBT160L16O4CDEFGAB>C8P8C<BAGFEDC8"},
    {"A good fit is a quiet kind of joy.", "MBT120L4O4EDC2P8EDC2"},
    {"Cold samples make warm discoveries.", "MBT200L8O5CC<GGAAG4FFEEDDC4"},
}};

// The title's credit and notice lines, rows 15, 16, 17, 19, 20 and 21.
constexpr std::array<std::pair<int, std::string_view>, 6> credits = {{
    {15, "Plots and massages two-column data"},
    {16, "from the laboratory: sweeps, decays,"},
    {17, "spectra and the like."},
    {19, "(c) 2026 The Kurvanta developers"},
    {20, "This program comes with no warranty;"},
    {21, "check every result against your data."},
}};

// A 24-bit linear congruential generator, as small machines had; seeded from the clock.
double next_random(AppState& app) {
    // The mask keeps the low 24 bits, which unsigned wrap-around of the product leaves correct.
    // From state 0 the next state is 0xC39EC3, or 12820163, which gives about 0.764.
    app.rnd = (app.rnd * 0xFD43FDu + 0xC39EC3u) & 0xFFFFFFu;
    return app.rnd / 16777216.0;
}

// Both start_up and initialise_program can end here, the first before any screen is open, hence
// the check. The key wait keeps the message readable until ProgramEnd carries status 1 up to run.
[[noreturn]] void text_only_adapter(Program& p) {
    Console& ui = p.ui;
    if (!ui.screen().is_open()) open_text_screen(p);
    ui.screen().cls();
    ui.print_line("Sorry, this program requires a graphics adapter card (Hercules,CGA,EGA,or VGA)");
    ui.input("Hit <CR> to return to DOS");
    throw ProgramEnd{1};
}

// The mode opened here serves the title alone; initialise_program opens the working screen
// afterwards. The card type must be settled by now, since it picks the mode and is passed on for
// centring.
void title_screen(Program& p) {
    Console& ui = p.ui;
    if (p.app.cardtype == 2)
        ui.screen().open(720, 348, 80, 2);
    else
        ui.screen().open(320, 200, 40, 4);
    ui.centre_text(10, "Kurvanta", p.app.cardtype);
    ui.centre_text(11, "version  " + int_text(p.app.version), p.app.cardtype);
    for (const auto& [row, text] : credits) ui.centre_text(row, text, p.app.cardtype);

    double extra = 0;
    const std::string& cmd = p.app.cmdline;
    if (!cmd.empty() && (cmd.back() == 'M' || cmd.back() == 'm')) {
        extra = 1;
        // Hundredths of a second since midnight stay below 8640000 in a day, so they fit in the
        // 24-bit state.
        p.app.rnd = std::uint32_t(p.platform.clock.seconds_since_midnight() * 100) & 0xFFFFFFu;
        // The random value is at least 0 and below 1, so q runs from 1 to 5: 0.764 gives 3.82,
        // floor 3, q 4, and the quotation at index 3.
        int q = int(std::floor(5 * next_random(p.app))) + 1;
        const Quotation& quote = quotations[std::size_t(q - 1)];
        ui.centre_text(22, quote.text, p.app.cardtype);
        p.platform.sound.play(quote.tune);
    }
    // The title stands for 1.5 seconds, or 2.5 when a quotation is shown.
    p.platform.clock.sleep(1.5 + extra);
}

// Whether a command-line word names a file, as the reader would find it (a trailing "/N" is no
// part of the file's name).
bool names_file(const std::string& word) {
    std::string_view name = word;
    if (name.size() >= 2 && name[name.size() - 2] == '/' &&
        (name.back() == 'N' || name.back() == 'n'))
        name.remove_suffix(2);
    return file_exists(name);
}

// One name from the command line, read with the default options and plotted, as reading it and
// then choosing Screen-Plot would.
void read_and_plot(Program& p, const std::string& name) {
    guarded(p, [&] {
        // A name longer than a typed one could not be kept by the set (a saved configuration
        // would refuse it): it is asked for again, as a name not found is.
        if (!setname_fits(name)) {
            p.ui.show_message("File name too long");
            read_from_name_prompt(p);
            return;
        }
        p.store.curname = name;
        p.store.readtold.clear();
        read_named_file(p);
    });
    if (p.store.unplotted) guarded(p, [&] {
            screen_plot(p);
            finish_pass(p);
            // What the read said stays on the status row over the legend until the first key.
            if (!p.store.readtold.empty()) {
                p.ui.clear_status_row();
                p.ui.print(p.store.readtold);
            }
        });
}

}  // namespace

void command_line_files(Program& p, const std::vector<std::string>& words) {
    const std::string cmd = p.app.cmdline;
    if (cmd.empty() || upper(cmd.size() >= 2 ? cmd.substr(cmd.size() - 2) : cmd) == "/M") {
        p.app.cmdline.clear();
        return;
    }
    // The shell's expansion of *.dat gives one word a file: they are read one by one when the
    // words joined name no file and each names one (a name with blanks is tried whole first).
    std::vector<std::string> names{cmd};
    if (words.size() > 1 && !names_file(cmd) && std::all_of(words.begin(), words.end(), names_file))
        names = words;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Past the last set the store can hold, the program's own refusal, and no more reading.
        if (i > 0 && !check_can_read(p)) break;
        read_and_plot(p, names[i]);
    }
    p.app.cmdline.clear();  // the reader asks its questions again from now on
}

void open_text_screen(Program& p) {
    p.ui.screen().open(720, 400, 80, 2);
}

std::int16_t probe_adapter(Program& p) {
    int code = p.platform.card;
    return std::int16_t(code == 4 ? 6 : code);
}

// cardtype is rewritten after the mode is opened, so code that needs the original type must read
// it before this call. Type 8 has no case of its own and would get the 16-colour screen.
void set_screen_mode(Program& p) {
    Screen& s = p.ui.screen();
    switch (p.app.cardtype) {
        case 1:
            s.open(640, 350, 80, 2);
            p.app.cardtype = 5;
            break;
        case 2:
            s.open(720, 348, 80, 2);
            break;
        case 3:
            s.cls();
            p.ui.print_line("Graphics adapter required.");
            throw ProgramEnd{1};
        case 6:
            s.open(640, 200, 80, 2);
            break;
        case 7:
            s.open(640, 480, 80, 2);
            p.app.cardtype = 8;
            break;
        default:
            s.open(640, 350, 80, 16);
            break;  // 5, the EGA and VGA colour screen
    }
}

// Runs at start-up, after "Reset" and before a configuration is restored. The steps depend on
// their order: card type, then screen mode, then the palette, symbol images and plot window that
// use the open screen.
void initialise_program(Program& p, bool restore_mode) {
    AppState& app = p.app;
    app.version = 127;
    p.hardcopy.comport = 1;
    p.cursor.dotspacing = 0.1f;

    // The first probe of the program stands; after a reset the new probe does.
    std::int16_t remembered = app.cardtype;
    app.cardtype = probe_adapter(p);
    // A type already settled wins over the probe. If the probe reports 0 and card_setup chose 6 in
    // start_up, the 6 is kept and the user is not asked twice.
    if (remembered != 0) app.cardtype = remembered;
    if (app.cardtype == 0) card_setup(p);
    if (app.cardtype == 3) text_only_adapter(p);

    if (app.cardtype == 8) app.cardtype = 5;
    // Decided before set_screen_mode can turn type 1 into 5, so the two-colour screen opened for
    // type 1 does not count as a colour screen here.
    app.colourscreen = app.cardtype == 5;
    set_screen_mode(p);
    Screen& screen = p.ui.screen();
    if (app.colourscreen)
        for (int reg = 1; reg <= 15; ++reg)
            screen.set_palette(reg, palette_table[std::size_t(reg)]);

    Store& st = p.store;
    // Sets are numbered from 1 while symbol_letters starts at 0, so set 1 takes letter 0 and set 9
    // letter 8.
    for (int i = 1; i <= 9; ++i)
        st.symbol[std::size_t(i)] = std::string(1, symbol_letters[std::size_t(i - 1)]);
    st.shapesym[1] = st.shapesym[2] = st.shapesym[3] = true;

    build_symbol_images(p.images, screen, app.colourscreen);

    app.pi = 3.14159;
    p.plot.S = 10000;
    HardcopyState& hc = p.hardcopy;
    hc.chw = hc.basechw = 1.5f;
    hc.chh = hc.basechh = 3.0f;
    hc.penspeed = 39;
    hc.charpitch = 1.5f;
    hc.linepitch = 2.5f;
    hc.symsize = 1;
    hc.charsize = 1;
    hc.ylabelangle = "H";
    p.plot.ytick_len = 0.02f;
    p.plot.tick_len = 0.02f;
    p.axes.rawstore = true;
    Geometry& g = p.geo;
    g.mleft = 0.1f;
    g.mbottom = 0.2f;
    g.mright = 0.02f;
    g.mtop = 0.07f;
    set_plot_window(g, screen);
    app.ln10 = std::log(10.0);
    app.log10_5 = std::log10(5.0);
    p.axes.firstplot = true;
    screen_metrics(g, app.cardtype, screen);

    st.maxsets = 9;
    // Slot 10 lies one past maxsets and gets the same defaults: x from column 1, y from column 2,
    // both scales 1.
    for (std::size_t i = 1; i <= 10; ++i) {
        p.plot.noline[i] = -1;
        st.setstart[i] = 1;
        st.xcolumn[i] = 1;
        st.ycolumn[i] = 2;
        st.xscale[i] = 1;
        st.yscale[i] = 1;
        st.nthpoint[i] = 1;
    }
    st.allresident = true;
    (void)restore_mode;  // the caller goes on to the command-line file, or restores
}

// The version and command line are stored first because title_screen prints the one and tests the
// last character of the other. The card type found here survives into initialise_program, which
// probes again but keeps any nonzero type.
void start_up(Program& p, const std::string& cmdline) {
    p.app.version = 127;
    p.app.cmdline = cmdline;
    p.app.cardtype = probe_adapter(p);
    if (p.app.cardtype == 0) card_setup(p);
    if (p.app.cardtype == 3) text_only_adapter(p);
    title_screen(p);
    initialise_program(p, false);
}

}  // namespace kv
