// Wakes the window's wait for events when a descriptor has something to read (the file watch's).
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

namespace kv {

// A thread that blocks on the descriptor and, when it becomes readable, pushes an event that ends
// the window's wait; it then waits for rearm() (the descriptor was read) before it looks again.
// Nothing runs while the descriptor is quiet.
class ReadableWake {
  public:
    explicit ReadableWake(int fd);  // none for fd < 0
    ~ReadableWake();
    ReadableWake(const ReadableWake&) = delete;
    ReadableWake& operator=(const ReadableWake&) = delete;

    void rearm();

  private:
    void run();

    int fd_;
    int stop_[2] = {-1, -1};  // a pipe: written to end the thread
    std::mutex mutex_;
    std::condition_variable rearmed_;
    bool armed_ = true;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace kv
