// Placeholder until the window backend lands.
#include "platform/sdl/sdl_backend.h"

#include <stdexcept>

namespace kv {

std::unique_ptr<SdlBackend> open_sdl_backend(Screen&, std::vector<ScriptItem>, Transcript*) {
    throw std::runtime_error("the window is not available in this build; use --headless");
}

}  // namespace kv
