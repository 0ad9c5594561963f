// A whole program on the headless screen for the benchmarks and fuzz targets: keys of its own
// instead of a key script, a clock that takes no time, no sound, the hooks installed.
#pragma once

#include <memory>
#include <string>

#include "app/startup.h"
#include "core/program.h"
#include "platform/headless/headless.h"

namespace kvtest {

// Enter for every key the program waits for: messages are answered, names left empty, and
// every other question takes its default.
class EnterKeys : public kv::Keyboard {
  public:
    std::string wait_key() override { return "\r"; }
    std::string wait_key_for(double) override { return "\r"; }
    std::string poll() override { return ""; }
    std::string poll_idle() override { return "\r"; }
};

template <class Keys = EnterKeys>
struct HeadlessProgram {
    kv::Screen screen;
    Keys keys;
    kv::HeadlessClock clock;
    kv::HeadlessSound sound{nullptr};
    kv::Platform platform{screen, keys, clock, sound, nullptr, 8, {}, true};
    std::unique_ptr<kv::Program> p = std::make_unique<kv::Program>(platform);

    HeadlessProgram() { kv::install_hooks(*p); }
};

}  // namespace kvtest
