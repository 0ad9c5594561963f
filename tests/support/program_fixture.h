// A whole program in the test process, on the headless backend: for tests that call the
// program's procedures directly and look at its state, screen and transcript.
#pragma once

#include <memory>
#include <string>

#include "app/program.h"
#include "platform/headless/headless.h"

namespace kvtest {

struct TestProgram {
    // keys: a key script for the questions the procedures ask; card: what the probe reports.
    explicit TestProgram(const std::string& keys = "", int card = 8);

    // Runs the program initialisation, which opens the working screen.
    void initialise();

    kv::Program& p() { return *program; }

    kv::Screen screen;
    kv::HeadlessKeyboard keyboard;
    kv::HeadlessClock clock;
    kv::HeadlessSound sound;
    kv::Platform platform;
    std::unique_ptr<kv::Program> program;
};

}  // namespace kvtest
