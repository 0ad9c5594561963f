// The window that shows the emulated screen, scaled to 4:3 with black bars and crisp pixels.
#pragma once

#include <cstdint>

#include "platform/screen.h"
#include "platform/sdl/view_rect.h"

struct SDL_Window;
struct SDL_Surface;

namespace kv {

class SdlVideo {
  public:
    explicit SdlVideo(const Screen& screen);  // throws std::runtime_error
    ~SdlVideo();
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;

    // Shows the screen when it changed or the window needs a repaint, at most once per
    // `min_interval` seconds; returns whether it presented.
    bool present(double min_interval = 0.016);
    // Something is left to show (a present was held back by the rate limit).
    bool due() const { return damaged_ || screen_.generation() != shown_; }
    void invalidate() { damaged_ = true; }  // the window was exposed or resized
    // Full screen (the desktop's size, the picture at the largest 4:3 that fits) or back to the
    // window's last size.
    void toggle_full_screen();

  private:
    bool draw(SDL_Surface* surface);
    void show();  // the window on the screen, once

    const Screen& screen_;
    SDL_Window* window_ = nullptr;
    // Nothing shown yet, on a window whose background the display paints black: the first frame
    // need only send the rows that hold something.
    bool blank_black_ = false;
    bool on_screen_ = false;
    std::uint64_t shown_ = ~std::uint64_t(0);
    bool damaged_ = true;
    std::uint64_t last_present_ms_ = 0;
};

}  // namespace kv
