// The home folder of typed names, and the candidates of a partly typed name.
#include "platform/file_names.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/files.h"

namespace fs = std::filesystem;

namespace kv {
namespace {

// Checks how typed names are expanded and completed, in a scratch folder that each test gets
// afresh, named after the process id. SetUp fills it, makes it the current folder and points HOME
// at its home subfolder, so plain names and names after a tilde both lead inside it. The current
// folder and HOME belong to the whole process, so TearDown puts both back, and a test may change
// HOME as it likes.
struct Names : testing::Test {
    void SetUp() override {
        dir = fs::temp_directory_path() / ("kv-names-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "Runs");
        fs::create_directories(dir / "home" / "Sub");
        for (const char* f :
             {"p100.dat", "P1000.DAT", "plain.txt", ".private.dat", "Runs/a.dat", "home/Field.dat"})
            std::ofstream(dir / f) << "x";
        // The first link leads to a file and has to be offered as a candidate; the second leads
        // nowhere and must not be, though it too begins with p.
        fs::create_symlink("p100.dat", dir / "pointer.dat");
        fs::create_symlink("nowhere", dir / "pbroken");
        old = fs::current_path();
        fs::current_path(dir);
        const char* h = std::getenv("HOME");
        // An unset HOME is not an empty one: the flag tells TearDown whether to set it again or
        // remove it.
        had_home = h != nullptr;
        if (h) old_home = h;
        setenv("HOME", (dir / "home").c_str(), 1);
    }
    void TearDown() override {
        if (had_home)
            setenv("HOME", old_home.c_str(), 1);
        else
            unsetenv("HOME");
        fs::current_path(old);
        fs::remove_all(dir);
    }
    fs::path dir, old;
    std::string old_home;
    bool had_home = false;
};

TEST_F(Names, HomeFolder) {
    const std::string home = (dir / "home").string();
    EXPECT_EQ(home_name("~"), home);
    EXPECT_EQ(home_name("~/"), home + "/");
    EXPECT_EQ(home_name("~/DATA.DAT"), home + "/DATA.DAT");
    EXPECT_EQ(home_name("~user/x"), "~user/x");  // only the user's own home
    EXPECT_EQ(home_name("a/~/x"), "a/~/x");
    EXPECT_EQ(home_name("DATA.DAT"), "DATA.DAT");
    // Typed names go through it wherever they are opened or tested.
    EXPECT_EQ(resolve_name("~/FIELD.DAT"), home + "/Field.dat");
    EXPECT_TRUE(file_exists("~/FIELD.DAT"));
    EXPECT_TRUE(file_exists("~/F*.DAT"));
    // This expands to the home folder itself, and a folder does not count as a file.
    EXPECT_FALSE(file_exists("~"));
    setenv("HOME", (dir / "home/").c_str(), 1);  // a trailing "/" gives no "//"
    EXPECT_EQ(home_name("~/x"), home + "/x");
}

TEST_F(Names, Candidates) {
    using V = std::vector<std::string>;
    struct Case {
        const char* typed;
        V names;
    };
    // Case is ignored in matching but decides the order, by byte value: P1000.DAT comes before
    // p100.dat. Only the last part of the path is returned, so runs/A gives a.dat, and a folder's
    // name ends in a slash.
    const Case cases[] = {
        {"p",
         V{"P1000.DAT", "p100.dat", "plain.txt", "pointer.dat"}},  // no broken link, no hidden file
        {"P100", V{"P1000.DAT", "p100.dat"}},
        {"r", V{"Runs/"}},
        {"RUNS/", V{"a.dat"}},
        {"runs/A", V{"a.dat"}},
        {".", V{".private.dat"}},
        {"~/", V{"Field.dat", "Sub/"}},
        {"~/s", V{"Sub/"}},
        {"x", V{}},
        {"nofolder/a", V{}},
    };
    for (const Case& c : cases) EXPECT_EQ(name_candidates(c.typed), c.names) << c.typed;
}

}  // namespace
}  // namespace kv
