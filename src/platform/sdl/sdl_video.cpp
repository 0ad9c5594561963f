// The SDL window and its pixels.
#include "platform/sdl/sdl_video.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/sdl/picture_rows.h"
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

// With no session bus to be found, libdbus runs dbus-launch to look for one (SDL asks for the bus
// as the window opens, for input methods). Where that program is not installed the answer is
// known beforehand, and while one lives SDL is told so: an address of no known kind, which
// libdbus turns down at once instead of starting a process that fails.
class NoBusSearch {
  public:
    NoBusSearch() {
        if (std::getenv("DBUS_SESSION_BUS_ADDRESS")) return;
        const char* run = std::getenv("XDG_RUNTIME_DIR");
        if (run && *run == '/' && access((std::string(run) + "/bus").c_str(), F_OK) == 0) return;
        if (access("/usr/bin/dbus-launch", X_OK) == 0) return;  // where libdbus looks for it
        set_ = setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1) == 0;
    }
    ~NoBusSearch() {
        if (set_) unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    NoBusSearch(const NoBusSearch&) = delete;
    NoBusSearch& operator=(const NoBusSearch&) = delete;

  private:
    bool set_ = false;
};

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

// Until the first frame the display paints the window black itself (X11, 32-bit pixels without
// alpha, where 0 is black): that frame need not send the black rows. Returns whether it does.
// Afterwards the background is none again, as SDL made it: a part of the window that comes into
// view keeps its pixels until the next frame instead of going black for a moment.
bool black_background(SDL_Window* window, bool black) {
#ifdef SDL_VIDEO_DRIVER_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    const Uint32 format = SDL_GetWindowPixelFormat(window);
    if (black &&
        (SDL_PIXELTYPE(format) != SDL_PIXELTYPE_PACKED32 || SDL_ISPIXELFORMAT_ALPHA(format)))
        return false;
    if (black)
        XSetWindowBackground(info.info.x11.display, info.info.x11.window, 0);
    else
        XSetWindowBackgroundPixmap(info.info.x11.display, info.info.x11.window, None);
    return true;
#else
    (void)window;
    (void)black;
    return false;
#endif
}

}  // namespace

SdlVideo::SdlVideo(const Screen& screen) : screen_(screen) {
    let_xlib_keep_compose_table();
    NoBusSearch no_bus_search;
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
    // A 640 x 350 picture of 16 colours needs no GPU: it is scaled straight into the window's own
    // framebuffer (memory shared with the X server), and no OpenGL driver (a software one on
    // most machines, with its threads and 80 MB) is loaded at all.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    int w, h;
    first_size(w, h);
    window_ = SDL_CreateWindow("Kurvanta", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (!window_) {
        std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("cannot open the window: " + why);
    }
    SDL_SetWindowMinimumSize(window_, 320, 240);
    if (!SDL_GetWindowSurface(window_)) {
        std::string why = SDL_GetError();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("cannot draw into the window: " + why);
    }
    blank_black_ = black_background(window_, true);
    // The window is shown with its first frame, which the program draws before it first waits:
    // the title at once, not an empty window first.
}

SdlVideo::~SdlVideo() {
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlVideo::toggle_full_screen() {
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    // The desktop's own mode: no mode switch, so the way back restores the window as it was.
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    damaged_ = true;
}

bool SdlVideo::present(double min_interval) {
    bool changed = screen_.generation() != shown_;
    if (!changed && !damaged_) return false;
    std::uint64_t now = SDL_GetTicks64();
    if (now - last_present_ms_ < std::uint64_t(min_interval * 1000)) return false;
    last_present_ms_ = now;
    // Made again by SDL after the window changed size.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) throw std::runtime_error(std::string("window surface: ") + SDL_GetError());
    if (!draw(surface)) return false;  // still due: the next pump tries again
    shown_ = screen_.generation();
    damaged_ = false;
    return true;
}

void SdlVideo::show() {
    if (on_screen_) return;
    on_screen_ = true;
    SDL_ShowWindow(window_);
}

bool SdlVideo::draw(SDL_Surface* surface) {
    const SDL_PixelFormat* format = surface->format;
    // A display of other than 32-bit pixels gets the picture converted from 32-bit rows.
    SDL_Surface* rows32 = surface;
    if (format->BytesPerPixel != 4) {
        rows32 =
            SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_RGB888);
        if (!rows32) return false;
    }
    std::uint32_t colour[16];
    bool lit[16];
    for (int i = 0; i < 16; ++i) {
        const std::uint32_t rgb = screen_.rgb(i) & 0xFFFFFF;
        colour[i] = SDL_MapRGB(rows32->format, Uint8(rgb >> 16), Uint8(rgb >> 8), Uint8(rgb));
        lit[i] = rgb != 0;
    }
    const IndexPicture picture{screen_.pixels().data(), screen_.is_open() ? screen_.width() : 0,
                               screen_.is_open() ? screen_.height() : 0};
    PictureRows rows(picture, colour, SDL_MapRGB(rows32->format, 0, 0, 0));
    const ViewRect view = fit_4_3(surface->w, surface->h);
    if (SDL_MUSTLOCK(rows32) && SDL_LockSurface(rows32) != 0) {
        if (rows32 != surface) SDL_FreeSurface(rows32);
        return false;
    }
    const PixelRows out{static_cast<std::uint8_t*>(rows32->pixels), rows32->pitch, rows32->w,
                        rows32->h};
    bool ok;
    if (blank_black_ && rows32 == surface) {
        std::vector<SDL_Rect> rects;
        for (auto [first, end] : rows.lit_bands(view, lit)) {
            rows.draw(out, view, first, end);
            rects.push_back({view.x, first, view.w, end - first});
        }
        if (SDL_MUSTLOCK(rows32)) SDL_UnlockSurface(rows32);
        show();
        ok = rects.empty() ||
             SDL_UpdateWindowSurfaceRects(window_, rects.data(), int(rects.size())) == 0;
    } else {
        rows.draw(out, view, 0, out.h);
        if (SDL_MUSTLOCK(rows32)) SDL_UnlockSurface(rows32);
        ok = rows32 == surface || SDL_BlitSurface(rows32, nullptr, surface, nullptr) == 0;
        if (rows32 != surface) SDL_FreeSurface(rows32);
        show();
        ok = ok && SDL_UpdateWindowSurface(window_) == 0;
    }
    if (ok && blank_black_) {
        blank_black_ = false;
        black_background(window_, false);
    }
    return ok;
}

}  // namespace kv
