// Files as the program knows them: typed (upper-cased) names found without regard to case,
// the existence test with wildcards, and text files that never leave a half-written file behind.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace kv {

// The path a typed name stands for: the name itself when it exists, else, folder by folder, the
// entry that matches without regard to case (the first in name order when several do). A leading
// "~" is the home folder.
std::string resolve_name(std::string_view typed);

// The file a name typed for a data file stands for: the name as typed where such a file exists,
// else the name upper-cased, else resolve_name's match in any case.
std::string typed_file(std::string_view as_typed);

// True when a plain file (not a folder, not hidden) matches the name; "*" and "?" are wildcards
// in its last part, matched without regard to case.
bool file_exists(std::string_view name);

// The one way every file of the program is opened to be read. What is not a plain file (or a link
// to one) is refused at once, before a byte is read and without waiting: a pipe would wait for a
// writer, a device can give bytes without end, a folder holds no text. The descriptor, or -1 with
// errno set: EISDIR for a folder, EOPNOTSUPP for any other node that is no plain file.
int open_to_read(const std::string& path);

// The same, for callers that report through the error codes: throws Error, 53 missing, 75 refused
// or not readable.
int open_to_read_or_throw(const std::string& path);

// A text file read whole. Lines end with CR LF, CR or LF; a Ctrl-Z ends the text.
class TextReader {
  public:
    explicit TextReader(std::string_view name);  // throws Error as open_to_read_or_throw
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

// A text file gathered in memory and written by commit() as a CarefulFile, so a failure (a full
// disk: Error 61) leaves any earlier file as it was.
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
    // What is written so far, to add text to at its end.
    std::string& text() { return buf_; }
    void commit();  // throws Error

  private:
    std::string path_;
    std::string buf_;
};

// The error code for an errno value of a failed file operation.
int file_error_code(int err);

// The whole file into text; false with errno set when it cannot be read (as open_to_read says),
// and EFBIG when it holds more than limit bytes, which are then not read.
bool read_whole_file(const std::string& path, std::string& text,
                     std::size_t limit = std::size_t(-1));

// What writing to a name meets, found by following symbolic links to the node they lead to.
enum class OutputKind {
    none,     // nothing there yet: a new file
    file,     // a plain file the user may write: replaced whole
    device,   // a character device (a plotter, a printer): written in place
    fifo,     // a named pipe: written in place, and only while something reads it
    refused,  // a folder, a block device, a socket, a file the user may not write, a link loop
};
struct OutputNode {
    OutputKind kind = OutputKind::none;
    std::string path;    // the node written: for a symbolic link the file it leads to
    bool taken = false;  // anything at all has the name, as name_taken says
};
OutputNode output_node(std::string_view name);

// True when a typed name holds "*" or "?", which name no one file to write.
bool has_wildcards(std::string_view name);

// True when anything at all (a hidden file, a link, a dangling link, a pipe) has the name.
bool name_taken(std::string_view name);

// Error code of a file that is there already (a picture's name taken while it was written).
namespace errcode {
constexpr int already_exists = 58;
}

// The one careful way every file of the program is written. A plain file goes to an unnamed
// file in its folder (where the system has them, else a hidden named one), which commit() syncs,
// gives the old file's owner and permission bits (where the file system keeps them), links in and
// renames over the name, and then syncs the folder: a failure or a killed process leaves an
// earlier file as it was. A named temporary that a killed process left (".kv-" and a tag of the
// name) is removed by the next save of that name in a later run. A device or a pipe is written in
// place. Every failure throws Error.
class CarefulFile {
  public:
    enum class Mode {
        replace,     // the name's node is replaced (or written in place)
        create_new,  // the name must not exist in any form, up to the moment it is linked in
    };
    explicit CarefulFile(std::string_view name, Mode mode = Mode::replace);
    CarefulFile(const CarefulFile&) = delete;
    CarefulFile& operator=(const CarefulFile&) = delete;
    ~CarefulFile();  // not committed: nothing of it stays

    void write(std::string_view bytes);
    void commit();  // create_new: Error already_exists when the name was taken meanwhile
    const std::string& path() const { return path_; }

  private:
    void open_temporary(const std::string& folder);
    void link_in();

    std::string path_, folder_, tmpname_;
    Mode mode_;
    int fd_ = -1;
    bool in_place_ = false, unnamed_ = false, existed_ = false;
    uid_t old_uid_ = 0;
    gid_t old_gid_ = 0;
    mode_t old_mode_ = 0;
};

// For tests: CarefulFile uses named temporaries, as on systems without unnamed files; its fchmod
// fails with err, or its sync of the folder does (0: as the system says).
void use_named_temporaries(bool on);
void make_fchmod_fail(int err);
void make_folder_sync_fail(int err);

}  // namespace kv
