// The SDL window, renderer and screen texture.
#include "platform/sdl/sdl_video.h"

#include <SDL2/SDL.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/sdl/quiet_stderr.h"

namespace kv {

namespace {

// Under a UTF-8 locale Xlib reads a table of some 5700 compose sequences each time a window
// opens, unless it may keep a compiled copy: a folder in the user's cache lets it (it keeps none
// for root). A folder the user gave, or ~/.compose-cache, which Xlib uses itself, stands.
void let_xlib_keep_compose_table() {
    if (std::getenv("XCOMPOSECACHE")) return;
    const char* home = std::getenv("HOME");
    const char* cache = std::getenv("XDG_CACHE_HOME");
    std::string dir;
    if (cache && *cache == '/')
        dir = cache;
    else if (home && *home == '/')
        dir = std::string(home) + "/.cache";
    else
        return;
    struct stat st;
    if (home && stat((std::string(home) + "/.compose-cache").c_str(), &st) == 0) return;
    mkdir(dir.c_str(), 0700);
    dir += "/kurvanta";
    mkdir(dir.c_str(), 0700);
    if (stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) setenv("XCOMPOSECACHE", dir.c_str(), 0);
}

// The first size of the window: the largest 4:3 that fits a good part of the desktop.
void first_size(int& w, int& h) {
    w = 960;
    h = 720;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return;
    int hmax = std::min(usable.h * 85 / 100, usable.w * 90 / 100 * 3 / 4);
    if (hmax >= 300 && hmax < h) {
        h = hmax;
        w = h * 4 / 3;
    }
}

}  // namespace

SdlVideo::SdlVideo(const Screen& screen) : screen_(screen) {
    let_xlib_keep_compose_table();
    // The display's libraries may talk on stderr as they start; what fails is said below.
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error(std::string("cannot open the window: ") + SDL_GetError());
    // Without a display SDL falls back to drawing nowhere, which would leave an invisible program
    // waiting for keys; only a user who asks for such a driver gets it.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && *asked)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error(
            "cannot open the window: no display (--headless runs without one)");
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // A 640 x 350 picture of 16 colours needs no GPU: SDL's software renderer draws into the
    // window's own framebuffer, and no OpenGL driver (a software one on most machines, with its
    // threads and 80 MB) is loaded at all.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    int w, h;
    first_size(w, h);
    window_ = SDL_CreateWindow("Kurvanta", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("cannot open the window: " + why);
    }
    SDL_SetWindowMinimumSize(window_, 320, 240);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        std::string why = SDL_GetError();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("cannot draw into the window: " + why);
    }
    // No frame yet: the first one, which sets up the window's pixels and takes a few ms, shows
    // the title when the program first waits.
}

SdlVideo::~SdlVideo() {
    if (texture_) SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlVideo::toggle_full_screen() {
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    // The desktop's own mode: no mode switch, so the way back restores the window as it was.
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    damaged_ = true;
}

void SdlVideo::upload() {
    int w = screen_.width(), h = screen_.height();
    if (w != tex_w_ || h != tex_h_) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!texture_) throw std::runtime_error(std::string("window texture: ") + SDL_GetError());
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
        tex_w_ = w;
        tex_h_ = h;
    }
    std::uint32_t colour[16];
    for (int i = 0; i < 16; ++i) colour[i] = 0xFF000000u | screen_.rgb(i);
    void* data;
    int pitch;
    if (SDL_LockTexture(texture_, nullptr, &data, &pitch) != 0) return;
    const std::uint8_t* src = screen_.pixels().data();
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(data) + y * pitch);
        for (int x = 0; x < w; ++x) row[x] = colour[src[x] & 15];
        src += w;
    }
    SDL_UnlockTexture(texture_);
}

void SdlVideo::device_lost() {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    tex_w_ = tex_h_ = 0;
    damaged_ = true;
}

bool SdlVideo::present(double min_interval) {
    bool changed = screen_.generation() != shown_;
    if (!changed && !damaged_) return false;
    std::uint64_t now = SDL_GetTicks64();
    if (now - last_present_ms_ < std::uint64_t(min_interval * 1000)) return false;
    last_present_ms_ = now;
    int ow, oh;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    const ViewRect v = fit_4_3(ow, oh);
    // Black bars beside the picture; a picture that fills the window needs none.
    if (!screen_.is_open() || v.w != ow || v.h != oh) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    if (screen_.is_open()) {
        upload();
        SDL_Rect dst{v.x, v.y, v.w, v.h};
        SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    }
    SDL_RenderPresent(renderer_);
    shown_ = screen_.generation();
    damaged_ = false;
    return true;
}

}  // namespace kv
