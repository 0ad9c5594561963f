// Text lines read as they are needed: a file through one buffer that the caller keeps for the
// next file, so that reading costs the lines taken and not the size of the file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kv {

class LineReader {
  public:
    // A file, read through buffer (grown when a line does not fit, which may throw
    // std::bad_alloc). Throws Error: 53 missing, 75 not readable.
    LineReader(std::string_view name, std::string& buffer);
    // A text in memory.
    explicit LineReader(std::string_view text);
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;
    ~LineReader();

    // True when no line is left. Lines end with CR LF, CR or LF; a Ctrl-Z ends the text and a
    // UTF-8 byte-order mark at its start is no part of the first line.
    bool eof();
    // The next line without its line end, valid until the next call; "" at the end. Throws Error
    // when the file cannot be read.
    std::string_view next();
    // Back to the first line.
    void rewind();

  private:
    void start();
    bool fill();  // false at the end of the text
    std::size_t find(char c, std::size_t& cache);

    int fd_ = -1;
    std::string* buf_ = nullptr;
    std::string path_;
    const char* data_ = nullptr;
    std::size_t pos_ = 0, end_ = 0;  // the part not read yet: data_[pos_, end_)
    bool done_ = false;              // the text ends at end_
    // Where the next CR and LF at or after pos_ lie (end_: none before end_; npos: not searched).
    std::size_t cr_ = std::string::npos, lf_ = std::string::npos;
};

}  // namespace kv
