// Kurvanta: options, the choice of backend, and the run.
#include <getopt.h>

#include <csignal>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/run.h"
#include "hardcopy/hpgl_render.h"
#include "platform/file_watch.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/key_script.h"
#include "platform/transcript.h"

#ifdef KV_WINDOW
#include "platform/sdl/sdl_backend.h"
#else
#include <unistd.h>

#include <climits>
#include <cstring>
#endif

namespace {

// Turns the command line into a set of devices, runs the program on them and makes the exit
// status. A conversion is dealt with first and ends there; otherwise the options are parsed, and a
// build without window support replaces itself with the window program unless the run is headless.
// Next come the key script and the transcript, then the screen, keyboard, clock and sound, which
// reach kv::run as one Platform. Once the run has ended, normally or by a caught exception, the
// screen is saved as asked. Bad options and scripts leave through bad() with status 2.
constexpr const char* usage =
    "usage: kurvanta [options] [--] [data file ...]\n"
    "  --headless            no window and no sound; keys only from the key script\n"
    "  --keys FILE           key script, typed before the keyboard takes over\n"
    "  --transcript FILE     write one line per screen, key and sound event\n"
    "  --screenshot FILE     at the end, the screen as a PNG\n"
    "  --screen-text FILE    at the end, the text rows of the screen\n"
    "  --card N              the graphics-card code the adapter reports (default 8)\n"
    "  --com N=PATH          the device that COM N opens (default /dev/ttyS<N-1>)\n"
    "  --convert IN OUT      draw the HPGL file IN as OUT.pdf, .svg or .png, and end\n"
    "  --follow              while the main menu waits, read again a set whose file changed\n"
    "  -h, --help            this text\n"
    "  -V, --version         the version\n"
    "An option's value may follow it as the next word or after '=' (--keys=FILE);\n"
    "'--' ends the options, so that a data file may begin with '-'. Several data\n"
    "files (kurvanta *.dat) are read as sets of their own when their names joined by\n"
    "blanks name no file.\n"
    "Exit status: 0 after Exit-kurvanta or closing the window; 1 after a fatal\n"
    "error, on a text-only adapter, when the window cannot be opened, or when\n"
    "--screenshot, --screen-text or --convert cannot write; 2 for bad options or a\n"
    "bad key script; 3 when a headless run's key script ends while the program waits\n"
    "for a key.\n"
    "The manual, with key scripts, the transcript and the data files: man kurvanta\n";

constexpr const char* version_text =
    "kurvanta 127\n"
    "Copyright (C) 2026 The Kurvanta developers\n"
    "License MIT <https://opensource.org/license/mit>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// Filled by parse(). An empty path means that the option was not given, which holds because an
// empty value is refused there.
struct Options {
    bool headless = false;
    bool follow = false;
    std::string keys, transcript, screenshot, screen_text;
    int card = 8;
    std::map<int, std::string> com;
    std::vector<std::string> words;  // the words that are no options: the command-line text
};

// A message on stderr: the C streams, as the C++ ones would cost every start their set-up.
void say(const std::string& text) {
    std::fputs(text.c_str(), stderr);
}

// Being noreturn, it lets functions that owe a value, such as parse_int() and read_script(), end
// on it.
[[noreturn]] void bad(const std::string& message) {
    say("kurvanta: " + message + "\n");
    std::exit(2);
}

// std::stoi stops at the first character that is no digit, so the count it used must cover the
// whole word: "8x" uses 1 of 2 and is refused. An empty word or a number too large for an int
// throws and ends in the same message.
int parse_int(const std::string& opt, const std::string& v) {
    try {
        std::size_t used;
        int n = std::stoi(v, &used);
        if (used == v.size()) return n;
    } catch (const std::exception&) {
    }
    bad(opt + " needs a whole number, not '" + v + "'");
}

// An abbreviation that several long options begin with names them; anything else is unknown.
[[noreturn]] void ambiguous_or_unknown(const std::string& name, const option* longopts) {
    // Gathers the long options that begin with the typed text after its two dashes: "--s" finds
    // --screenshot and --screen-text and is reported as ambiguous. With nothing after the dashes
    // no option is compared.
    std::string matches;
    int n = 0;
    for (const option* o = longopts; o->name; ++o)
        if (name.size() > 2 && std::string(o->name).rfind(name.substr(2), 0) == 0)
            matches += (n++ ? ", --" : "--") + std::string(o->name);
    if (n > 1) bad("ambiguous option " + name + " (" + matches + ")");
    bad("unknown option " + name + " (see --help)");
}

// GNU conventions through getopt_long: -h and -V, --opt=VALUE as well as --opt VALUE, options and
// words in any order, and "--" ending the options (a data file may begin with "-").
Options parse(int argc, char** argv) {
    // The codes start at 256, above every character, so that a long option cannot be taken for a
    // letter or for the ':' and '?' that getopt_long returns on errors.
    enum { o_headless = 256, o_keys, o_transcript, o_screenshot, o_screen_text, o_card, o_com };
    constexpr int o_follow = o_com + 1;
    static const option longopts[] = {
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'V'},
        {"headless", no_argument, nullptr, o_headless},
        {"keys", required_argument, nullptr, o_keys},
        {"transcript", required_argument, nullptr, o_transcript},
        {"screenshot", required_argument, nullptr, o_screenshot},
        {"screen-text", required_argument, nullptr, o_screen_text},
        {"card", required_argument, nullptr, o_card},
        {"com", required_argument, nullptr, o_com},
        {"follow", no_argument, nullptr, o_follow},
        {nullptr, 0, nullptr, 0},
    };
    Options o;
    opterr = 0;  // the messages below say it in one line, in the program's words
    optind = 1;
    int c, index = -1;
    // The leading ':' in the option string makes a missing value come back as ':' rather than '?',
    // so that it gets a message of its own.
    while ((c = getopt_long(argc, argv, ":hV", longopts, &index)) != -1) {
        // The option as typed, for the messages: "--name" of the long option found, else the
        // word that stopped getopt (an unknown long option, or one whose value is missing).
        const std::string name =
            index >= 0 ? std::string("--") + longopts[index].name : std::string(argv[optind - 1]);
        // getopt_long sets index for long options only; left as it was, it would put this option's
        // name into the message about a later short one.
        index = -1;
        auto value = [&]() -> std::string {
            // "--keys=" gets past getopt_long with an empty value, so it is caught here.
            if (!*optarg) bad(name + " needs a value");
            return optarg;
        };
        switch (c) {
            case 'h':
                std::fputs(usage, stdout);
                std::exit(0);
            case 'V':
                std::fputs(version_text, stdout);
                std::exit(0);
            case o_headless:
                o.headless = true;
                break;
            case o_follow:
                o.follow = true;
                break;
            case o_keys:
                o.keys = value();
                break;
            case o_transcript:
                o.transcript = value();
                break;
            case o_screenshot:
                o.screenshot = value();
                break;
            case o_screen_text:
                o.screen_text = value();
                break;
            case o_card:
                o.card = parse_int(name, value());
                break;
            case o_com: {
                std::string v = value();
                // Split at the first '=', so the path may hold more of them: "1=/dev/a=b" opens
                // /dev/a=b as COM 1. A number given twice keeps the later path.
                std::size_t eq = v.find('=');
                if (eq == std::string::npos || eq + 1 == v.size()) bad("--com needs N=PATH");
                o.com[parse_int(name, v.substr(0, eq))] = v.substr(eq + 1);
                break;
            }
            case ':':
                bad(name + " needs a value");
            default:
                if (optopt > 0 && optopt < o_headless)
                    bad(std::string("unknown option -") + char(optopt) + " (see --help)");
                // "--headless=1" comes here with optopt set to that option's code; name is the
                // whole word as typed, so it is cut at the '='.
                if (optopt >= o_headless) bad(name.substr(0, name.find('=')) + " takes no value");
                // What remains is a long option that getopt_long could not match to a single name,
                // for which optopt is 0.
                ambiguous_or_unknown(name.substr(0, name.find('=')), longopts);
        }
    }
    // getopt_long has moved the words behind the options, so they are what remains from optind on.
    o.words.assign(argv + optind, argv + argc);
    return o;
}

