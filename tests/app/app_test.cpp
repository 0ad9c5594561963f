// The command line contract, the program initialisation, the save check and error recovery.
#include <gtest/gtest.h>

#include "app/main_loop.h"
#include "app/startup.h"
#include "core/shared.h"
#include "data/save_check.h"
#include "support/program_fixture.h"
#include "support/session.h"

namespace kv {
namespace {

using kvtest::Session;
using kvtest::TestProgram;

TEST(CommandLine, BadOptionsAndScripts) {
    struct Case {
        std::vector<std::string> args;
        std::string keys;
        std::string message;
    };
    const Case cases[] = {
        {{"--bogus"}, "QE", "unknown option --bogus"},
        {{"--card", "x"}, "QE", "--card needs a whole number"},
        {{"--com", "1"}, "QE", "--com needs N=PATH"},
        {{"-x"}, "QE", "unknown option -x"},
        {{"--odd"}, "QE", "unknown option --odd"},
        {{"--headless=yes"}, "QE", "--headless takes no value"},
        {{"--keys="}, "QE", "--keys needs a value"},
        {{"--card"}, "QE", "--card needs a value"},
        {{"--screen", "a"}, "QE", "ambiguous option --screen (--screenshot, --screen-text)"},
        {{}, "<NOPE>", "unknown token <NOPE>"},
        {{}, "Q<E", "'<' without '>'"},
    };
    int n = 0;
    for (const Case& c : cases) {
        Session s{"options-" + std::to_string(n++), c.keys, c.args, {}};
        auto r = s.run();
        EXPECT_EQ(r.exit_status, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
    }
}

TEST(CommandLine, VersionAndHelp) {
    for (const char* opt : {"--version", "-V"}) {
        auto v = Session{"version", "", {opt}, {}}.run();
        EXPECT_EQ(v.exit_status, 0) << opt;
        // The GNU form: name and version, then the copyright and the licence.
        EXPECT_EQ(v.out.rfind("kurvanta 127\nCopyright (C) ", 0), 0u) << v.out;
        EXPECT_NE(v.out.find("\nLicense "), std::string::npos) << v.out;
    }
    for (const char* opt : {"--help", "-h"}) {
        auto h = Session{"help", "", {opt}, {}}.run();
        EXPECT_EQ(h.exit_status, 0) << opt;
        EXPECT_EQ(h.out.rfind("usage: kurvanta [options] [--] [data file ...]\n", 0), 0u) << h.out;
        for (const char* listed : {"--headless", "--keys FILE", "--card N", "-h, --help",
                                   "man kurvanta", "Exit status: 0 after", "; 1 after", "; 2 for",
                                   "; 3 when"})
            EXPECT_NE(h.out.find(listed), std::string::npos) << listed;
        EXPECT_EQ(h.err, "");
    }
}

// A value after "=" counts as the next word does; the session's own --keys comes first, so the
// later one must win for the script to end the program.
TEST(CommandLine, ValueAfterEquals) {
    auto r =
        Session{"keys-equals", "", {"--keys=k", "--headless", "--card=5"}, {{"k", "QE"}}}.run();
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_TRUE(r.transcript_has("key E"));
    EXPECT_TRUE(r.transcript_has("screen 640 350"));
}

// A unique beginning of a long option stands for the option, its value included: only the script
// given through "--ke" answers the text-only adapter's question, which ends the program with 1.
TEST(CommandLine, UniqueAbbreviations) {
    auto r = Session{"abbreviations", "", {"--head", "--ke=k", "--ca", "3"}, {{"k", "<CR>"}}}.run();
    EXPECT_EQ(r.exit_status, 1) << r.err;
    EXPECT_TRUE(r.transcript_has("key <CR>"));
}

// "--" ends the options: a data file whose name begins with dashes is read and plotted, and so is
// a word after it that looks like an option.
TEST(CommandLine, DoubleDashEndsTheOptions) {
    const std::string data = "START\n1 2\n2 4\n3 5\n";
    auto r = Session{"double-dash", "<SNAP plot>QE", {"--", "--odd"}, {{"--odd", data}}}.run();
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_NE(r.row(25, "plot").find("--odd(T)"), std::string::npos) << r.row(25, "plot");
    auto w =
        Session{"double-dash-word", "<SNAP plot>QE", {"--", "--card"}, {{"--card", data}}}.run();
    EXPECT_EQ(w.exit_status, 0) << w.err;
    EXPECT_NE(w.row(25, "plot").find("--card(T)"), std::string::npos) << w.row(25, "plot");
}

// The text of the command line is every word that is no option, joined by blanks.
TEST(CommandLine, WordsFormTheCommandLine) {
    auto r = Session{"words", "QE", {"--card", "5", "a", "b/m"}, {}}.run();
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_TRUE(r.transcript_has("play MBT200L8O5CC<GGAAG4FFEEDDC4")) << "a b/m ends in m";
}

// A command-line file whose name is longer than a typed one: asked for again, as a missing one
// is, so that no set keeps a name a saved configuration would refuse. 255 characters are taken.
TEST(CommandLine, FileNamesLongerThanATypedOneAreAskedForAgain) {
    const std::string points = "START\r\n1 2\r\n3 4\r\n";
    const std::string folder(120, 'd');
    const std::string too_long = folder + "/" + folder + "/" + std::string(20, 'x') + ".dat";
    ASSERT_GT(too_long.size(), 255u);
    auto r =
        Session{"cmdline-long-name", "<CR><SNAP asked><CR>QE", {too_long}, {{too_long, points}}}
            .run();
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_TRUE(r.transcript_has("text 1 1 File name too long (<CR> to cont.)"));
    EXPECT_EQ(r.row(1, "asked"), "Name of data file(/N if no comments)?");

    const std::string longest = folder + "/" + std::string(130, 'y') + ".dat";
    ASSERT_EQ(longest.size(), 255u);
    auto l =
        Session{"cmdline-longest-name", "<SNAP plotted>QE", {longest}, {{longest, points}}}.run();
    EXPECT_EQ(l.exit_status, 0) << l.err;
    EXPECT_FALSE(l.transcript_has("text 1 1 File name too long (<CR> to cont.)"));
    EXPECT_EQ(l.row(1, "plotted").substr(0, 8), " >Data< ");
}

TEST(Initialisation, StartValues) {
    TestProgram t;
    t.initialise();
    Program& p = t.p();
    EXPECT_EQ(p.app.version, 127);
    EXPECT_EQ(p.app.cardtype, 5);  // the VGA colour code becomes the EGA colour screen
    EXPECT_TRUE(p.app.colourscreen);
    EXPECT_EQ(t.screen.width(), 640);
    EXPECT_EQ(t.screen.height(), 350);
    EXPECT_EQ(t.screen.rgb(1), 0xFFFF00u);
    EXPECT_EQ(t.screen.rgb(10), 0xAAAAFFu);
    EXPECT_EQ(t.screen.rgb(14), 0xFFAAAAu);
    EXPECT_EQ(p.hardcopy.comport, 1);
    EXPECT_FLOAT_EQ(p.cursor.dotspacing, 0.1f);
    EXPECT_EQ(p.store.maxsets, 9);
    EXPECT_TRUE(p.store.allresident);
    EXPECT_TRUE(p.axes.rawstore);
    EXPECT_TRUE(p.axes.firstplot);
    EXPECT_FLOAT_EQ(p.plot.S, 10000);
    EXPECT_FLOAT_EQ(p.hardcopy.chw, 1.5f);
    EXPECT_FLOAT_EQ(p.hardcopy.chh, 3.0f);
    EXPECT_FLOAT_EQ(p.hardcopy.penspeed, 39);
    EXPECT_EQ(p.hardcopy.ylabelangle, "H");
    EXPECT_FLOAT_EQ(p.geo.mleft, 0.1f);
    EXPECT_FLOAT_EQ(p.geo.top1, 1.07f);
    EXPECT_FLOAT_EQ(p.geo.Htot, 1.27f);
    EXPECT_FLOAT_EQ(p.geo.Wtot, 1.12f);
    EXPECT_FLOAT_EQ(p.geo.char_dy, 1.27f * 3 / 200 - 0.03f);
    const char* letters[] = {"", "T", "S", "D", "*", "X", "+", "O", "e", "x"};
    for (int i = 1; i <= 9; ++i) {
        EXPECT_EQ(p.store.symbol[std::size_t(i)], letters[i]);
        EXPECT_EQ(p.store.shapesym[std::size_t(i)], i <= 3);
    }
    for (std::size_t i = 1; i <= 10; ++i) {
        EXPECT_EQ(p.plot.noline[i], -1);
        EXPECT_EQ(p.store.setstart[i], 1);
        EXPECT_EQ(p.store.xcolumn[i], 1);
        EXPECT_EQ(p.store.ycolumn[i], 2);
        EXPECT_EQ(p.store.nthpoint[i], 1);
        EXPECT_EQ(p.store.xscale[i], 1);
    }
}

TEST(Initialisation, SymbolImages) {
    TestProgram t;
    t.initialise();
    const SymbolImages& im = t.p().images;
    EXPECT_EQ(im.cross.w, 11);
    EXPECT_EQ(im.cross.h, 7);
    EXPECT_EQ(im.cross.px[3 * 11 + 0], 10);  // the arm (0,3)-(10,3) in colour 10
    EXPECT_EQ(im.cross.px[0], 0);
    EXPECT_EQ(im.dot.px[0], 10);
    const Image* star = im.for_symbol("*");
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->px[2 * 7 + 3], 4);
    EXPECT_EQ(im.for_symbol("o"), nullptr);  // letters are compared exactly
    EXPECT_EQ(im.for_symbol("T")->h, 4);
    EXPECT_EQ(im.for_symbol("T")->px[3 * 7 + 0], 15);  // the foreground colour
    // The corner the images were drawn in is restored.
    EXPECT_EQ(t.screen.point_px(0, 0), 0);
}

// A hook left empty would be a call through a null pointer; "Reset" must not empty them either.
TEST(Hooks, StartUpSetsEveryHookAndResetKeepsThem) {
    TestProgram t;
    Program bare(t.platform);
    auto every_hook_set = [](const Hooks& h) {
        return h.theory_curve && h.data_label && h.run_cursor && h.initialise_program;
    };
    EXPECT_FALSE(every_hook_set(bare.hooks));
    install_hooks(bare);
    EXPECT_TRUE(every_hook_set(bare.hooks));
    bare.clear_all();
    EXPECT_TRUE(every_hook_set(bare.hooks));
}

TEST(MainMenu, HyphenRules) {
    TestProgram t;
    t.initialise();
    Program& p = t.p();
    using V = std::vector<std::string>;
    EXPECT_EQ(main_menu_items(p), (V{"Data", "Axes", "Options", "-----------", "------", "----",
                                     "---------", "-------", "Quit"}));
    p.store.nsets = 1;
    p.store.unplotted = true;
    EXPECT_EQ(main_menu_items(p), (V{"----", "Axes", "Options", "Screen-Plot", "------", "----",
                                     "Hard-copy", "Massage", "Quit"}));
    p.store.unplotted = false;
    EXPECT_EQ(main_menu_items(p), (V{"Data", "Axes", "Options", "Screen-Plot", "Cursor", "Fits",
                                     "Hard-copy", "Massage", "Quit"}));
}

TEST(SaveCheck, DeclinedRecordsTheSet) {
    TestProgram t("n<CR>");
    t.initialise();
    Program& p = t.p();
    p.store.massaged = true;
    p.store.nsets = 2;
    p.store.curset = 2;
    p.store.setname[2] = "B.DAT";
    save_check(p);
    EXPECT_EQ(t.screen.text_row(1), "Save massaged version of B.DAT before proceeding <Y>? n");
    EXPECT_EQ(p.store.unsavedset, 2);
    EXPECT_FALSE(p.store.autosave);
}

TEST(SaveCheck, NothingToSave) {
    TestProgram t;
    t.initialise();
    save_check(t.p());  // not massaged: asks nothing (the script has no keys)
    EXPECT_EQ(t.screen.text_row(1), "");
}

TEST(ErrorRecovery, FatalShowsTheCodeWithItsBlank) {
    TestProgram t("x");
    t.initialise();
    try {
        error_recovery(t.p(), Error(11, "division by zero"));
        FAIL();
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.status, 1);
    }
    EXPECT_EQ(t.screen.text_row(1), "Fatal error  11 (<CR> to cont.)");
}

TEST(ErrorRecovery, PlotterProblemAbandonsTheHardCopy) {
    for (int code : {52, 54, 57, 68, 69}) {
        TestProgram t("x");
        t.initialise();
        Program& p = t.p();
        p.app.mainchoice = "Hard-copy";
        p.plot.toplotter = true;
        p.plot.plotall = true;
        error_recovery(p, Error(code, "plotter"));
        EXPECT_EQ(t.screen.text_row(1),
                  "There appears to be a problem with your plotter (<CR> to cont.)");
        EXPECT_FALSE(p.plot.toplotter);
        EXPECT_FALSE(p.plot.plotall);
    }
    // The same code outside a hard copy is fatal.
    TestProgram t("x");
    t.initialise();
    t.p().app.mainchoice = "Data";
    EXPECT_THROW(error_recovery(t.p(), Error(57, "io")), ProgramEnd);
}

TEST(ErrorRecovery, MissingDiskDuringAPass) {
    TestProgram t("<CR>");
    t.initialise();
    Program& p = t.p();
    p.plot.plotall = true;
    p.store.curname = "SWEEP2.DAT";
    try {
        error_recovery(p, Error(53, "not found"));
    } catch (const ScriptEnded&) {
    }
    EXPECT_EQ(t.screen.text_row(25), "Please insert disk with SWEEP2.DAT");
}

// Errors raised while recovery is armed are handled again and again; unarmed ones go on up.
TEST(ErrorRecovery, Guarded) {
    TestProgram t("x");
    t.initialise();
    Program& p = t.p();
    EXPECT_THROW(guarded(p, [] { throw Error(11, "early"); }), Error);
    p.app.recovery_armed = true;
    EXPECT_THROW(guarded(p, [] { throw Error(11, "late"); }), ProgramEnd);
}

}  // namespace
}  // namespace kv
