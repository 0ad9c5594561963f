// The careful write: what a name leads to, a file replaced whole with its owner and permission
// bits, links written through, devices and pipes written in place, nodes never replaced, nothing
// beside the target while it is written, permission bits a file system does not keep, stale
// temporaries of killed saves, a file-size limit, another user's read-only file, and the
// print-screen picture that takes only a free name.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/error.h"
#include "platform/files.h"
#include "platform/png_file.h"
#include "platform/print_screen.h"
#include "support/session.h"

namespace fs = std::filesystem;

namespace kv {
namespace {

struct CarefulFolder : testing::Test {
    void SetUp() override {
        dir = fs::temp_directory_path() / ("kv-careful-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        old = fs::current_path();
        fs::current_path(dir);
    }
    void TearDown() override {
        use_named_temporaries(false);
        make_fchmod_fail(0);
        make_folder_sync_fail(0);
        fs::current_path(old);
        fs::remove_all(dir);
    }
    void put(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    std::string read(const std::string& name) { return kvtest::read_file((dir / name).string()); }
    std::vector<std::string> entries() {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename());
        std::sort(out.begin(), out.end());
        return out;
    }
    bool there(const std::string& name) {
        const std::vector<std::string> e = entries();
        return std::find(e.begin(), e.end(), name) != e.end();
    }
    // A temporary as a killed process leaves it: made, written to, never committed. Its name.
    std::string left_by_a_kill(const std::string& name) {
        const std::vector<std::string> before = entries();
        pid_t pid = fork();
        if (pid == 0) {
            use_named_temporaries(true);
            CarefulFile f(name);
            f.write("half of it");
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        for (const std::string& e : entries())
            if (std::find(before.begin(), before.end(), e) == before.end()) return e;
        return std::string();
    }
    // Last written a day ago, before this run began.
    void age(const std::string& name) {
        timespec long_ago[2] = {{time(nullptr) - 86400, 0}, {time(nullptr) - 86400, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, (dir / name).c_str(), long_ago, AT_SYMLINK_NOFOLLOW), 0);
    }
    fs::path dir, old;
};

// Runs f in a child process (for a user or a limit of its own) and hands back what it said.
std::string in_child(const std::function<std::string()>& f) {
    int p[2];
    if (pipe(p) != 0) return "no pipe";
    pid_t pid = fork();
    if (pid == 0) {
        close(p[0]);
        std::string said = f();
        if (write(p[1], said.data(), said.size()) < 0) _exit(2);
        _exit(0);
    }
    close(p[1]);
    std::string said;
    char buf[256];
    for (ssize_t n; (n = read(p[0], buf, sizeof buf)) > 0;) said.append(buf, std::size_t(n));
    close(p[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return said;
}

// The child becomes the user nobody where the tests run as root; otherwise it stays the user.
bool become_nobody() {
    if (geteuid() != 0) return true;
    const gid_t nogroup = 65534;
    return setgroups(1, &nogroup) == 0 && setgid(65534) == 0 && setuid(65534) == 0;
}

std::string error_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return "Error " + std::to_string(e.code());
    }
    return "none";
}

void write_whole(const std::string& name, const std::string& text) {
    CarefulFile f(name);
    f.write(text);
    f.commit();
}

bool make_socket(const std::string& path) {
    int s = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
    bool ok = bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(s);
    return ok;
}

TEST_F(CarefulFolder, WhatANameLeadsTo) {
    put("file", "f");
    put("Mixed.Dat", "m");
    fs::create_directory(dir / "sub");
    fs::create_symlink("file", dir / "link");
    fs::create_symlink("link", dir / "chain");
    fs::create_symlink("sub/new", dir / "dangling");
    fs::create_symlink("loop2", dir / "loop1");
    fs::create_symlink("loop1", dir / "loop2");
    fs::create_symlink("sub", dir / "tofolder");
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
    ASSERT_TRUE(make_socket((dir / "sock").string()));
    const bool device = mknod((dir / "dev").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    struct Case {
        std::string name;
        OutputKind kind;
        std::string path;
    };
    std::vector<Case> cases = {
        {"new", OutputKind::none, "new"},
        {"file", OutputKind::file, "file"},
        {"MIXED.DAT", OutputKind::file, "Mixed.Dat"},
        {"link", OutputKind::file, "file"},
        {"chain", OutputKind::file, "file"},
        {"dangling", OutputKind::none, "sub/new"},
        {"loop1", OutputKind::refused, ""},
        {"sub", OutputKind::refused, "sub"},
        {"tofolder", OutputKind::refused, "sub"},
        {"fifo", OutputKind::fifo, "fifo"},
        {"sock", OutputKind::refused, "sock"},
    };
    if (device) cases.push_back({"dev", OutputKind::device, "dev"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OutputNode n = output_node(c.name);
        EXPECT_EQ(int(n.kind), int(c.kind));
        EXPECT_EQ(n.taken, c.name != "new");
        EXPECT_EQ(n.taken, name_taken(c.name));
        if (!c.path.empty()) {
            EXPECT_EQ(n.path, c.path);
        }
    }
    // Every one of them is taken, hidden or not, dangling or not; wildcards are told apart.
    for (const char* taken : {"file", "link", "dangling", "loop1", "fifo", "sock", "SUB"})
        EXPECT_TRUE(name_taken(taken)) << taken;
    put(".hidden", "h");
    EXPECT_TRUE(name_taken(".hidden"));
    EXPECT_FALSE(name_taken("new"));
    EXPECT_FALSE(name_taken(""));
    EXPECT_TRUE(has_wildcards("*.dat"));
    EXPECT_TRUE(has_wildcards("sub/a?"));
    EXPECT_FALSE(has_wildcards("sub/a.dat"));
}

// With unnamed temporaries and with named ones (systems without unnamed files).
struct BothTemporaries : CarefulFolder, testing::WithParamInterface<bool> {
    void SetUp() override {
        CarefulFolder::SetUp();
        use_named_temporaries(GetParam());
    }
};
INSTANTIATE_TEST_SUITE_P(Temporaries, BothTemporaries, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Named" : "Unnamed"; });

TEST_P(BothTemporaries, FilesAndLinksAreReplacedWhole) {
    put("old", "old text");
    chmod((dir / "old").c_str(), 0604);
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown((dir / "old").c_str(), 65534, 65534), 0);
    }
    fs::create_directory(dir / "real");
    put("real/target", "old target");
    fs::create_symlink("real/target", dir / "link");
    fs::create_symlink("real/made", dir / "dangling");

    write_whole("old", "new text");
    write_whole("link", "through the link");
    write_whole("dangling", "made through the link");
    write_whole("fresh", "fresh");

    EXPECT_EQ(read("old"), "new text");
    struct stat st;
    ASSERT_EQ(stat((dir / "old").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u) << "the permission bits stay";
    if (root) {
        EXPECT_EQ(st.st_uid, 65534u) << "and so does the owner";
    }
    EXPECT_EQ(read("real/target"), "through the link");
    EXPECT_EQ(read("real/made"), "made through the link");
    EXPECT_EQ(fs::read_symlink(dir / "link"), "real/target");
    EXPECT_EQ(fs::read_symlink(dir / "dangling"), "real/made");
    mode_t mask = umask(0);
    umask(mask);
    ASSERT_EQ(stat((dir / "fresh").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask);
    EXPECT_EQ(entries(), (std::vector<std::string>{"dangling", "fresh", "link", "old", "real"}));
    std::vector<std::string> real;
    for (const auto& e : fs::directory_iterator(dir / "real")) real.push_back(e.path().filename());
    std::sort(real.begin(), real.end());
    EXPECT_EQ(real, (std::vector<std::string>{"made", "target"}));
}

// While a file is written, an unnamed temporary leaves nothing beside the target that a killed
// process could leave behind; a named one is there until the end. Dropped, neither stays.
TEST_P(BothTemporaries, NothingStaysOfAFileNotFinished) {
    put("old", "old text");
    {
        CarefulFile f("old");
        f.write("half of it");
        std::vector<std::string> during = entries();
        if (GetParam()) {
            ASSERT_EQ(during.size(), 2u);
            EXPECT_EQ(during[0].rfind(".kv-", 0), 0u);
        } else {
            EXPECT_EQ(during, std::vector<std::string>{"old"});
        }
    }
    EXPECT_EQ(read("old"), "old text");
    EXPECT_EQ(entries(), std::vector<std::string>{"old"});
}

// A picture's name must be free in every form up to the moment it is linked in: a dangling link
// is never followed, and a name taken while the file is written is left as it is.
TEST_P(BothTemporaries, NewFilesTakeOnlyAFreeName) {
    fs::create_symlink("../outside", dir / "dangling");
    EXPECT_EQ(error_of([] { CarefulFile f("dangling", CarefulFile::Mode::create_new); }),
              "Error " + std::to_string(errcode::already_exists));
    {
        CarefulFile f("late", CarefulFile::Mode::create_new);
        f.write("picture");
        put("late", "came first");
        EXPECT_EQ(error_of([&] { f.commit(); }),
                  "Error " + std::to_string(errcode::already_exists));
    }
    CarefulFile f("free", CarefulFile::Mode::create_new);
    f.write("picture");
    f.commit();
    EXPECT_EQ(read("late"), "came first");
    EXPECT_EQ(read("free"), "picture");
    EXPECT_FALSE(fs::exists(dir.parent_path() / "outside"));
    EXPECT_EQ(entries(), (std::vector<std::string>{"dangling", "free", "late"}));
}

// Permission bits are kept where the file system keeps them: where fchmod is not there (FAT
// through FUSE), not supported or not allowed, the save is made all the same, of an older file
// and of a new one; any other failure of it fails the save and leaves the older file. A failed
// sync of the folder once the file is in place fails nothing.
TEST_P(BothTemporaries, PermissionBitsThatCannotBeKeptDoNotFailTheSave) {
    struct Case {
        int err;
        bool saved;
    };
    const Case cases[] = {{ENOSYS, true}, {EOPNOTSUPP, true}, {EPERM, true}, {EIO, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::strerror(c.err));
        put("old", "old text");
        make_fchmod_fail(c.err);
        const std::string fresh = "fresh" + std::to_string(c.err);
        const std::string want = c.saved ? "none" : "Error " + std::to_string(errcode::device_io);
        EXPECT_EQ(error_of([] { write_whole("old", "new text"); }), want);
        EXPECT_EQ(error_of([&] { write_whole(fresh, "new file"); }), want);
        EXPECT_EQ(read("old"), c.saved ? "new text" : "old text");
        EXPECT_EQ(fs::exists(dir / fresh), c.saved);
        for (const std::string& e : entries()) EXPECT_NE(e.rfind(".kv-", 0), 0u) << e;
    }
    make_fchmod_fail(0);
    make_folder_sync_fail(EIO);
    EXPECT_EQ(error_of([] { write_whole("old", "synced or not"); }), "none");
    EXPECT_EQ(read("old"), "synced or not");
}

// A save killed before its rename leaves a named temporary. The next save of that name in a later
// run removes it; it leaves those of other names, those written since this run began (another
// run's save under way), and what is not a plain file of this user.
TEST_P(BothTemporaries, StaleTemporariesOfANameAreRemovedByItsNextSave) {
    put("old", "old text");
    put("other", "other text");
    const std::string stale = left_by_a_kill("old"), stale2 = left_by_a_kill("old"),
                      recent = left_by_a_kill("old"), theirs = left_by_a_kill("old"),
                      others = left_by_a_kill("other");
    ASSERT_EQ(stale.rfind(".kv-", 0), 0u);
    EXPECT_EQ(stale.substr(0, stale.size() - 6), recent.substr(0, recent.size() - 6));
    EXPECT_NE(stale.substr(0, stale.size() - 6), others.substr(0, others.size() - 6));
    for (const std::string& n : {stale, stale2, theirs, others}) age(n);
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(lchown((dir / theirs).c_str(), 65534, 65534), 0);
    }
    std::string linked = stale.substr(0, stale.size() - 6) + "linked";
    fs::create_symlink("old", dir / linked);
    age(linked);

    write_whole("old", "new text");
    EXPECT_EQ(read("old"), "new text");
    EXPECT_FALSE(there(stale));
    EXPECT_FALSE(there(stale2));
    EXPECT_TRUE(there(recent));
    EXPECT_EQ(there(theirs), root);
    EXPECT_TRUE(there(others));
    EXPECT_TRUE(there(linked));
    EXPECT_EQ(read(recent), "half of it");
}

// The folder is read for the stale temporaries of a name at the first save of that name in the
// run: a later save of that name there reads it no more (what was stale at the start is gone),
// a save of another name does, and so does a save in a folder made again at the same place.
TEST_F(CarefulFolder, StaleTemporariesAreLookedForOnceForEachNameAndFolder) {
    write_whole("a", "1");
    const std::string of_a = left_by_a_kill("a"), of_b = left_by_a_kill("b");
    age(of_a);
    age(of_b);
    write_whole("a", "2");
    write_whole("b", "1");
    EXPECT_FALSE(there(of_b));
    // A folder is told apart from one made again in its place by the time it was made; where
    // the file system does not tell it, the folder is read at every save.
    struct statx sx;
    const bool born = statx(AT_FDCWD, ".", 0, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME);
    EXPECT_EQ(there(of_a), born);

    fs::current_path(old);
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::current_path(dir);
    const std::string again = left_by_a_kill("a");
    age(again);
    write_whole("a", "3");
    EXPECT_FALSE(there(again));
    EXPECT_EQ(read("a"), "3");
}

// A device and a pipe are written in place; a pipe that nothing reads, a folder, a socket and a
// link loop are refused at once, and every node stays what it was.
TEST_F(CarefulFolder, NodesAreWrittenInPlaceOrLeftAsTheyAre) {
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
    int reader = open((dir / "fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    write_whole("fifo", "down the pipe");
    char buf[64];
    ssize_t n = ::read(reader, buf, sizeof buf);
    EXPECT_EQ(std::string(buf, std::size_t(std::max<ssize_t>(n, 0))), "down the pipe");
    close(reader);
    EXPECT_TRUE(fs::is_fifo(dir / "fifo"));

    if (mknod((dir / "dev").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        write_whole("dev", "into the null device");
        EXPECT_TRUE(fs::is_character_file(dir / "dev"));
    }

    fs::create_directory(dir / "sub");
    ASSERT_TRUE(make_socket((dir / "sock").string()));
    fs::create_symlink("loop2", dir / "loop1");
    fs::create_symlink("loop1", dir / "loop2");
    for (const char* name : {"fifo", "sub", "sock", "loop1"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(error_of([&] { write_whole(name, "x"); }),
                  "Error " + std::to_string(errcode::access));
    }
    EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
    EXPECT_TRUE(fs::is_directory(dir / "sub"));
    EXPECT_TRUE(fs::is_socket(dir / "sock"));
    EXPECT_TRUE(fs::is_symlink(dir / "loop1"));
    for (const std::string& e : entries()) EXPECT_NE(e.rfind(".kv-", 0), 0u) << e;
}

// Another user's read-only file is not replaced, though the folder would let a rename do it.
TEST_F(CarefulFolder, ReadOnlyFileOfAnotherUser) {
    put("theirs", "their text");
    chmod((dir / "theirs").c_str(), 0444);
    chmod(dir.c_str(), 0777);
    std::string said = in_child([] {
        if (!become_nobody()) return std::string("cannot become nobody");
        std::string kind = output_node("theirs").kind == OutputKind::refused ? "refused" : "taken";
        return kind + ", " + error_of([] { write_whole("theirs", "mine"); });
    });
    EXPECT_EQ(said, "refused, Error " + std::to_string(errcode::access));
    EXPECT_EQ(read("theirs"), "their text");
    EXPECT_EQ(entries(), std::vector<std::string>{"theirs"});
}

// Past a file-size limit the write fails as a full disk would, and the old file stays whole.
TEST_F(CarefulFolder, FileSizeLimitIsAFullDisk) {
    put("old", "old text");
    std::string said = in_child([] {
        signal(SIGXFSZ, SIG_IGN);
        rlimit lim{4096, 4096};
        if (setrlimit(RLIMIT_FSIZE, &lim) != 0) return std::string("no limit");
        return error_of([] { write_whole("old", std::string(10000, 'x')); });
    });
    EXPECT_EQ(said, "Error " + std::to_string(errcode::disk_full));
    EXPECT_EQ(read("old"), "old text");
    EXPECT_EQ(entries(), std::vector<std::string>{"old"});
}

// The picture takes the first name free in every form: a dangling link to a place outside the
// folder, a folder and a name in other letters are skipped, and nothing outside is made.
TEST_F(CarefulFolder, PrintScreenSkipsEveryTakenName) {
    fs::create_symlink("../kv-outside.png", dir / "KVSCR001.PNG");
    fs::create_directory(dir / "KVSCR002.PNG");
    put("kvscr003.png", "not mine");
    Screen screen;
    screen.open(640, 350, 80, 16);
    screen.line_px(0, 0, 639, 349, 15);
    EXPECT_EQ(print_screen(screen), "KVSCR004.PNG");
    EXPECT_FALSE(fs::exists(dir.parent_path() / "kv-outside.png"));
    EXPECT_TRUE(fs::is_symlink(dir / "KVSCR001.PNG"));
    EXPECT_EQ(read("kvscr003.png"), "not mine");
    RgbImage img = read_png_rgb((dir / "KVSCR004.PNG").string());
    EXPECT_EQ(img.width, 640);
    EXPECT_EQ(img.at(0, 0), screen.rgb(15));
    EXPECT_EQ(img.at(639, 0), screen.rgb(0));
}

// The key's note: "Saved" and the name on row 25, not in the picture; the next key puts the row
// back as it was, pixels, cells (a Latin-1 letter among them) and cursor; a row drawn on
// meanwhile is left as it is now.
TEST_F(CarefulFolder, PrintScreenKeyNotesThePictureUntilTheNextKey) {
    Screen screen;
    screen.open(640, 350, 80, 16);
    screen.line_px(0, 349, 639, 300, 12);  // graphics under the status row's text
    screen.set_text_colour(14);
    screen.locate(25, 3);
    screen.print("SET1.DAT(T) \xB5V.DAT(S)");
    screen.locate(4, 7);
    const std::vector<std::uint8_t> before = screen.pixels();
    const std::string row = screen.text_row(25);

    PrintScreenKey key;
    ASSERT_TRUE(key.press(screen));
    EXPECT_EQ(screen.text_row(25), "Saved KVSCR001.PNG");
    RgbImage img = read_png_rgb((dir / "KVSCR001.PNG").string());
    ASSERT_EQ(img.width, 640);
    int differ = 0;
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; ++x)
            differ += img.at(x, y) != screen.rgb(before[std::size_t(y) * 640 + x]);
    EXPECT_EQ(differ, 0) << "the picture is the screen before the note";
    key.before_key(screen);
    EXPECT_EQ(screen.text_row(25), row);
    EXPECT_TRUE(screen.pixels() == before) << "the row's pixels are not as they were";
    EXPECT_EQ(screen.cursor_row(), 4);
    EXPECT_EQ(screen.cursor_col(), 7);
    key.before_key(screen);  // no note: nothing changes
    EXPECT_TRUE(screen.pixels() == before);

    ASSERT_TRUE(key.press(screen));
    EXPECT_EQ(screen.text_row(25), "Saved KVSCR002.PNG");
    screen.locate(25, 1);
    screen.print("FILE #2");
    const std::vector<std::uint8_t> drawn = screen.pixels();
    key.before_key(screen);
    EXPECT_EQ(screen.text_row(25).substr(0, 7), "FILE #2");
    EXPECT_TRUE(screen.pixels() == drawn);
}

// A folder that takes no picture: the session goes on, and row 25 says so; the text cursor is
// where it was.
TEST_F(CarefulFolder, PrintScreenThatCannotBeWritten) {
    chmod(dir.c_str(), 0555);
    std::string said = in_child([] {
        if (!become_nobody()) return std::string("cannot become nobody");
        Screen screen;
        screen.open(640, 350, 80, 16);
        screen.locate(1, 10);
        std::string name = print_screen(screen);
        return "[" + name + "] " + screen.text_row(25) + " at " +
               std::to_string(screen.cursor_row()) + "," + std::to_string(screen.cursor_col());
    });
    chmod(dir.c_str(), 0755);
    EXPECT_EQ(said, "[] Cannot write KVSCR001.PNG at 1,10");
    EXPECT_TRUE(entries().empty());
}

}  // namespace
}  // namespace kv
