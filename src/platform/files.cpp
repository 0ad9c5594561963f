// Typed names to paths, the wildcard existence test, and the text file reader and writer.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <vector>

#include "platform/error.h"
#include "platform/file_names.h"

namespace kv {

namespace {

// Maps typed names to paths on disk, reads text files whole, and writes plain files so that new
// content appears under its name in one step. resolve_name serves the existence tests, the reader
// and the writers; output_node then follows links and decides how CarefulFile may write. A
// CarefulFile is constructed, written and committed in that order: fd_ holds the open file until
// commit closes it, and tmpname_ names a temporary that the destructor still has to remove.
// TextWriter collects its text first and does all of that inside its own commit.
bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = a[i], y = b[i];
        if (x != y && std::tolower(x) != std::tolower(y)) return false;
    }
    return true;
}

// The order is by bytes, so of "README" and "readme" a caller meets "README" first. A folder that
// cannot be opened gives an empty list, the same as a folder without a match.
std::vector<std::string> entries(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return names;
    while (dirent* e = readdir(d)) names.emplace_back(e->d_name);
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

// The entry of a folder that is name without regard to case, the first in name order when
// several are; "" when none is. One pass over the folder, nothing kept of the others.
std::string entry_ignoring_case(const std::string& dir, std::string_view name) {
    std::string found;
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return found;
    while (const dirent* e = readdir(d)) {
        const std::string_view n = e->d_name;
        if (same_ignoring_case(n, name) && (found.empty() || n < std::string_view(found)))
            found = n;
    }
    closedir(d);
    return found;
}

// lstat looks at the link itself, so a dangling link exists here, while is_plain_file follows it
// and says no.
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
                const std::string found = entry_ignoring_case(out, part);
                out = join(out, found.empty() ? part : found);
            }
        }
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return out;
}

std::string typed_file(std::string_view as_typed) {
    std::string name = home_name(as_typed);
    if (name.empty() || exists(name)) return name;
    std::string up = name;
    for (char& c : up) c = char(std::toupper(static_cast<unsigned char>(c)));
    if (exists(up)) return up;
    return resolve_name(up);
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
    // An empty folder part stays empty: entries then reads "." and join adds no prefix.
    std::string folder = dir.empty() ? "" : resolve_name(dir);
    for (const std::string& e : entries(folder)) {
        if (hidden(e)) continue;
        // FNM_NOESCAPE makes a backslash in the typed name an ordinary character.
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
        case EFBIG:  // beyond the file-size limit: for the user as good as a full disk
            return errcode::disk_full;
        case EACCES:
        case EPERM:
        case EISDIR:
        case EROFS:
            return errcode::access;
        case ENAMETOOLONG:
            return errcode::bad_name;
        // Whatever is not listed, such as EIO or EMFILE, ends up as code 57.
        default:
            return errcode::device_io;
    }
}

