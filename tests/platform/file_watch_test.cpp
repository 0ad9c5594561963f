// The file watch on a clock of its own: what is news, when a burst of writes is due, and the
// looks once a second where inotify is not used.
#include "platform/file_watch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace kv {
namespace {

namespace fs = std::filesystem;

struct Folder {
    fs::path dir;
    explicit Folder(const std::string& name)
        : dir(fs::temp_directory_path() / ("kv-watch-" + name + "-" + std::to_string(getpid()))) {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Folder() { fs::remove_all(dir); }
    std::string file(const std::string& name) const { return (dir / name).string(); }
};

void append(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::app) << text;
}

// The same rules with and without inotify; without it, news waits for the next look.
class FileWatchTest : public ::testing::TestWithParam<bool> {};

TEST_P(FileWatchTest, ABurstIsDueOnceItRests) {
    const bool inotify = GetParam();
    Folder f(inotify ? "burst-i" : "burst-l");
    const std::string a = f.file("A.DAT"), b = f.file("B.DAT");
    append(a, "1 2\r\n");
    append(b, "1 2\r\n");
    double now = 100;
    FileWatch w(inotify, [&now] { return now; });
    if (inotify) {
        ASSERT_TRUE(w.uses_inotify());
    }
    w.follow({a, b});
    EXPECT_FALSE(w.pending());
    EXPECT_FALSE(w.due());
    if (inotify) {
        EXPECT_TRUE(std::isinf(w.rest()));  // nothing to look at until an event
    } else {
        EXPECT_LE(w.rest(), FileWatch::look_interval);
    }

    append(a, "2 3\r\n");
    if (!inotify) {
        now += 0.5;
        EXPECT_FALSE(w.pending());  // the next look is a second after the last
        now += 0.5;
    }
    EXPECT_TRUE(w.pending());
    EXPECT_FALSE(w.due());  // not yet rested
    if (inotify) {  // a further write starts the rest again (looks come too seldom to see it)
        now += 0.05;
        append(a, "3 4\r\n");
        EXPECT_FALSE(w.due());
    }
    now += FileWatch::settle + 0.01;
    EXPECT_TRUE(w.due());
    std::vector<FileChange> c = w.take();
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].path, watch_key(a));
    EXPECT_FALSE(c[0].removed);
    EXPECT_FALSE(w.pending(true));
    EXPECT_TRUE(w.take().empty());
}

TEST_P(FileWatchTest, WritesThatNeverRestAreTakenAfterTheLongestWait) {
    const bool inotify = GetParam();
    Folder f(inotify ? "long-i" : "long-l");
    const std::string a = f.file("A.DAT");
    append(a, "1 2\r\n");
    double now = 100;
    FileWatch w(inotify, [&now] { return now; });
    w.follow({a});
    double first = -1;
    // A write every 0.05 s: never 0.1 s of rest.
    for (int i = 0; i < 40 && !w.due(); ++i) {
        append(a, "2 3\r\n");
        now += 0.05;
        if (w.pending(true) && first < 0) first = now;
    }
    ASSERT_GE(first, 0);
    EXPECT_TRUE(w.due());
    EXPECT_LE(now - first, FileWatch::longest + (inotify ? 0.06 : FileWatch::look_interval));
    ASSERT_EQ(w.take().size(), 1u);
    // The next news waits for the spacing after the take, however quiet it is.
    append(a, "3 4\r\n");
    now += 0.01;
    w.pending(true);
    now += FileWatch::settle + 0.01;
    EXPECT_FALSE(w.due());
    now += FileWatch::spacing;
    if (!inotify) now += FileWatch::look_interval;
    EXPECT_TRUE(w.due());
}

TEST_P(FileWatchTest, RemovalAndReplacementAreNews) {
    const bool inotify = GetParam();
    Folder f(inotify ? "gone-i" : "gone-l");
    const std::string a = f.file("A.DAT"), b = f.file("B.DAT");
    append(a, "1 2\r\n2 3\r\n");
    append(b, "1 2\r\n");
    double now = 100;
    FileWatch w(inotify, [&now] { return now; });
    w.follow({a, b});
    fs::remove(a);
    now += 2;
    std::vector<FileChange> c = w.take();
    ASSERT_EQ(c.size(), 1u);
    EXPECT_TRUE(c[0].removed);
    // Back, and then replaced by a file of the same size through a rename.
    append(a, "5 6\r\n7 8\r\n");
    now += 2;
    c = w.take();
    ASSERT_EQ(c.size(), 1u);
    EXPECT_FALSE(c[0].removed);
    append(f.file("NEW.TMP"), "9 9\r\n9 9\r\n");
    fs::rename(f.file("NEW.TMP"), a);
    now += 2;
    EXPECT_TRUE(w.pending());
    EXPECT_EQ(w.take().size(), 1u);
    // A file no longer followed is no news; one followed again is known as it is then.
    w.follow({b});
    append(a, "1 1\r\n");
    now += 2;
    EXPECT_FALSE(w.pending(true));
    w.follow({a, b});
    EXPECT_FALSE(w.pending(true));
}

INSTANTIATE_TEST_SUITE_P(InotifyAndLooks, FileWatchTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "inotify" : "looks"; });

}  // namespace
}  // namespace kv
