// Files as the program knows them: typed (upper-cased) names found without regard to case,
// the existence test with wildcards, and text files that never leave a half-written file behind.
#pragma once

#include <string>
#include <string_view>

namespace kv {

// The path a typed name stands for: the name itself when it exists, else, folder by folder, the
// entry that matches without regard to case (the first in name order when several do). A leading
// "~" is the home folder.
std::string resolve_name(std::string_view typed);

// True when a plain file (not a folder, not hidden) matches the name; "*" and "?" are wildcards
// in its last part, matched without regard to case.
bool file_exists(std::string_view name);

// A text file read whole. Lines end with CR LF, CR or LF; a Ctrl-Z ends the text.
class TextReader {
  public:
    explicit TextReader(std::string_view name);  // throws Error: 53 missing, 75 not readable
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    bool eof() const { return pos_ >= text_.size(); }
    std::string read_line();  // throws Error 62 past the end
    void rewind() { pos_ = 0; }

    // The text and the read position, for readers that parse a stream themselves.
    const std::string& text() const { return text_; }
    std::size_t pos() const { return pos_; }
    void seek(std::size_t pos) { pos_ = pos < text_.size() ? pos : text_.size(); }

  private:
    std::string text_;
    std::size_t pos_ = 0;
};

// A text file written to a temporary file beside its target and renamed over it by commit(), so
// a failure (a full disk: Error 61) leaves any earlier file as it was.
class TextWriter {
  public:
    explicit TextWriter(std::string_view name);
    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;
    ~TextWriter();  // an uncommitted file is dropped

    void write(std::string_view text) { buf_ += text; }
    void line(std::string_view text) {
        buf_ += text;
        buf_ += "\r\n";
    }
    void commit();  // throws Error

  private:
    std::string path_;
    std::string buf_;
};

// Finishes a temporary file written beside path: syncs it, gives it the permissions a file at
// path has (or the usual ones), closes it and renames it over path. Returns 0, or the errno of
// the step that failed; the temporary file is then removed.
int replace_file(int fd, const std::string& tmpname, const std::string& path);

// The error code for an errno value of a failed file operation.
int file_error_code(int err);

}  // namespace kv
