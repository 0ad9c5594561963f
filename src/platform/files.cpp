// Typed names to paths, the wildcard existence test, and the text file reader and writer.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/error.h"
#include "platform/file_names.h"

namespace kv {

namespace {

bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = a[i], y = b[i];
        if (x != y && std::tolower(x) != std::tolower(y)) return false;
    }
    return true;
}

std::vector<std::string> entries(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return names;
    while (dirent* e = readdir(d)) names.emplace_back(e->d_name);
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

std::string join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

bool is_plain_file(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool hidden(std::string_view name) {
    return !name.empty() && name[0] == '.';
}

}  // namespace

std::string resolve_name(std::string_view typed) {
    std::string name = home_name(typed);
    if (name.empty() || exists(name)) return name;
    std::string out = name[0] == '/' ? "/" : "";
    std::size_t start = name[0] == '/' ? 1 : 0;
    while (start <= name.size()) {
        std::size_t slash = name.find('/', start);
        std::string part =
            name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!part.empty()) {
            std::string exact = join(out, part);
            if (part == "." || part == ".." || exists(exact)) {
                out = exact;
            } else {
                std::string found;
                for (const std::string& e : entries(out))
                    if (same_ignoring_case(e, part)) {
                        found = e;
                        break;
                    }
                out = join(out, found.empty() ? part : found);
            }
        }
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return out;
}

bool file_exists(std::string_view name) {
    std::string n(name);
    std::size_t slash = n.rfind('/');
    std::string dir = slash == std::string::npos ? "" : n.substr(0, slash + 1);
    std::string last = slash == std::string::npos ? n : n.substr(slash + 1);
    if (last.empty()) return false;
    if (last.find_first_of("*?") == std::string::npos) {
        std::string path = resolve_name(n);
        std::size_t s = path.rfind('/');
        return !hidden(s == std::string::npos ? path : path.substr(s + 1)) && is_plain_file(path);
    }
    std::string folder = dir.empty() ? "" : resolve_name(dir);
    for (const std::string& e : entries(folder)) {
        if (hidden(e)) continue;
        if (fnmatch(last.c_str(), e.c_str(), FNM_CASEFOLD | FNM_NOESCAPE) == 0 &&
            is_plain_file(join(folder, e)))
            return true;
    }
    return false;
}

int file_error_code(int err) {
    switch (err) {
        case ENOENT:
        case ENOTDIR:
            return errcode::not_found;
        case ENOSPC:
        case EDQUOT:
            return errcode::disk_full;
        case EACCES:
        case EPERM:
        case EISDIR:
        case EROFS:
            return errcode::access;
        case ENAMETOOLONG:
            return errcode::bad_name;
        default:
            return errcode::device_io;
    }
}

TextReader::TextReader(std::string_view name) {
    std::string path = resolve_name(name);
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw Error(file_error_code(errno), "cannot open " + path);
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        close(fd);
        throw Error(errcode::access, path + " is a folder");
    }
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            close(fd);
            throw Error(file_error_code(err), "cannot read " + path);
        }
        if (n == 0) break;
        text_.append(buf, std::size_t(n));
    }
    close(fd);
    std::size_t z = text_.find('\x1a');
    if (z != std::string::npos) text_.resize(z);
}

std::string TextReader::read_line() {
    if (eof()) throw Error(errcode::input_past_end, "input past end of file");
    std::size_t end = text_.find_first_of("\r\n", pos_);
    if (end == std::string::npos) end = text_.size();
    std::string line = text_.substr(pos_, end - pos_);
    pos_ = end;
    if (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    return line;
}

int replace_file(int fd, const std::string& tmpname, const std::string& path) {
    int err = 0;
    if (fsync(fd) != 0) err = errno;
    // Keep the permissions an existing file had; a new one gets the usual ones.
    struct stat st;
    mode_t mode = 0666;
    if (stat(path.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode &= ~mask;
    }
    fchmod(fd, mode);
    if (close(fd) != 0 && err == 0) err = errno;
    if (err == 0 && rename(tmpname.c_str(), path.c_str()) != 0) err = errno;
    if (err != 0) unlink(tmpname.c_str());
    return err;
}

TextWriter::TextWriter(std::string_view name) : path_(resolve_name(name)) {}

TextWriter::~TextWriter() = default;

void TextWriter::commit() {
    std::size_t slash = path_.rfind('/');
    std::string dir = slash == std::string::npos ? "." : path_.substr(0, slash + 1);
    struct stat st;
    if (stat(path_.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        throw Error(errcode::access, path_ + " is a folder");
    std::string tmp = join(dir, ".kv-XXXXXX");
    std::vector<char> tmpl(tmp.begin(), tmp.end());
    tmpl.push_back('\0');
    int fd = mkstemp(tmpl.data());
    if (fd < 0) throw Error(file_error_code(errno), "cannot create a file in " + dir);
    std::string tmpname(tmpl.data());
    auto fail = [&](int err) {
        close(fd);
        unlink(tmpname.c_str());
        throw Error(file_error_code(err), "cannot write " + path_);
    };
    const char* p = buf_.data();
    std::size_t left = buf_.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(errno);
        }
        p += n;
        left -= std::size_t(n);
    }
    int err = replace_file(fd, tmpname, path_);
    if (err != 0) throw Error(file_error_code(err), "cannot write " + path_);
}

}  // namespace kv
