// Typed names find their files without regard to case; the existence test and its wildcards;
// the reader's line ends; what is no plain file is refused at once by every reader; the writer
// never leaves a half-written file.
#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/error.h"
#include "platform/line_reader.h"

namespace fs = std::filesystem;

namespace kv {
namespace {

// Runs name lookup, the existence test, the line reader and the writer against real files in a
// scratch folder. SetUp makes that folder the current one, so tests can use bare names, and
// TearDown steps out of it before deleting it. The stored names are in small or mixed letters
// while most tests ask in capitals, so a hit shows that case was ignored. Files are prepared, and
// the writer's results read back, with plain streams, so that the writer is not checked by its own
// code.
struct Folder : testing::Test {
    void SetUp() override {
        dir = fs::temp_directory_path() / ("kv-files-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "Sub");
        put("data.dat", "1 2\r\n");
        put("Sub/Mixed.Txt", "x");
        put(".hidden", "h");
        // A folder with a file's name, which the existence test, the reader and the writer each
        // have to turn down.
        fs::create_directories(dir / "folder.dat");
        old = fs::current_path();
        fs::current_path(dir);
    }
    void TearDown() override {
        fs::current_path(old);
        fs::remove_all(dir);
    }
    void put(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    fs::path dir, old;
};

TEST_F(Folder, TypedNamesFindTheirFiles) {
    EXPECT_EQ(resolve_name("DATA.DAT"), "data.dat");
    EXPECT_EQ(resolve_name("SUB/MIXED.TXT"), "Sub/Mixed.Txt");
    EXPECT_EQ(resolve_name("NEW.DAT"), "NEW.DAT");
    EXPECT_EQ(resolve_name("SUB/NEW.DAT"), "Sub/NEW.DAT");
    EXPECT_EQ(resolve_name((dir / "DATA.DAT").string()), (dir / "data.dat").string());
    // Of several entries that match, the first in name order, whichever the folder lists first.
    for (const char* n : {"Sub/many.dat", "Sub/mANY.DAT", "Sub/MANy.dat", "Sub/Many.dat"})
        put(n, "m");
    EXPECT_EQ(resolve_name("SUB/MANY.DAT"), "Sub/MANy.dat");
    EXPECT_EQ(resolve_name("sub/Many.dat"), "Sub/Many.dat");  // as typed, where that is there
}

TEST_F(Folder, ExistenceAndWildcards) {
    EXPECT_TRUE(file_exists("DATA.DAT"));
    EXPECT_TRUE(file_exists("data.dat"));
    EXPECT_TRUE(file_exists("*.DAT"));
    EXPECT_TRUE(file_exists("D?TA.*"));
    EXPECT_TRUE(file_exists("SUB/*.TXT"));
    EXPECT_FALSE(file_exists("FOLDER.DAT"));  // a folder is no file
    EXPECT_FALSE(file_exists("FOLDER.*"));
    EXPECT_FALSE(file_exists(".HIDDEN"));
    // A leading star does not match the dot of a hidden file.
    EXPECT_FALSE(file_exists("*HIDDEN"));
    EXPECT_FALSE(file_exists("NONE.DAT"));
    EXPECT_FALSE(file_exists(""));
}

TEST_F(Folder, ReaderLineEnds) {
    // The two CR LF after d give one empty line. Ctrl-Z (0x1a) ends the text, so e is a line
    // without a line end and the rest is dropped.
    put("ends.txt", std::string("a\r\nb\nc\rd\r\n\r\ne\x1aignored"));
    TextReader in("ENDS.TXT");
    std::vector<std::string> lines;
    while (!in.eof()) lines.push_back(in.read_line());
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "d", "", "e"}));
    // Reading past the end throws instead of giving an empty line, so callers have to ask eof()
    // first.
    EXPECT_THROW(in.read_line(), Error);
}

TEST_F(Folder, ReaderErrors) {
    try {
        TextReader in("MISSING.DAT");
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), errcode::not_found);
    }
    try {
        TextReader in("FOLDER.DAT");
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), errcode::access);
    }
}

