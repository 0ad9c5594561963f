// The window backend: an SDL2 window that shows the emulated screen, its keyboard and its sound.
#pragma once

#include <memory>
#include <vector>

#include "platform/key_script.h"
#include "platform/platform.h"

namespace kv {

class SdlBackend {
public:
    virtual ~SdlBackend() = default;
    virtual Keyboard& keyboard() = 0;
    virtual Clock& clock() = 0;
    virtual Sound& sound() = 0;
};

// Opens the window for the screen. The script's keys are typed first, then the real keyboard
// takes over. Throws std::runtime_error when no window can be opened. The backend lives in a
// module of its own (libkurvanta-sdl.so beside the program), so that a headless run never loads
// SDL and its libraries: this loads the module and calls kv_open_sdl_backend in it.
std::unique_ptr<SdlBackend> open_sdl_backend(Screen& screen, std::vector<ScriptItem> script,
                                             Transcript* transcript);

}  // namespace kv

// The module's entry; the caller owns the result.
extern "C" kv::SdlBackend* kv_open_sdl_backend(kv::Screen& screen,
                                               std::vector<kv::ScriptItem>& script,
                                               kv::Transcript* transcript);

namespace kv {

}  // namespace kv
