// The program from start-up to its end.
#include "app/run.h"

#include <cstdio>
#include <memory>

#include "app/main_loop.h"
#include "app/startup.h"

namespace kv {

int run(Platform& platform, const std::vector<std::string>& words) {
    std::string cmdline;  // the words joined by single blanks
    for (std::size_t i = 0; i < words.size(); ++i) cmdline += (i ? " " : "") + words[i];
    auto p = std::make_unique<Program>(platform);
    try {
        install_hooks(*p);
        start_up(*p, cmdline);
        command_line_files(*p, words);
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