// A pipe, a device or a folder never reaches a read: each reader refuses it before reading, so a
// pipe nothing writes to (or one a writer holds open) does not wait and /dev/zero does not fill
// memory. A link to a plain file is read as that file. The alarm ends a reader that waits.
TEST_F(Folder, WhatIsNoPlainFileIsRefusedAtOnce) {
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0644), 0);
    ASSERT_EQ(mkfifo((dir / "fed").c_str(), 0644), 0);
    const int feeder = open((dir / "fed").c_str(), O_RDWR | O_NONBLOCK);  // a writer is there
    ASSERT_GE(feeder, 0);
    ASSERT_EQ(write(feeder, "1 2\r\n", 5), 5);
    fs::create_symlink("/dev/zero", dir / "zero");
    fs::create_symlink("/dev/null", dir / "null");
    fs::create_symlink("folder.dat", dir / "tofolder");
    fs::create_symlink("data.dat", dir / "todata");
    struct Case {
        const char* name;
        int err;  // what the whole-file read says
    };
    const Case cases[] = {
        {"pipe", EOPNOTSUPP}, {"fed", EOPNOTSUPP},      {"zero", EOPNOTSUPP},
        {"null", EOPNOTSUPP}, {"folder.dat", EISDIR},    {"tofolder", EISDIR},
    };
    auto code_of = [](const std::function<void()>& read) {
        try {
            read();
        } catch (const Error& e) {
            return e.code();
        }
        return 0;
    };
    alarm(10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string buffer, text;
        EXPECT_EQ(code_of([&] { LineReader in(c.name, buffer); }), errcode::access);
        EXPECT_EQ(code_of([&] { TextReader in(c.name); }), errcode::access);
        errno = 0;
        EXPECT_FALSE(read_whole_file(c.name, text));
        EXPECT_EQ(errno, c.err);
        EXPECT_EQ(text, "");
        EXPECT_EQ(open_to_read(c.name), -1);
    }
    alarm(0);
    close(feeder);
    std::string buffer, text;
    LineReader linked("TODATA", buffer);
    EXPECT_EQ(linked.next(), "1 2");
    EXPECT_EQ(TextReader("todata").text(), "1 2\r\n");
    EXPECT_TRUE(read_whole_file("todata", text));
    EXPECT_EQ(text, "1 2\r\n");
    EXPECT_EQ(code_of([&] { TextReader in("MISSING.DAT"); }), errcode::not_found);
}

// A file larger than the limit the caller gives is not read at all.
TEST_F(Folder, WholeFileReadWithinALimit) {
    put("five.txt", "12345");
    std::string text;
    EXPECT_TRUE(read_whole_file("five.txt", text, 5));
    EXPECT_EQ(text, "12345");
    text.clear();
    errno = 0;
    EXPECT_FALSE(read_whole_file("five.txt", text, 4));
    EXPECT_EQ(errno, EFBIG);
    EXPECT_EQ(text, "");
}

TEST_F(Folder, WriterReplacesOnlyOnCommit) {
    {
        // The writer dies at the end of this block, so the checks below see what its destructor
        // left.
        TextWriter w("data.dat");
        w.line("new");
        // Not committed: the old file stays and no temporary is left behind.
    }
    std::ifstream in(dir / "data.dat", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "1 2\r\n");
    {
        // Typed in capitals, yet it is data.dat that has to be replaced.
        TextWriter w("DATA.DAT");
        w.line("new");
        w.commit();
    }
    std::ifstream in2(dir / "data.dat", std::ios::binary);
    std::string text2((std::istreambuf_iterator<char>(in2)), {});
    EXPECT_EQ(text2, "new\r\n");
    // Searching backwards from position 0 can match only at the start, so this tests for the
    // prefix of the temporary files.
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_NE(e.path().filename().string().rfind(".kv-", 0), 0u) << e.path();
}

TEST_F(Folder, WriterRefusesAFolder) {
    // Opening and writing stand outside the try because only the commit is expected to throw.
    TextWriter w("folder.dat");
    w.line("x");
    try {
        w.commit();
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), errcode::access);
    }
    EXPECT_TRUE(fs::is_directory(dir / "folder.dat"));
}

}  // namespace
}  // namespace kv
