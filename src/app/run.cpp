// The program from start-up to its end.
#include "app/run.h"

#include <cstdio>
#include <memory>

#include "app/main_loop.h"
#include "app/startup.h"
#include "data/data_menu.h"
#include "data/store.h"
#include "plot/pipeline.h"

namespace kv {

namespace {

// The file named on the command line is read without questions and plotted.
void command_line_file(Program& p) {
    std::string cmd = p.app.cmdline;
    if (cmd.empty() || upper(cmd.size() >= 2 ? cmd.substr(cmd.size() - 2) : cmd) == "/M") {
        p.app.cmdline.clear();
        return;
    }
    guarded(p, [&] {
        // A name longer than a typed one could not be kept by the set (a saved configuration
        // would refuse it): it is asked for again, as a name not found is.
        if (!setname_fits(cmd)) {
            p.ui.show_message("File name too long");
            read_from_name_prompt(p);
            return;
        }
        p.store.curname = cmd;
        read_named_file(p);
    });
    p.app.cmdline.clear();
    if (p.store.unplotted) guarded(p, [&] { screen_plot(p); });
}

}  // namespace

int run(Platform& platform, const std::string& cmdline) {
    auto p = std::make_unique<Program>(platform);
    try {
        install_hooks(*p);
        start_up(*p, cmdline);
        command_line_file(*p);
        return main_loop(*p);
    } catch (const ProgramEnd& end) {
        return end.status;
    } catch (const QuitRequested&) {
        return 0;
    } catch (const Error& e) {
        // Before the first file name was accepted there is no recovery: the platform reports.
        std::fprintf(stderr, "kurvanta: %s (error %d)\n", e.what(), int(e.code()));
        return 1;
    }
}

}  // namespace kv
