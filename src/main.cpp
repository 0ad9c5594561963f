// Kurvanta: options, the choice of backend, and the run.
#include <csignal>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/run.h"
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

constexpr const char* usage =
    "usage: kurvanta [options] [data file]\n"
    "  --headless            no window and no sound; keys only from the key script\n"
    "  --keys FILE           key script, typed before the keyboard takes over\n"
    "  --transcript FILE     write one line per screen, key and sound event\n"
    "  --screenshot FILE     at the end, the screen as a PNG\n"
    "  --screen-text FILE    at the end, the text rows of the screen\n"
    "  --card N              the graphics-card code the adapter reports (default 8)\n"
    "  --com N=PATH          the device that COM N opens (default /dev/ttyS<N-1>)\n"
    "  --help, --version\n";

struct Options {
    bool headless = false;
    std::string keys, transcript, screenshot, screen_text;
    int card = 8;
    std::map<int, std::string> com;
    std::string cmdline;
};

[[noreturn]] void bad(const std::string& message) {
    std::cerr << "kurvanta: " << message << "\n";
    std::exit(2);
}

int parse_int(const std::string& opt, const std::string& v) {
    try {
        std::size_t used;
        int n = std::stoi(v, &used);
        if (used == v.size()) return n;
    } catch (const std::exception&) {
    }
    bad(opt + " needs a whole number, not '" + v + "'");
}

Options parse(int argc, char** argv) {
    Options o;
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a.rfind("--", 0) != 0) {
            words.push_back(a);
            continue;
        }
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) bad(a + " needs a value");
            return argv[++i];
        };
        if (a == "--help") {
            std::cout << usage;
            std::exit(0);
        } else if (a == "--version") {
            std::cout << "Kurvanta version 127\n";
            std::exit(0);
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--keys") {
            o.keys = value();
        } else if (a == "--transcript") {
            o.transcript = value();
        } else if (a == "--screenshot") {
            o.screenshot = value();
        } else if (a == "--screen-text") {
            o.screen_text = value();
        } else if (a == "--card") {
            o.card = parse_int(a, value());
        } else if (a == "--com") {
            std::string v = value();
            std::size_t eq = v.find('=');
            if (eq == std::string::npos || eq + 1 == v.size()) bad("--com needs N=PATH");
            o.com[parse_int(a, v.substr(0, eq))] = v.substr(eq + 1);
        } else {
            bad("unknown option " + a + " (see --help)");
        }
    }
    for (std::size_t i = 0; i < words.size(); ++i) o.cmdline += (i ? " " : "") + words[i];
    return o;
}

std::vector<kv::ScriptItem> read_script(const std::string& path) {
    if (path.empty()) return {};
    std::ifstream in(path, std::ios::binary);
    if (!in) bad("cannot read the key script " + path);
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        return kv::parse_key_script(ss.str());
    } catch (const std::invalid_argument& e) {
        bad(e.what());
    }
}

#ifndef KV_WINDOW
// A window run goes on in kurvanta-window, which lies beside this program.
[[noreturn]] void hand_over_to_window(char** argv) {
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string dir = n > 0 ? std::string(self, std::size_t(n)) : std::string(argv[0]);
    std::size_t slash = dir.rfind('/');
    dir = slash == std::string::npos ? "." : dir.substr(0, slash);
    std::string window = dir + "/kurvanta-window";
    execv(window.c_str(), argv);
    std::cerr << "kurvanta: cannot start " << window << ": " << std::strerror(errno) << "\n";
    std::exit(1);
}
#endif

}  // namespace

int main(int argc, char** argv) {
    // A write past a file-size limit, or into a pipe whose reader has gone, fails with an error
    // the program reports ("Disk full", "Cannot write ...") instead of ending it.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    Options o = parse(argc, argv);
#ifndef KV_WINDOW
    if (!o.headless) hand_over_to_window(argv);
#endif
    std::vector<kv::ScriptItem> script = read_script(o.keys);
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
    kv::Keyboard* kb = nullptr;
    kv::Clock* clk = nullptr;
    kv::Sound* snd = nullptr;
#ifdef KV_WINDOW
    std::unique_ptr<kv::SdlBackend> window;
    if (!o.headless) {
        try {
            window = kv::open_sdl_backend(screen, std::move(script), transcript.get());
        } catch (const std::runtime_error& e) {
            std::cerr << "kurvanta: " << e.what() << "\n";
            return 1;
        }
        kb = &window->keyboard();
        clk = &window->clock();
        snd = &window->sound();
    }
#endif
    if (!kb) {
        keyboard =
            std::make_unique<kv::HeadlessKeyboard>(std::move(script), screen, transcript.get());
        clock = std::make_unique<kv::HeadlessClock>();
        sound = std::make_unique<kv::HeadlessSound>(transcript.get());
        kb = keyboard.get();
        clk = clock.get();
        snd = sound.get();
    }
    kv::Platform platform{screen, *kb, *clk, *snd, transcript.get(), o.card, o.com, o.headless};

    int status = 0;
    bool script_ended = false;
    try {
        status = kv::run(platform, o.cmdline);
    } catch (const kv::ScriptEnded&) {
        status = 3;
        script_ended = true;
    } catch (const std::runtime_error& e) {
        std::cerr << "kurvanta: " << e.what() << "\n";
        status = 1;
    }
    try {
        if (screen.is_open() && !o.screenshot.empty()) screen.write_png(o.screenshot);
        if (screen.is_open() && !o.screen_text.empty()) screen.write_text(o.screen_text);
    } catch (const std::runtime_error& e) {
        std::cerr << "kurvanta: " << e.what() << "\n";
        if (status == 0) status = 1;
    }
    if (script_ended) std::cerr << "kurvanta: key script ended\n";
    return status;
}
