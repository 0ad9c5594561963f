// Keeps the libraries' own complaints off stderr for a while.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace kv {

// While one lives, whatever is written to stderr goes to /dev/null: SDL's drivers and the
// libraries they load (ALSA, PulseAudio, Xlib) print pages of their own where one line of ours,
// or none, says what matters.
class QuietStderr {
  public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(2);
        int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) dup2(null, 2);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ < 0) return;
        dup2(saved_, 2);
        close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_;
};

}  // namespace kv
