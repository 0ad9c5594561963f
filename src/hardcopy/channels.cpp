// The HPGL file channel and the serial plotter channel.
#include "hardcopy/channels.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/error.h"
#include "platform/files.h"

namespace kv {

namespace {

constexpr std::size_t flush_at = 1 << 16;

[[noreturn]] void cannot_create(const std::string& name, const char* why) {
    throw Error(errcode::bad_name, "cannot create " + name + ": " + why);
}

}  // namespace

HpglFileChannel::HpglFileChannel(std::string_view name, Render render)
    : path_(resolve_name(name)), render_(std::move(render)) {
    if (path_.empty()) cannot_create(path_, "no name");
    std::size_t slash = path_.rfind('/');
    std::string last = slash == std::string::npos ? path_ : path_.substr(slash + 1);
    if (last.empty()) cannot_create(path_, "no name");
    if (last.find_first_of("*?") != std::string::npos) cannot_create(path_, "wildcards");
    struct stat st;
    if (stat(path_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) cannot_create(path_, "not a file");
    std::string dir = slash == std::string::npos ? "" : path_.substr(0, slash + 1);
    std::string tmpl = dir + ".kv-XXXXXX";
    std::vector<char> t(tmpl.begin(), tmpl.end());
    t.push_back('\0');
    fd_ = mkstemp(t.data());
    if (fd_ < 0) cannot_create(path_, std::strerror(errno));
    tmpname_ = t.data();
}

HpglFileChannel::~HpglFileChannel() {
    if (fd_ >= 0) close(fd_);
    if (!tmpname_.empty()) unlink(tmpname_.c_str());
}

void HpglFileChannel::line(std::string_view command) {
    buf_ += command;
    buf_ += "\r\n";
    if (buf_.size() >= flush_at && !render_) flush();
}

void HpglFileChannel::flush() {
    const char* p = buf_.data();
    std::size_t left = buf_.size();
    while (left > 0) {
        ssize_t n = ::write(fd_, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            throw Error(errcode::device_io, "cannot write " + path_ + ": " + std::strerror(errno));
        p += n;
        left -= std::size_t(n);
    }
    buf_.clear();
}

void HpglFileChannel::finish() {
    if (render_) buf_ = render_(buf_);
    flush();
    int fd = fd_;
    fd_ = -1;
    int err = replace_file(fd, tmpname_, path_);
    tmpname_.clear();
    if (err != 0)
        throw Error(errcode::device_io, "cannot write " + path_ + ": " + std::strerror(err));
}

SerialHpglChannel::~SerialHpglChannel() {
    // Abandoned: what the plotter has not taken is dropped, so closing the port does not wait.
    if (!finished_) port_.discard_output();
}

void SerialHpglChannel::line(std::string_view command) {
    std::string l(command);
    l += "\r\n";
    port_.write(l);
}

}  // namespace kv
