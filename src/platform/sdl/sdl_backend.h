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
// takes over. Throws std::runtime_error when no window can be opened.
std::unique_ptr<SdlBackend> open_sdl_backend(Screen& screen, std::vector<ScriptItem> script,
                                             Transcript* transcript);

}  // namespace kv
