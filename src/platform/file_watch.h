// Watching files for change: inotify where the system grants it, else a look once a second.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace kv {

// Thrown by a wait for a key while the watch is armed and has news: the files are to be looked at
// before the next key.
struct FilesChanged : std::runtime_error {
    FilesChanged() : std::runtime_error("files changed") {}
};

// What a look at a path finds: enough to tell a write, a truncation or a replacement.
struct FileState {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};

    static FileState of(const std::string& path);
    bool operator==(const FileState& o) const;
};

struct FileChange {
    std::string path;
    bool removed = false;
};

class FileWatch {
  public:
    // A burst of writes is taken whole once it has rested this long, or once its first write has
    // waited the longest time; news is taken no more often than the spacing allows.
    static constexpr double settle = 0.1, longest = 0.5, spacing = 0.25;
    static constexpr double look_interval = 1.0;  // without inotify

    // clock: seconds on a steady clock (the real one when none is given).
    explicit FileWatch(bool use_inotify = true, std::function<double()> clock = nullptr);
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    // The files to watch from now on. One watched before keeps what is known of it; a new one is
    // known as it is now.
    void follow(const std::vector<std::string>& paths);
    bool follows(const std::string& path) const { return known_.count(path) > 0; }
    // What is known of a watched path (a missing file for one not watched).
    FileState known(const std::string& path) const;

    // True when a watched file is no longer as it is known (with inotify, looked at only after
    // an event; without, once a second; every file when all is set).
    bool pending(bool all = false);
    // pending(), once the writes have come to rest (see settle).
    bool due();
    // How long a wait may last before the watch wants to be looked at again.
    double rest() const;
    // The watched files that are no longer as known; that state becomes the known one.
    std::vector<FileChange> take();

    bool uses_inotify() const { return fd_ >= 0; }
    // The inotify descriptor (-1 without): readable when there is something to look at.
    int descriptor() const { return fd_; }

  private:
    void watch_folder(const std::string& folder);
    void look(double now, bool all);

    std::function<double()> clock_;
    int fd_ = -1;
    std::map<std::string, FileState> known_, seen_;  // seen_: at the last look
    std::map<std::string, int> folders_;             // folder -> watch descriptor, -1 refused
    bool pending_ = false;
    double first_ = 0, last_activity_ = 0, last_take_ = -1e9, last_look_ = -1e9;
};

// Waits, in real time, until path is no longer as `from` and has then stayed the same for
// FileWatch::settle; rest(s) waits s seconds meanwhile. False when `limit` seconds pass first.
bool wait_for_change(const std::string& path, const FileState& from, double limit,
                     const std::function<void(double)>& rest);

// The path as the watch keys it: absolute and without "." or ".." parts.
std::string watch_key(const std::string& path);

}  // namespace kv
