// A whole program in the test process, on the headless backend: for tests that call the
// program's procedures directly and look at its state, screen and transcript.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/program.h"
#include "platform/headless/headless.h"

namespace kvtest {

struct TestProgram {
    // keys: a key script for the questions the procedures ask; card: what the probe reports.
    explicit TestProgram(const std::string& keys = "", int card = 8);

    // Runs the program initialisation, which opens the working screen.
    void initialise();

    kv::Program& p() { return *program; }

    // One set plotted as the pipeline leaves it: x, y are store values (plot units) at store
    // position 1 on, the axes run from xlo to xhi and ylo to yhi (decades on a log axis), and
    // xwork/ywork hold the points' frame fractions.
    void place_set(const std::vector<float>& x, const std::vector<float>& y, float xlo, float xhi,
                   float ylo, float yhi, bool logx = false, bool logy = false);

    kv::Screen screen;
    kv::HeadlessKeyboard keyboard;
    kv::HeadlessClock clock;
    kv::HeadlessSound sound;
    kv::Platform platform;
    std::unique_ptr<kv::Program> program;
};

}  // namespace kvtest
