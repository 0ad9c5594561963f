// The program from start-up to its end.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace kv {

// Runs the program on a backend with the command line's words that are no options; returns the
// exit status. A headless key script that runs out propagates ScriptEnded.
int run(Platform& platform, const std::vector<std::string>& words);

}  // namespace kv
