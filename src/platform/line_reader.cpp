// Text lines read from a file as they are needed, through a buffer kept by the caller.
#include "platform/line_reader.h"

#include "platform/cp437.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/error.h"
#include "platform/files.h"
#include "platform/pages.h"

// Only the digest's functions of the header, compiled here: no library to load at the start.
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace kv {

struct LineReader::Digest {
    Digest() { reset(); }
    void reset() { XXH3_128bits_reset(&state); }
    void add(const char* p, std::size_t n) { XXH3_128bits_update(&state, p, n); }
    void into(Seen& s) const {
        const XXH128_hash_t h = XXH3_128bits_digest(&state);
        s.digest_low = h.low64;
        s.digest_high = h.high64;
    }
    XXH3_state_t state;
};

namespace {

constexpr std::size_t chunk = 64 * 1024;  // what one read asks for, and the buffer's usual size

}  // namespace

LineReader::LineReader(std::string_view name, std::string& buffer, bool digest) : buf_(&buffer) {
    path_ = resolve_name(name);
    fd_ = open_to_read_or_throw(path_);
    try {
        if (digest) digest_ = std::make_unique<Digest>();
        if (buf_->size() < chunk) {
            buf_->reserve(chunk);
            prepare_pages(buf_->data(), chunk);
            buf_->resize(chunk);
        }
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
    pos_ = scanned_ = 0;
    passing_ = cut_ = false;
    lines_cut_ = 0;
    if (fd_ >= 0) {
        end_ = 0;
        offset_ = 0;
        done_ = false;
        utf16_ = Utf16::unknown;
        odd_ = -1;
        data_ = buf_->data();
        while (end_ < 3 && fill()) {
        }
    } else {
        done_ = true;
    }
    // A byte-order mark is how some programs say "UTF-8"; it is no text of the file.
    if (end_ >= 3 && std::memcmp(data_, "\xEF\xBB\xBF", 3) == 0) pos_ = scanned_ = 3;
    first_ = pos_;
    from_first_byte_ = fd_ >= 0;
}

bool LineReader::fill() {
    if (done_) return false;
    std::string& buf = *buf_;
    if (pos_ > 0) {
        from_first_byte_ = false;
        std::memmove(buf.data(), buf.data() + pos_, end_ - pos_);
        end_ -= pos_;
        scanned_ -= pos_;
        pos_ = 0;
    }
    // A line longer than the buffer; past longest_line only to see whether an LF follows a CR.
    if (end_ == buf.size()) buf.resize(buf.size() < longest_line ? buf.size() * 2 : buf.size() + chunk);
    data_ = buf.data();
    std::size_t n = read_some(end_, buf.size() - end_);
    if (n == 0) {
        done_ = true;
        return false;
    }
    // A file that begins with the byte-order mark of UTF-16 (as a spreadsheet saves "Unicode
    // text") is read as the characters it holds; those the code page does not hold become '?'.
    if (utf16_ == Utf16::unknown && end_ + n >= 2) {
        const auto b0 = static_cast<unsigned char>(data_[0]),
                   b1 = static_cast<unsigned char>(data_[1]);
        utf16_ = b0 == 0xFF && b1 == 0xFE   ? Utf16::little
                 : b0 == 0xFE && b1 == 0xFF ? Utf16::big
                                            : Utf16::no;
        if (utf16_ != Utf16::no) {
            n = narrow_utf16(2, end_ + n, 0);
            end_ = 0;
        }
    } else if (utf16_ == Utf16::little || utf16_ == Utf16::big) {
        n = narrow_utf16(end_, end_ + n, end_);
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

std::size_t LineReader::narrow_utf16(std::size_t from, std::size_t to, std::size_t out) {
    auto* b = reinterpret_cast<unsigned char*>(buf_->data());
    const std::size_t start = out;
    auto unit = [&](unsigned first, unsigned second) {
        const unsigned u = utf16_ == Utf16::little ? first | second << 8 : first << 8 | second;
        const int c = cp437_byte(char32_t(u));
        b[out++] = static_cast<unsigned char>(c >= 0 ? c : '?');
    };
    std::size_t i = from;
    if (odd_ >= 0 && i < to) {
        unit(unsigned(odd_), b[i++]);
        odd_ = -1;
    }
    for (; i + 1 < to; i += 2) unit(b[i], b[i + 1]);  // out never passes i: two bytes give one
    if (i < to) odd_ = b[i];                          // half a unit, completed by the next read
    return out - start;
}

std::size_t LineReader::read_some(std::size_t at, std::size_t n) {
    ssize_t got;
    do {
        got = read(fd_, buf_->data() + at, n);
    } while (got < 0 && errno == EINTR);
    if (got < 0) throw Error(file_error_code(errno), "cannot read " + path_);
    const std::uint64_t to = offset_ + std::uint64_t(got);
    // After a rewind the bytes come again: only those past the ones seen are new.
    if (to > seen_.bytes) {
        const std::size_t fresh = std::size_t(to - seen_.bytes);
        if (digest_) digest_->add(buf_->data() + at + (std::size_t(got) - fresh), fresh);
        seen_.bytes = to;
    } else if (got == 0 && offset_ == seen_.bytes) {
        seen_.at_end = true;
    }
    offset_ = to;
    return std::size_t(got);
}

LineReader::Seen LineReader::seen() const {
    Seen s = seen_;
    if (digest_) digest_->into(s);
    return s;
}

bool LineReader::holds_what_was_seen(const Seen& earlier) {
    if (fd_ < 0) return false;
    // A reader that has read its file once from the first byte, and no further than the earlier
    // one, goes on from where it stands: its digest is of those bytes already.
    const bool go_on =
        digest_ && !rewound_ && offset_ == seen_.bytes && seen_.bytes <= earlier.bytes;
    if (!digest_) digest_ = std::make_unique<Digest>();
    auto from_the_first_byte = [&] {
        if (lseek(fd_, 0, SEEK_SET) < 0)
            throw Error(file_error_code(errno), "cannot read " + path_);
        digest_->reset();
        offset_ = 0;
        seen_ = {};
        rewound_ = false;
    };
    if (!go_on) from_the_first_byte();
    bool same = true;
    while (same && seen_.bytes < earlier.bytes) {
        const std::uint64_t left = earlier.bytes - seen_.bytes;
        same = read_some(0, std::size_t(std::min<std::uint64_t>(buf_->size(), left))) > 0;
    }
    if (same && earlier.at_end) same = read_some(0, 1) == 0;
    same = same && seen() == earlier;
    if (same) {
        done_ = true;  // nothing to read again: the caller has what these bytes gave
        pos_ = end_ = scanned_ = 0;
        from_first_byte_ = false;
        return true;
    }
    // The lines start again as from a reader just opened, whose digest is of its own bytes alone.
    from_the_first_byte();
    start();
    return false;
}

bool LineReader::at_end() {
    if (passing_) pass_over();
    while (pos_ >= end_)
        if (!fill()) return true;
    return false;
}

std::string_view LineReader::next_line() {
    if (passing_) pass_over();
    cut_ = false;
    for (;;) {
        const std::size_t e = std::size_t(line_end(data_ + scanned_, data_ + end_) - data_);
        scanned_ = e;
        if (e - pos_ >= longest_line) return cut_line(e);
        if (e < end_) {
            // Whether an LF follows a CR at the end of the buffer is seen after the next read.
            if (data_[e] == '\r' && e + 1 == end_ && !done_) {
                fill();
                continue;
            }
            std::string_view line(data_ + pos_, e - pos_);
            pos_ = e + 1;
            if (data_[e] == '\r' && pos_ < end_ && data_[pos_] == '\n') ++pos_;
            scanned_ = pos_;
            return line;
        }
        if (done_) {
            std::string_view line(data_ + pos_, end_ - pos_);
            pos_ = scanned_ = end_;
            return line;
        }
        fill();
    }
}

std::string_view LineReader::cut_line(std::size_t end) {
    const char* from = data_ + pos_;
    // The start ends where a field does: at the last blank or TAB, which always part two fields,
    // else at the last semicolon (which parts fields with decimal commas), else the last comma; a
    // line of one field of that length is given as far as it goes.
    auto last = [&](char a, char b) {
        const auto* x = static_cast<const char*>(memrchr(from, a, longest_line));
        const auto* y = static_cast<const char*>(memrchr(from, b, longest_line));
        return x && y ? std::max(x, y) : x ? x : y;
    };
    const char* stop = last(' ', '\t');
    if (!stop) stop = last(';', ';');
    if (!stop) stop = last(',', ',');
    cut_ = true;
    ++lines_cut_;
    // The next call passes over the rest and the line end, the bytes of this line staying put.
    pos_ = scanned_ = end;
    passing_ = true;
    return std::string_view(from, stop ? std::size_t(stop - from) : longest_line);
}

void LineReader::pass_over() {
    for (;;) {
        const std::size_t e = std::size_t(line_end(data_ + pos_, data_ + end_) - data_);
        if (e < end_) {
            if (data_[e] == '\r' && e + 1 == end_ && !done_) {
                pos_ = scanned_ = e;  // the CR stays, to be seen with what follows it
                fill();
                continue;
            }
            pos_ = e + 1;
            if (data_[e] == '\r' && pos_ < end_ && data_[pos_] == '\n') ++pos_;
            scanned_ = pos_;
            passing_ = false;
            return;
        }
        pos_ = scanned_ = end_;
        if (!fill()) {
            passing_ = false;
            return;
        }
    }
}

void LineReader::rewind() {
    // A file still whole in the buffer from its first byte starts again there, unread.
    if (fd_ >= 0 && from_first_byte_) {
        pos_ = scanned_ = first_;
        passing_ = cut_ = false;
        lines_cut_ = 0;
        rewound_ = true;
        return;
    }
    if (fd_ >= 0 && lseek(fd_, 0, SEEK_SET) < 0)
        throw Error(file_error_code(errno), "cannot read " + path_);
    rewound_ = true;
    start();
}

}  // namespace kv