int open_to_read(const std::string& path) {
    // Looked at before it is opened, as opening a device can do something (a tape rewinds).
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return -1;
    auto refuse = [](const struct stat& s) {
        errno = S_ISDIR(s.st_mode) ? EISDIR : EOPNOTSUPP;
        return -1;
    };
    if (!S_ISREG(st.st_mode)) return refuse(st);
    // Not waiting, for the name may have become a pipe since; looked at again once open.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (fstat(fd, &st) != 0) {
        const int err = errno;
        close(fd);
        errno = err;
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        close(fd);
        return refuse(st);
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

int open_to_read_or_throw(const std::string& path) {
    const int fd = open_to_read(path);
    if (fd >= 0) return fd;
    if (errno == EISDIR) throw Error(errcode::access, path + " is a folder");
    if (errno == EOPNOTSUPP) throw Error(errcode::access, path + " is not a plain file");
    throw Error(file_error_code(errno), "cannot open " + path);
}

TextReader::TextReader(std::string_view name) {
    std::string path = resolve_name(name);
    int fd = open_to_read_or_throw(path);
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
        try {
            text_.append(buf, std::size_t(n));
        } catch (...) {
            close(fd);
            throw;
        }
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
    // CR is tried before LF, so CR LF counts as one line end but LF CR as two. For "a\r\n\r\nb"
    // the position goes from 0 to 3 to 5, giving "a", "" and "b". A line end at the very end of
    // the text yields no extra empty line.
    if (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    return line;
}

// The careful write finds the file the name stands for when it is committed.
TextWriter::TextWriter(std::string_view name) : path_(name) {}

TextWriter::~TextWriter() = default;

// If a step throws, the destructor of the local CarefulFile clears away the temporary. buf_ is not
// emptied, so a second commit writes the whole text again.
void TextWriter::commit() {
    CarefulFile out(path_);
    out.write(buf_);
    out.commit();
}

namespace {

bool named_temporaries = false;

// The folder part of a path with its slash, "" for the current folder.
std::string folder_of(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// The time this process began, by which a temporary of an earlier one is known.
const timespec session_start = [] {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return t;
}();

int fake_fchmod_error = 0, fake_folder_sync_error = 0;

// Temporaries of a name begin ".kv-" and eight hexadecimal digits of a hash of the name (so that a
// later save of the name knows them, whatever the length of the name), a "-", then six letters.
std::string temporary_prefix(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    std::uint32_t h = 2166136261u;  // FNV-1a
    for (std::size_t i = slash == std::string::npos ? 0 : slash + 1; i < path.size(); ++i)
        h = (h ^ static_cast<unsigned char>(path[i])) * 16777619u;
    char tag[16];
    std::snprintf(tag, sizeof tag, "%08x", unsigned(h));
    return std::string(".kv-") + tag + "-";
}
constexpr std::size_t temporary_letters = 6;

std::string temporary_name(const std::string& path) {
    static std::mt19937 rng(std::random_device{}());
    static constexpr char letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string name = temporary_prefix(path);
    for (std::size_t i = 0; i < temporary_letters; ++i)
        name += letters[rng() % (sizeof letters - 1)];
    return name;
}

bool before(const timespec& a, const timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Removes the temporaries of path in its folder that a process killed before it ended left there:
// plain files of this user, last written before this process began. fs_now is the file system's
// time now, which tells how far its clock (a server's, say) is from this one's. False when not
// all of them could be looked at or removed.
bool remove_stale_temporaries(const std::string& folder, const std::string& path,
                              const timespec& fs_now) {
    timespec here{};
    if (clock_gettime(CLOCK_REALTIME, &here) != 0) return false;
    // The session's start on the file system's clock. A clock behind this one's moves it back, or
    // a save of another run under way would look old; one ahead is left, which keeps more files.
    timespec since = session_start;
    const long long skew_ns = (fs_now.tv_sec - here.tv_sec) * 1000000000LL +
                              (fs_now.tv_nsec - here.tv_nsec);
    if (skew_ns < 0) {
        const long long t = since.tv_sec * 1000000000LL + since.tv_nsec + skew_ns;
        since.tv_sec = t / 1000000000LL;
        since.tv_nsec = t % 1000000000LL;
        if (since.tv_nsec < 0) {
            since.tv_nsec += 1000000000LL;
            --since.tv_sec;
        }
    }
    const std::string prefix = temporary_prefix(path);
    DIR* d = opendir(folder.empty() ? "." : folder.c_str());
    if (!d) return false;
    const int dfd = dirfd(d);
    const uid_t me = geteuid();
    bool all = true;
    while (const dirent* e = readdir(d)) {
        const std::string_view name = e->d_name;
        if (name.size() != prefix.size() + temporary_letters || name.rfind(prefix, 0) != 0)
            continue;
        struct stat st;
        if (fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            all = all && errno == ENOENT;
            continue;
        }
        if (S_ISREG(st.st_mode) && st.st_uid == me && before(st.st_mtim, since) &&
            unlinkat(dfd, e->d_name, 0) != 0 && errno != ENOENT)
            all = false;
    }
    closedir(d);
    return all;
}

// A folder as it is: its device, its node and the time it was made (a folder made again where
// one was removed may get the same node). Empty where the file system does not tell that time.
struct FolderId {
    std::uint32_t dev_major, dev_minor;
    std::uint64_t ino;
    std::int64_t born_s;
    std::uint32_t born_ns;
    bool operator==(const FolderId&) const = default;
};
std::optional<FolderId> folder_id(int dirfd) {
    struct statx sx;
    if (statx(dirfd, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &sx) != 0 ||
        !(sx.stx_mask & STATX_INO) || !(sx.stx_mask & STATX_BTIME))
        return std::nullopt;
    return FolderId{sx.stx_dev_major, sx.stx_dev_minor, sx.stx_ino, sx.stx_btime.tv_sec,
                    sx.stx_btime.tv_nsec};
}

// The folders, each with the tag of a name, whose stale temporaries of that name this run has
// removed. They were there before the run began, so one look at a folder for each name is enough.
struct Swept {
    FolderId folder;
    std::string prefix;
};
std::vector<Swept> swept;

std::string read_link(const std::string& path) {
    std::vector<char> buf(256);
    for (;;) {
        ssize_t n = readlink(path.c_str(), buf.data(), buf.size());
        if (n < 0) return "";
        // readlink cuts a long target without saying so, and a full buffer may mean a cut one.
        // Only a result shorter than the buffer is taken; otherwise the buffer doubles, from 256
        // to 512 and so on.
        if (std::size_t(n) < buf.size()) return std::string(buf.data(), std::size_t(n));
        buf.resize(buf.size() * 2);
    }
}

// The error number arrives by value, so building the message cannot change the code that is
// thrown.
[[noreturn]] void fail(int err, const std::string& path) {
    throw Error(file_error_code(err), "cannot write " + path + ": " + std::strerror(err));
}

}  // namespace

// Only files constructed afterwards are affected, since the flag is read when the temporary is
// opened.
void use_named_temporaries(bool on) {
    named_temporaries = on;
}

void make_fchmod_fail(int err) {
    fake_fchmod_error = err;
}

void make_folder_sync_fail(int err) {
    fake_folder_sync_error = err;
}

bool has_wildcards(std::string_view name) {
    return name.find_first_of("*?") != std::string_view::npos;
}

bool name_taken(std::string_view name) {
    struct stat st;
    return !name.empty() && lstat(resolve_name(name).c_str(), &st) == 0;
}

OutputNode output_node(std::string_view name) {
    std::string path = resolve_name(name);
    // As many links as the system itself follows before it gives up on a loop.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0) return {OutputKind::none, path, hops > 0};
        if (S_ISLNK(st.st_mode)) {
            std::string target = read_link(path);
            if (target.empty()) return {OutputKind::refused, path, true};
            path = target[0] == '/' ? target : folder_of(path) + target;
            continue;
        }
        if (S_ISREG(st.st_mode)) {
            // The rename needs only the folder's permission: the file's own is asked here.
            bool writable = faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
            return {writable ? OutputKind::file : OutputKind::refused, path, true};
        }
        if (S_ISCHR(st.st_mode)) return {OutputKind::device, path, true};
        if (S_ISFIFO(st.st_mode)) return {OutputKind::fifo, path, true};
        return {OutputKind::refused, path, true};
    }
    return {OutputKind::refused, path, true};
}

CarefulFile::CarefulFile(std::string_view name, Mode mode) : mode_(mode) {
    if (mode == Mode::create_new) {
        path_ = std::string(name);
        // name_taken resolves the name, so one that differs only in case counts as taken too. This
        // early test spares useless work; link_in makes the deciding one.
        if (name_taken(path_)) throw Error(errcode::already_exists, path_ + " exists");
        folder_ = folder_of(path_);
        open_temporary(folder_);
        return;
    }
    OutputNode node = output_node(name);
    path_ = node.path;
    struct stat st;
    switch (node.kind) {
        case OutputKind::refused:
            throw Error(errcode::access, "cannot write " + path_);
        case OutputKind::device:
        case OutputKind::fifo:
            // Without blocking, so a pipe that nothing reads refuses at once; nothing is created
            // or truncated. Then the writes wait for the reader or the device as usual.
            fd_ = open(path_.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
            if (fd_ < 0)
                throw Error(errcode::access, "cannot write " + path_ + ": " + std::strerror(errno));
            if (fstat(fd_, &st) != 0 || !(S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)))
                throw Error(errcode::access, "cannot write " + path_ + ": no longer a device");
            fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
            in_place_ = true;
            return;
        case OutputKind::file:
            if (stat(path_.c_str(), &st) == 0) {
                existed_ = true;
                old_uid_ = st.st_uid;
                old_gid_ = st.st_gid;
                // The mask drops the file type and keeps the permission, set-id and sticky bits:
                // 0100644 becomes 0644.
                old_mode_ = st.st_mode & 07777;
            }
            break;
        case OutputKind::none:
            break;
    }
    folder_ = folder_of(path_);
    open_temporary(folder_);
}

CarefulFile::~CarefulFile() {
    // Closing is enough to make an unnamed file vanish; a named one must also be unlinked. After a
    // successful commit fd_ is -1 and tmpname_ empty, so neither line does anything.
    if (fd_ >= 0) close(fd_);
    if (!tmpname_.empty()) unlink(tmpname_.c_str());
}

void CarefulFile::open_temporary(const std::string& folder) {
    const std::string dir = folder.empty() ? "." : folder;
#ifdef O_TMPFILE
    if (!named_temporaries) {
        fd_ = open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd_ >= 0) {
            // It is linked in through /proc (AT_EMPTY_PATH would need a privilege).
            struct stat st;
            if (lstat(("/proc/self/fd/" + std::to_string(fd_)).c_str(), &st) == 0) {
                unnamed_ = true;
                return;
            }
            close(fd_);
            fd_ = -1;
        } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            fail(errno, path_);
        }
        // This file system (or this system) has no unnamed files: a named one as elsewhere.
    }
#endif
    std::string tmpl = folder + temporary_prefix(path_) + std::string(temporary_letters, 'X');
    std::vector<char> t(tmpl.begin(), tmpl.end());
    t.push_back('\0');
    fd_ = mkostemp(t.data(), O_CLOEXEC);
    if (fd_ < 0) fail(errno, path_);
    tmpname_ = t.data();
}

void CarefulFile::write(std::string_view bytes) {
    if (fd_ < 0) throw Error(errcode::device_io, path_ + " is closed");
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd_, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail(errno, path_);
        // A write that makes no progress is turned into an error, as the loop would otherwise
        // never end.
        if (n == 0) fail(EIO, path_);
        p += n;
        left -= std::size_t(n);
    }
}

