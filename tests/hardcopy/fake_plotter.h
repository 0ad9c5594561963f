// A plotter at the far end of a pseudo-terminal: the program opens the other end as its "COM"
// device. A thread collects what arrives, answers "OP;", or stops reading and hangs up.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace kvtest {

class FakePlotter {
  public:
    enum class Mode {
        reads,  // takes everything
        stops,  // takes the first "IN;", then nothing; hangs up once the program is stuck
    };

    // op_answer: sent (as it is) after every "OP;" that arrives; empty: no answer.
    explicit FakePlotter(Mode mode = Mode::reads, std::string op_answer = "")
        : mode_(mode), op_answer_(std::move(op_answer)) {
        char name[128];
        if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0)
            throw std::runtime_error("openpty failed");
        path = name;
        // The program must not hold the plotter's end: its hang-up would not reach it.
        fcntl(master_, F_SETFD, FD_CLOEXEC);
        fcntl(slave_, F_SETFD, FD_CLOEXEC);
        termios t;
        tcgetattr(slave_, &t);
        cfmakeraw(&t);
        tcsetattr(slave_, TCSANOW, &t);
        fcntl(master_, F_SETFL, O_NONBLOCK);
        thread_ = std::thread([this] { run(); });
    }
    FakePlotter(const FakePlotter&) = delete;
    FakePlotter& operator=(const FakePlotter&) = delete;
    ~FakePlotter() {
        stop();
        if (slave_ >= 0) close(slave_);
    }

    // Ends the thread; afterwards received() is complete.
    void stop() {
        done_ = true;
        if (thread_.joinable()) thread_.join();
        // What the program wrote before it ended may still be on its way through the terminal
        // (the kernel hands it over later on a loaded machine): taken until none comes for a while.
        if (mode_ == Mode::reads && master_ >= 0) {
            char buf[4096];
            pollfd pfd{master_, POLLIN, 0};
            while (poll(&pfd, 1, 300) > 0) {
                const ssize_t n = read(master_, buf, sizeof buf);
                if (n <= 0) break;
                std::lock_guard<std::mutex> lock(mutex_);
                received_.append(buf, std::size_t(n));
            }
        }
        if (master_ >= 0) close(master_);
        master_ = -1;
    }

    std::string received() {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }
    bool hung_up() const { return hung_up_; }

    std::string path;  // the device the program is to open

  private:
    void run() {
        std::size_t answered = 0;  // "OP;" lines answered so far
        int pending = -1, still = 0;
        while (!done_) {
            if (mode_ == Mode::stops && received().find("IN;\r\n") != std::string::npos) {
                // No more reading: once the program's output stands still, it is stuck.
                int n = 0;
                ioctl(master_, FIONREAD, &n);
                still = n == pending && n > 0 ? still + 1 : 0;
                pending = n;
                if (still >= 5) {
                    close(master_);
                    master_ = -1;
                    hung_up_ = true;
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                continue;
            }
            pollfd pfd{master_, POLLIN, 0};
            if (poll(&pfd, 1, 20) <= 0) continue;
            char buf[4096];
            ssize_t n = read(master_, buf, mode_ == Mode::stops ? 1 : sizeof buf);
            if (n <= 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                continue;
            }
            std::size_t ops = 0;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                received_.append(buf, std::size_t(n));
                for (std::size_t at = 0; (at = received_.find("OP;\r\n", at)) != std::string::npos;
                     ++at)
                    ++ops;
            }
            for (; answered < ops; ++answered)
                if (!op_answer_.empty()) write(master_, op_answer_.data(), op_answer_.size());
        }
    }

    Mode mode_;
    std::string op_answer_;
    int master_ = -1, slave_ = -1;
    std::thread thread_;
    std::atomic<bool> done_{false}, hung_up_{false};
    std::mutex mutex_;
    std::string received_;
};

}  // namespace kvtest
