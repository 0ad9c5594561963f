// Text lines read as they are needed: a file through one buffer that the caller keeps for the
// next file, so that reading costs the lines taken and not the size of the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kv {

class LineReader {
  public:
    // No line is held longer than this: of a longer one (a file without line ends, say) next()
    // gives the start and passes over the rest, so its memory stays bounded.
    static constexpr std::size_t longest_line = std::size_t(1) << 20;

    // A file, read through buffer (grown up to longest_line when a line does not fit, which may
    // throw std::bad_alloc); with digest, the digest of the bytes read is kept for seen(). What is
    // not a plain file is refused at once. Throws Error: 53 missing, 75 refused or not readable.
    LineReader(std::string_view name, std::string& buffer, bool digest = false);
    // A text in memory.
    explicit LineReader(std::string_view text);
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;
    ~LineReader();

    // True when no line is left. Lines end with CR LF, CR or LF; a Ctrl-Z ends the text and a
    // UTF-8 byte-order mark at its start is no part of the first line.
    bool eof() { return (passing_ || pos_ >= end_) && at_end(); }
    // The next line without its line end, valid until the next call; "" at the end. Throws Error
    // when the file cannot be read.
    std::string_view next() {
        // The usual line, whole in the buffer with its line end, is taken here without a call.
        if (!passing_) {
            const std::size_t e = std::size_t(line_end(data_ + scanned_, data_ + end_) - data_);
            scanned_ = e;
            if (e < end_ && e - pos_ < longest_line && (data_[e] == '\n' || e + 1 < end_)) {
                const std::string_view line(data_ + pos_, e - pos_);
                pos_ = e + 1;
                if (data_[e] == '\r' && data_[pos_] == '\n') ++pos_;
                scanned_ = pos_;
                cut_ = false;
                return line;
            }
        }
        return next_line();
    }
    // Whether the line next() gave last was cut: it had longest_line bytes or more, of which only
    // the start was given, up to the last blank or TAB among its first longest_line bytes (the
    // last semicolon where there is neither, else the last comma), so that no field of it is
    // given in part; a line of one field (none of them) as its first longest_line bytes. The
    // fields after the start are missing, which a reader of records must know.
    bool cut() const { return cut_; }
    // How many of the lines given since the first (a rewind starts again) were cut.
    std::uint64_t lines_cut() const { return lines_cut_; }
    // Back to the first line.
    void rewind();

    // The bytes read from a file so far, from its first on: how many, their digest, and whether
    // the file ended after them. The lines a reader gave depend on these bytes alone.
    struct Seen {
        std::uint64_t bytes = 0;
        std::uint64_t digest_low = 0, digest_high = 0;
        bool at_end = false;
        bool operator==(const Seen&) const = default;
    };
    Seen seen() const;
    // Whether the lines given so far were read once, in one go from a plain file, with a digest
    // kept, so that they depend on the bytes seen alone (after a rewind they may hold bytes read
    // before it).
    bool read_once() const { return fd_ >= 0 && !rewound_ && digest_; }
    // Whether the file begins with the bytes an earlier reader of it saw (and, where that one met
    // the file's end, holds no more), read again. If so, no line is left to read; if not, the
    // lines start from the first, as in a reader just opened.
    bool holds_what_was_seen(const Seen& earlier);

    // The first CR or LF in [p, end), or end; sixteen bytes at a time, as lines of numbers are
    // short.
    static const char* line_end(const char* p, const char* end) {
#if defined(__SSE2__)
        const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
        for (; end - p >= 16; p += 16) {
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const int hits =
                _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(b, lf), _mm_cmpeq_epi8(b, cr)));
            if (hits != 0) return p + __builtin_ctz(unsigned(hits));
        }
#endif
        while (p < end && *p != '\n' && *p != '\r') ++p;
        return p;
    }

  private:
    struct Digest;

    bool at_end();                // eof() where the buffer holds nothing left, or a cut line's rest
    std::string_view next_line();  // next() past the usual line

    void start();
    bool fill();  // false at the end of the text
    // The start of the line from pos_ that is too long, end being where the scan for its line end
    // stopped; the next call passes over the rest of the line (and its line end) first.
    std::string_view cut_line(std::size_t end);
    void pass_over();  // the rest of a cut line, to its line end
    // Reads at most n bytes at buf_->data() + at; what it read is taken into the digest.
    std::size_t read_some(std::size_t at, std::size_t n);
    // The UTF-16 bytes of the buffer from `from` to `to` as characters from `out` on; how many.
    std::size_t narrow_utf16(std::size_t from, std::size_t to, std::size_t out);

    int fd_ = -1;
    std::string* buf_ = nullptr;
    std::string path_;
    const char* data_ = nullptr;
    std::size_t pos_ = 0, end_ = 0;  // the part not read yet: data_[pos_, end_)
    bool done_ = false;              // the text ends at end_
    std::size_t scanned_ = 0;  // data_[pos_, scanned_) holds no line end
    std::size_t first_ = 0;    // where the text begins (after a byte-order mark)
    bool from_first_byte_ = false;  // the buffer holds every byte read, from the first

    bool rewound_ = false;
    bool passing_ = false;  // the bytes up to the next line end belong to a line cut
    bool cut_ = false;
    std::uint64_t lines_cut_ = 0;
    enum class Utf16 { unknown, no, little, big } utf16_ = Utf16::unknown;
    int odd_ = -1;  // the first byte of a UTF-16 unit whose second is not read yet
    std::uint64_t offset_ = 0;  // where in the file the next read begins
    Seen seen_;
    std::unique_ptr<Digest> digest_;
};

}  // namespace kv
