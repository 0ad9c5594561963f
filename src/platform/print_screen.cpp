// Print screen into the current folder.
#include "platform/print_screen.h"

#include <sys/stat.h>

#include <cstdio>

namespace kv {

std::string print_screen(const Screen& screen) {
    for (int n = 1; n <= 999; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "KVSCR%03d.PNG", n);
        struct stat st;
        if (stat(name, &st) == 0) continue;
        screen.write_png(name);
        return name;
    }
    return "";
}

}  // namespace kv
