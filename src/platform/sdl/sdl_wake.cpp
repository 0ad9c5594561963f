// The wake-up thread: poll on the descriptor and a stop pipe, an SDL event when it is readable.
#include "platform/sdl/sdl_wake.h"

#include <SDL2/SDL.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace kv {

ReadableWake::ReadableWake(int fd) : fd_(fd) {
    // With no descriptor or no pipe, no thread starts, and fd_ at -1 makes rearm() return at once.
    if (fd_ < 0 || pipe(stop_) != 0) {
        fd_ = -1;
        return;
    }
    thread_ = std::thread([this] { run(); });
}

ReadableWake::~ReadableWake() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The thread sleeps either on rearmed_ or in poll(): the flag ends the first wait, the
        // byte in the pipe the second.
        stopping_ = true;
    }
    rearmed_.notify_all();
    const char c = 0;
    while (write(stop_[1], &c, 1) < 0 && errno == EINTR) {
    }
    thread_.join();
    // Closed only after the join, as run() may be polling stop_[0] until then.
    close(stop_[0]);
    close(stop_[1]);
}

void ReadableWake::rearm() {
    if (fd_ < 0) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (armed_) return;
        armed_ = true;
    }
    rearmed_.notify_all();
}

void ReadableWake::run() {
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            rearmed_.wait(lock, [this] { return armed_ || stopping_; });
            if (stopping_) return;
        }
        pollfd fds[2] = {{fd_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents) return;
        // Errors and hang-ups count too: poll() reports them unasked.
        if (fds[0].revents) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                // Disarmed before the push: a rearm() that answers the event could otherwise be
                // overwritten, leaving the thread asleep on rearmed_.
                armed_ = false;
            }
            SDL_Event e{};
            e.type = SDL_USEREVENT;  // handled as nothing: it only ends the wait
            SDL_PushEvent(&e);
        }
    }
}

}  // namespace kv
