// Tab completion of file names: what a Tab makes of the line, and the list of candidates.
#include "ui/completion.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace kv {
namespace {

struct Folder : testing::Test {
    void SetUp() override {
        dir = fs::temp_directory_path() / ("kv-complete-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "Gauge");
        for (const char* f : {"p100.dat", "P1000.DAT", "wave.dat", "Gauge/inner.dat"})
            std::ofstream(dir / f) << "x";
        old = fs::current_path();
        fs::current_path(dir);
    }
    void TearDown() override {
        fs::current_path(old);
        fs::remove_all(dir);
    }
    fs::path dir, old;
};

TEST_F(Folder, WhatATabMakesOfTheLine) {
    struct Case {
        const char* line;
        std::size_t at;
        const char* after;
        std::size_t at_after;
        std::size_t candidates;
    };
    const Case cases[] = {
        {"w", 1, "wave.dat", 8, 1},
        {"W", 1, "wave.dat", 8, 1},  // the name as the folder spells it
        {"p", 1, "P100", 4, 2},      // the part both share
        {"P100.", 5, "p100.dat", 8, 1},
        {"g", 1, "Gauge/", 6, 1},                 // a folder gets its "/"
        {"gauge/", 6, "gauge/inner.dat", 15, 1},  // the folder part stays as typed
        {"  w", 3, "  wave.dat", 10, 1},          // blanks before the name stay
        {"\"w", 2, "\"wave.dat", 9, 1},           // so does an opening quote
        {"w/N", 1, "wave.dat/N", 8, 1},           // what follows the caret stays
        {"x", 1, "x", 1, 0},
        {"~", 1, "~/", 2, 1},
    };
    for (const Case& c : cases) {
        Completion r = complete_name(c.line, c.at, 255);
        EXPECT_EQ(r.line, c.after) << c.line;
        EXPECT_EQ(r.at, c.at_after) << c.line;
        EXPECT_EQ(r.candidates.size(), c.candidates) << c.line;
    }
}

TEST_F(Folder, TheLineLimitHolds) {
    Completion r = complete_name("w", 1, 5);
    EXPECT_EQ(r.line, "w");
    EXPECT_EQ(r.at, 1u);
    EXPECT_EQ(complete_name("w", 1, 8).line, "wave.dat");
}

TEST(CandidateRow, AsManyAsFit) {
    EXPECT_EQ(candidate_row({"a.dat", "b.dat"}, 78), "a.dat  b.dat");
    EXPECT_EQ(candidate_row({"aaaa", "bbbb", "cccc"}, 12), "aaaa ...");
    EXPECT_EQ(candidate_row({"aaaa", "bbbb"}, 10), "aaaa  bbbb");  // the last may fill the row
    EXPECT_EQ(candidate_row({"abcdefghij", "k"}, 8), "abcd ...");  // a first name too long
    EXPECT_EQ(candidate_row({std::string(100, 'n')}, 78), std::string(78, 'n'));
}

}  // namespace
}  // namespace kv