void CarefulFile::commit() {
    if (fd_ < 0) throw Error(errcode::device_io, path_ + " is closed");
    if (in_place_) {
        int fd = fd_;
        fd_ = -1;
        if (close(fd) != 0 && errno != EINTR) fail(errno, path_);
        return;
    }
    mode_t mode = 0666;
    if (existed_) {
        // The new file stands for the old one: its owner and group where the system lets the
        // user give them (before the bits, which a change of owner may clear), and its bits.
        if (fchown(fd_, old_uid_, old_gid_) != 0) {
        }
        mode = old_mode_;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode &= ~mask;
    }
    // Keeping the bits is a courtesy: a file system that keeps none (FAT through FUSE says ENOSYS)
    // or will not change them for this user does not fail the save.
    const int chmod_err = fake_fchmod_error    ? fake_fchmod_error
                          : fchmod(fd_, mode) == 0 ? 0
                                                   : errno;
    if (chmod_err != 0 && chmod_err != ENOSYS && chmod_err != EOPNOTSUPP && chmod_err != ENOTSUP &&
        chmod_err != EPERM)
        fail(chmod_err, path_);
    // The text, owner and bits are on the disk before the file takes the name (a sync of the
    // folder alone need not carry a change of the file's bits). EINVAL: a file system that has
    // nothing to sync.
    if (fsync(fd_) != 0 && errno != EINVAL) fail(errno, path_);
    struct stat written;
    const bool dated = fstat(fd_, &written) == 0;
    link_in();
    close(fd_);
    fd_ = -1;
    // The new name itself should outlast a power loss, so the folder that holds it is synced too.
    // The file is in place whatever that sync says: its failure is no failed save.
    int dir = open(folder_.empty() ? "." : folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::optional<FolderId> id;
    if (dir >= 0) {
        if (fake_folder_sync_error == 0) fsync(dir);
        id = folder_id(dir);
        close(dir);
    }
    // A long folder takes a while to read (half a millisecond for 3000 files): it is read for
    // the stale temporaries of a name at its first save of the run, and again only after a look
    // that could not remove them all.
    const std::string prefix = temporary_prefix(path_);
    if (id && std::any_of(swept.begin(), swept.end(),
                          [&](const Swept& s) { return s.folder == *id && s.prefix == prefix; }))
        return;
    if (dated && remove_stale_temporaries(folder_, path_, written.st_mtim) && id)
        swept.push_back({*id, prefix});
}

void CarefulFile::link_in() {
    if (unnamed_) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        auto link_as = [&](const std::string& name) {
            return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0
                       ? 0
                       : errno;
        };
        if (!existed_ || mode_ == Mode::create_new) {
            int err = link_as(path_);
            if (err == 0) return;
            if (err == EEXIST && mode_ == Mode::create_new)
                throw Error(errcode::already_exists, path_ + " exists");
            if (err != EEXIST) fail(err, path_);
            // Something took the name meanwhile: it is replaced like an older file.
        }
        // A link never replaces a name: the file gets a hidden name of its own for the moment
        // of the rename over the old one.
        for (int tries = 0;; ++tries) {
            std::string name = folder_ + temporary_name(path_);
            int err = link_as(name);
            if (err == 0) {
                tmpname_ = name;
                break;
            }
            if (err != EEXIST || tries == 100) fail(err, path_);
        }
    }
    if (mode_ == Mode::create_new) {
        // Taken only while free, and never through a link of that name.
        int err = 0;
#ifdef RENAME_NOREPLACE
        if (renameat2(AT_FDCWD, tmpname_.c_str(), AT_FDCWD, path_.c_str(), RENAME_NOREPLACE) != 0)
            err = errno;
        if (err == EINVAL || err == ENOSYS) {
            err = 0;
#endif
            if (link(tmpname_.c_str(), path_.c_str()) != 0) err = errno;
            if (err == 0) unlink(tmpname_.c_str());
#ifdef RENAME_NOREPLACE
        }
#endif
        if (err == EEXIST) throw Error(errcode::already_exists, path_ + " exists");
        if (err != 0) fail(err, path_);
        tmpname_.clear();
        return;
    }
    if (rename(tmpname_.c_str(), path_.c_str()) != 0) fail(errno, path_);
    tmpname_.clear();
}

bool read_whole_file(const std::string& path, std::string& text, std::size_t limit) {
    const int fd = open_to_read(path);
    if (fd < 0) return false;
    auto give_up = [fd](int err) {
        close(fd);
        errno = err;
        return false;
    };
    struct stat st;
    if (fstat(fd, &st) == 0 && std::uint64_t(st.st_size) > limit) return give_up(EFBIG);
    const std::size_t before = text.size();
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return give_up(errno);
        if (n == 0) break;
        // The file may have grown since it was looked at.
        if (std::size_t(n) > limit - (text.size() - before)) return give_up(EFBIG);
        try {
            text.append(buf, std::size_t(n));
        } catch (const std::bad_alloc&) {
            return give_up(ENOMEM);
        }
    }
    close(fd);
    return true;
}

}  // namespace kv