// Without --keys the script is simply empty. A file that cannot be read or parsed ends the run
// before any device is made.
std::vector<kv::ScriptItem> read_script(const std::string& path) {
    if (path.empty()) return {};
    std::string text;
    if (!kv::read_whole_file(path, text)) bad("cannot read the key script " + path);
    try {
        return kv::parse_key_script(text);
    } catch (const std::invalid_argument& e) {
        bad(e.what());
    }
}

#ifndef KV_WINDOW
// A window run goes on in kurvanta-window: the one beside this program (found through its real
// path, so a symbolic link to it will do), else the one in the folder it is installed in.
[[noreturn]] void hand_over_to_window(char** argv) {
    char self[PATH_MAX];
    // readlink writes no terminating zero, so the string is built from the length it returns. If
    // it fails, the name the program was called by has to do.
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string dir = n > 0 ? std::string(self, std::size_t(n)) : std::string(argv[0]);
    std::size_t slash = dir.rfind('/');
    dir = slash == std::string::npos ? "." : dir.substr(0, slash);
    const std::string dirs[] = {dir, KV_INSTALL_BINDIR};
    for (const std::string& d : dirs) {
        std::string window = d + "/kurvanta-window";
        // execv returns only when it fails. A missing file sends the search on to the next folder;
        // any other error is reported at once, since the program is there but cannot be started.
        // The arguments go along whole, and the new program parses them again.
        execv(window.c_str(), argv);
        if (errno != ENOENT) {
            say("kurvanta: cannot start " + window + ": " + std::strerror(errno) + "\n");
            std::exit(1);
        }
    }
    say("kurvanta: no kurvanta-window in " + dirs[0] + " or " + dirs[1] +
        " (without a window: --headless)\n");
    std::exit(1);
}
#endif

}  // namespace

