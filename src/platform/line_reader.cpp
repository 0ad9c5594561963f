// Text lines read from a file as they are needed, through a buffer kept by the caller.
#include "platform/line_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/error.h"
#include "platform/files.h"

namespace kv {

namespace {

constexpr std::size_t chunk = 64 * 1024;  // what one read asks for, and the buffer's usual size
constexpr std::size_t unknown = std::string::npos;

}  // namespace

LineReader::LineReader(std::string_view name, std::string& buffer) : buf_(&buffer) {
    path_ = resolve_name(name);
    fd_ = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) throw Error(file_error_code(errno), "cannot open " + path_);
    struct stat st;
    if (fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
        close(fd_);
        throw Error(errcode::access, path_ + " is a folder");
    }
    try {
        if (buf_->size() < chunk) buf_->resize(chunk);
        start();
    } catch (...) {
        close(fd_);
        throw;
    }
}

LineReader::LineReader(std::string_view text) {
    data_ = text.data();
    end_ = text.size();
    const void* z = std::memchr(data_, '\x1a', end_);
    if (z) end_ = std::size_t(static_cast<const char*>(z) - data_);
    start();
}

LineReader::~LineReader() {
    if (fd_ < 0) return;
    close(fd_);
    // A buffer grown for a very long line is not kept for the next file.
    if (buf_->size() > chunk) {
        try {
            buf_->resize(chunk);
            buf_->shrink_to_fit();
        } catch (...) {
        }
    }
}

void LineReader::start() {
    pos_ = 0;
    cr_ = lf_ = unknown;
    if (fd_ >= 0) {
        end_ = 0;
        done_ = false;
        data_ = buf_->data();
        while (end_ < 3 && fill()) {
        }
    } else {
        done_ = true;
    }
    // A byte-order mark is how some programs say "UTF-8"; it is no text of the file.
    if (end_ >= 3 && std::memcmp(data_, "\xEF\xBB\xBF", 3) == 0) pos_ = 3;
}

bool LineReader::fill() {
    if (done_) return false;
    std::string& buf = *buf_;
    // Line ends found keep their place after the move; a search that found none is made again.
    for (std::size_t* c : {&cr_, &lf_})
        *c = *c != unknown && *c >= pos_ && *c < end_ ? *c - pos_ : unknown;
    if (pos_ > 0) {
        std::memmove(buf.data(), buf.data() + pos_, end_ - pos_);
        end_ -= pos_;
        pos_ = 0;
    }
    if (end_ == buf.size()) buf.resize(buf.size() * 2);  // a line longer than the buffer
    data_ = buf.data();
    ssize_t n;
    do {
        n = read(fd_, buf.data() + end_, buf.size() - end_);
    } while (n < 0 && errno == EINTR);
    if (n < 0) throw Error(file_error_code(errno), "cannot read " + path_);
    if (n == 0) {
        done_ = true;
        return false;
    }
    const void* z = std::memchr(data_ + end_, '\x1a', std::size_t(n));
    if (z) {
        end_ = std::size_t(static_cast<const char*>(z) - data_);
        done_ = true;
    } else {
        end_ += std::size_t(n);
    }
    return true;
}

std::size_t LineReader::find(char c, std::size_t& cache) {
    if (cache == unknown || cache < pos_) {
        const void* hit = std::memchr(data_ + pos_, c, end_ - pos_);
        cache = hit ? std::size_t(static_cast<const char*>(hit) - data_) : end_;
    }
    return cache;
}

bool LineReader::eof() {
    while (pos_ >= end_)
        if (!fill()) return true;
    return false;
}

std::string_view LineReader::next() {
    for (;;) {
        std::size_t e = std::min(find('\n', lf_), find('\r', cr_));
        if (e < end_) {
            // Whether an LF follows a CR at the end of the buffer is seen after the next read.
            if (data_[e] == '\r' && e + 1 == end_ && !done_) {
                fill();
                continue;
            }
            std::string_view line(data_ + pos_, e - pos_);
            pos_ = e + 1;
            if (data_[e] == '\r' && pos_ < end_ && data_[pos_] == '\n') ++pos_;
            return line;
        }
        if (done_) {
            std::string_view line(data_ + pos_, end_ - pos_);
            pos_ = end_;
            return line;
        }
        fill();
    }
}

void LineReader::rewind() {
    if (fd_ >= 0 && lseek(fd_, 0, SEEK_SET) < 0)
        throw Error(file_error_code(errno), "cannot read " + path_);
    start();
}

}  // namespace kv
