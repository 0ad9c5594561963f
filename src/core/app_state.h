// The start-up and main loop's own state.
#pragma once

#include <cstdint>
#include <string>

namespace kv {

struct AppState {
    std::int16_t cardtype = 0;  // graphics-card code
    bool colourscreen = false;  // the 16-colour screen
    std::int16_t version = 0;
    std::string cmdline;     // consumed once at start-up
    std::string mainchoice;  // the last choice of the main menu
    bool recovery_armed = false;
    double pi = 0, ln10 = 0, log10_5 = 0;
    std::uint32_t rnd = 0;  // state of the random generator
};

}  // namespace kv