int main(int argc, char** argv) {
    // A write past a file-size limit, or into a pipe whose reader has gone, fails with an error
    // the program reports ("Disk full", "Cannot write ...") instead of ending it.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    // Looked for by position, as the option table of parse() does not hold it: it must be the
    // first word, with just the two file names after it.
    if (argc >= 2 && std::string(argv[1]) == "--convert") {
        if (argc != 4) bad("--convert needs an HPGL file and a .pdf, .svg or .png file to write");
        return kv::convert_hpgl(argv[2], argv[3], stderr);
    }
    Options o = parse(argc, argv);
#ifndef KV_WINDOW
    // Done before the key script is read and the transcript opened, so that this process does
    // neither for a window run.
    if (!o.headless) hand_over_to_window(argv);
#endif
    std::vector<kv::ScriptItem> script = read_script(o.keys);
    // Declared before the screen and the devices that are handed its bare pointer, so it is
    // destroyed after them. It stays null without --transcript.
    std::unique_ptr<kv::Transcript> transcript;
    try {
        if (!o.transcript.empty())
            transcript = std::make_unique<kv::Transcript>(o.transcript, !o.headless);
    } catch (const std::runtime_error& e) {
        bad(e.what());
    }

    kv::Screen screen;
    screen.set_transcript(transcript.get());
    std::unique_ptr<kv::Keyboard> keyboard;
    std::unique_ptr<kv::Clock> clock;
    std::unique_ptr<kv::Sound> sound;
    // Bare pointers to the devices in use, owned either by the window or by the three pointers
    // above. A null kb further down means that no window has supplied them.
    kv::Keyboard* kb = nullptr;
    kv::Clock* clk = nullptr;
    kv::Sound* snd = nullptr;
#ifdef KV_WINDOW
    std::unique_ptr<kv::SdlBackend> window;
    if (!o.headless) {
        try {
            // The script is moved from here or in the headless branch, never both: an opened
            // window sets kb, and a failed one returns.
            window = kv::open_sdl_backend(screen, std::move(script), transcript.get());
        } catch (const std::runtime_error& e) {
            say(std::string("kurvanta: ") + e.what() + "\n");
            return 1;
        }
        kb = &window->keyboard();
        clk = &window->clock();
        snd = &window->sound();
    }
#endif
    if (!kb) {
        auto headless_keys =
            std::make_unique<kv::HeadlessKeyboard>(std::move(script), screen, transcript.get());
        // The clock is made before the keyboard is handed over, as the keyboard is given a pointer
        // to it.
        clock = std::make_unique<kv::HeadlessClock>();
        headless_keys->set_clock(clock.get());
        keyboard = std::move(headless_keys);
        sound = std::make_unique<kv::HeadlessSound>(transcript.get());
        kb = keyboard.get();
        clk = clock.get();
        snd = sound.get();
    }
    kv::Platform platform{screen, *kb, *clk, *snd, transcript.get(), o.card, o.com, o.headless};
    std::unique_ptr<kv::FileWatch> watch;
    // Without --follow neither the platform nor the keyboard is given a watch.
    if (o.follow) {
        watch = std::make_unique<kv::FileWatch>();
        platform.watch = watch.get();
        kb->set_watch(watch.get());
    }

    int status = 0;
    bool script_ended = false;
    try {
        status = kv::run(platform, o.words);
    } catch (const kv::ScriptEnded&) {
        status = 3;
        // Remembered so that the message comes after the screen has been saved; a script that runs
        // out still leaves its screenshot and text.
        script_ended = true;
    } catch (const std::runtime_error& e) {
        say(std::string("kurvanta: ") + e.what() + "\n");
        status = 1;
    }
    // Each written whole or not at all (an older file stays as it was); one that fails does not
    // keep the other from being written.
    auto keep = [&](const std::string& name, void (kv::Screen::*write)(const std::string&) const) {
        // A run that ended before the screen was opened has nothing to save.
        if (!screen.is_open() || name.empty()) return;
        try {
            (screen.*write)(name);
        } catch (const std::runtime_error& e) {
            say(std::string("kurvanta: ") + e.what() + "\n");
            // An earlier status wins: 3 for an ended script stays 3 even if the screenshot fails,
            // while 0 becomes 1.
            if (status == 0) status = 1;
        }
    };
    keep(o.screenshot, &kv::Screen::write_png);
    keep(o.screen_text, &kv::Screen::write_text);
    if (script_ended) say("kurvanta: key script ended\n");
    return status;
}
