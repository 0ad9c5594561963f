// The in-process program.
#include "support/program_fixture.h"

#include "app/shared.h"
#include "platform/key_script.h"

namespace kvtest {

TestProgram::TestProgram(const std::string& keys, int card)
    : keyboard(kv::parse_key_script(keys), screen, nullptr),
      sound(nullptr),
      platform{screen, keyboard, clock, sound, nullptr, card, {}, true},
      program(std::make_unique<kv::Program>(platform)) {}

void TestProgram::initialise() { kv::initialise_program(*program, false); }

}  // namespace kvtest
