// Loading the window backend's module on demand.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <stdexcept>
#include <string>

#include "platform/sdl/sdl_backend.h"

namespace kv {

namespace {

// The folder the running program lies in; the module is installed beside it.
std::string program_folder() {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    std::string p(path, std::size_t(n));
    std::size_t slash = p.rfind('/');
    return slash == std::string::npos ? "." : p.substr(0, slash);
}

}  // namespace

std::unique_ptr<SdlBackend> open_sdl_backend(Screen& screen, std::vector<ScriptItem> script,
                                             Transcript* transcript) {
    std::string module = program_folder() + "/libkurvanta-sdl.so";
    // Kept loaded for the rest of the run: the backend's code lives there.
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) throw std::runtime_error(std::string("cannot load the window: ") + dlerror());
    using Open = SdlBackend* (*)(Screen&, std::vector<ScriptItem>&, Transcript*);
    auto open = reinterpret_cast<Open>(dlsym(handle, "kv_open_sdl_backend"));
    if (!open) throw std::runtime_error("cannot load the window: " + module + " is damaged");
    return std::unique_ptr<SdlBackend>(open(screen, script, transcript));
}

}  // namespace kv
