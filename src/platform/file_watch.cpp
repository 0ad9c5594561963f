// The file watch: folder watches through inotify, and looks at size, time and node.
#include "platform/file_watch.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <limits>
#include <set>

namespace kv {

namespace {

// What may change a watched file: a write, a truncation, a rename over it, its removal.
constexpr std::uint32_t folder_events = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_FROM |
                                        IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_DELETE_SELF |
                                        IN_MOVE_SELF;

// Works on the text of a watch_key path alone, without touching the disk: "/data/run.txt" gives
// "/data". The result is the key into folders_.
std::string folder_of(const std::string& path) {
    return std::filesystem::path(path).parent_path().string();
}

double steady_now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

FileState FileState::of(const std::string& path) {
    FileState s;
    struct stat st {};
    // Whatever the reason stat fails, the path counts as missing. stat follows a symbolic link, so
    // the state is that of its target.
    if (::stat(path.c_str(), &st) != 0) return s;
    s.exists = true;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = st.st_size;
    s.mtime = st.st_mtim;
    return s;
}

bool FileState::operator==(const FileState& o) const {
    if (exists != o.exists) return false;
    // Two missing files are equal; the other fields mean nothing then.
    if (!exists) return true;
    return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
           mtime.tv_nsec == o.mtime.tv_nsec;
}

// Normalises the text only, so the file need not exist and links are not resolved: "/a/b/../c"
// becomes "/a/c". When no absolute path can be had, the path is normalised as given.
std::string watch_key(const std::string& path) {
    std::error_code ec;
    std::filesystem::path abs = std::filesystem::absolute(path, ec);
    if (ec) abs = path;
    return abs.lexically_normal().string();
}

FileWatch::FileWatch(bool use_inotify, std::function<double()> clock)
    : clock_(clock ? std::move(clock) : std::function<double()>(steady_now)) {
    // Non-blocking, because look() reads until nothing is left. On failure fd_ is negative, every
    // folder is marked refused and look() goes by time instead.
    if (use_inotify) fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
}

FileWatch::~FileWatch() {
    if (fd_ >= 0) ::close(fd_);
}

void FileWatch::watch_folder(const std::string& folder) {
    if (folders_.count(folder)) return;
    int wd = -1;
    if (fd_ >= 0) wd = inotify_add_watch(fd_, folder.empty() ? "/" : folder.c_str(), folder_events);
    folders_[folder] = wd < 0 ? -1 : wd;
}

// Builds the new maps beside the old ones, so that news not yet taken about a file that stays
// watched is not lost.
void FileWatch::follow(const std::vector<std::string>& paths) {
    std::map<std::string, FileState> known, seen;
    std::set<std::string> folders;
    for (const std::string& raw : paths) {
        const std::string path = watch_key(raw);
        if (known.count(path)) continue;
        auto k = known_.find(path);
        if (k != known_.end()) {
            known[path] = k->second;
            seen[path] = seen_[path];
        } else {
            known[path] = seen[path] = FileState::of(path);
        }
        folders.insert(folder_of(path));
    }
    // Watches of folders that no longer hold a followed file are given up; the others keep their
    // descriptor.
    for (auto it = folders_.begin(); it != folders_.end();) {
        if (folders.count(it->first)) {
            ++it;
            continue;
        }
        if (fd_ >= 0 && it->second >= 0) inotify_rm_watch(fd_, it->second);
        it = folders_.erase(it);
    }
    for (const std::string& f : folders) watch_folder(f);
    known_ = std::move(known);
    seen_ = std::move(seen);
    pending_ = false;
    for (const auto& [path, state] : known_)
        if (!(seen_[path] == state)) pending_ = true;
}

FileState FileWatch::known(const std::string& path) const {
    auto it = known_.find(watch_key(path));
    return it == known_.end() ? FileState{} : it->second;
}

// Drains the inotify queue without decoding it: one event anywhere makes every file in a watched
// folder be looked at again. Files in refused folders are looked at once per look_interval.
void FileWatch::look(double now, bool all) {
    bool event = false;
    if (fd_ >= 0) {
        alignas(inotify_event) char buf[4096];
        for (;;) {
            ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n > 0) {
                event = true;
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            break;  // EAGAIN: nothing more now
        }
    }
    const bool look_refused = all || now - last_look_ >= look_interval;
    if (look_refused) last_look_ = now;
    bool activity = false, was_pending = pending_;
    pending_ = false;
    for (auto& [path, state] : seen_) {
        const bool watched = folders_[folder_of(path)] >= 0;
        if (all || (watched ? event : look_refused)) {
            FileState now_state = FileState::of(path);
            if (!(now_state == state)) {
                state = now_state;
                activity = true;
            }
        }
        // Compared with the known state, not the last seen one, so a file that returns to its
        // known state is no longer news.
        if (!(state == known_[path])) pending_ = true;
    }
    if (!pending_) return;
    // The longest wait counts from here, and later activity moves only last_activity_.
    if (!was_pending) first_ = last_activity_ = now;
    if (activity) last_activity_ = now;
}

bool FileWatch::pending(bool all) {
    look(clock_(), all);
    return pending_;
}

bool FileWatch::due() {
    const double now = clock_();
    look(now, false);
    if (!pending_) return false;
    // With a first change at 10.0 and another every 0.05 s, settle is never reached, but longest
    // makes the news due at 10.5. If taken then, nothing more is due before 10.75.
    const bool rested = now - last_activity_ >= settle || now - first_ >= longest;
    return rested && now - last_take_ >= spacing;
}

// Mirrors the conditions of due(). With first and last activity at 10.0 and a take at 9.95, news
// is due at 10.2, so at 10.05 the answer is 0.15. Infinity means only an inotify event can bring
// news.
double FileWatch::rest() const {
    const double now = clock_();
    double r = std::numeric_limits<double>::infinity();
    if (pending_) {
        double at = std::min(last_activity_ + settle, first_ + longest);
        at = std::max(at, last_take_ + spacing);
        r = std::max(0.0, at - now);
    }
    for (const auto& [folder, wd] : folders_)
        if (wd < 0) r = std::min(r, std::max(0.0, last_look_ + look_interval - now));
    return r;
}

std::vector<FileChange> FileWatch::take() {
    const double now = clock_();
    // Looks at every file whatever the timing, so the states handed out are current even without
    // an event.
    look(now, true);
    std::vector<FileChange> out;
    for (auto& [path, state] : seen_) {
        FileState& k = known_[path];
        if (state == k) continue;
        out.push_back({path, !state.exists});
        k = state;
    }
    pending_ = false;
    last_take_ = now;
    return out;
}

bool wait_for_change(const std::string& path, const FileState& from, double limit,
                     const std::function<void(double)>& rest) {
    // Uses the real clock, not a FileWatch's, and limit covers both the wait for the change and
    // the wait for quiet.
    constexpr double step = 0.02;
    const double start = steady_now();
    FileState last = FileState::of(path);
    while (last == from) {
        if (steady_now() - start > limit) return false;
        rest(step);
        last = FileState::of(path);
    }
    double quiet_since = steady_now();
    for (;;) {
        rest(step);
        FileState s = FileState::of(path);
        const double t = steady_now();
        if (!(s == last)) {
            last = s;
            // Tested before the limit, so a file found settled on the last round still counts.
            quiet_since = t;
        } else if (t - quiet_since >= FileWatch::settle) {
            return true;
        }
        if (t - start > limit) return false;
    }
}

}  // namespace kv
