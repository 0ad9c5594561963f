// Lines read as they are needed: line ends anywhere in the buffer, lines longer than it, the
// Ctrl-Z and the byte-order mark, a second pass from the start, the buffer kept small, and lines
// too long to hold given as their start.
#include "platform/line_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/error.h"

namespace fs = std::filesystem;

namespace kv {
namespace {

// Lines by the rule itself: CR LF, CR or LF end a line; nothing follows a Ctrl-Z.
std::vector<std::string> split_lines(std::string text) {
    text = text.substr(0, text.find('\x1a'));
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    std::vector<std::string> out;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            out.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty()) out.push_back(line);
    return out;
}

std::vector<std::string> all_lines(LineReader& in) {
    std::vector<std::string> out;
    while (!in.eof()) out.emplace_back(in.next());
    return out;
}

struct LineFiles : testing::Test {
    void SetUp() override {
        dir = fs::temp_directory_path() / ("kv-lines-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "folder");
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string put(const std::string& text) {
        std::string path = (dir / "t.txt").string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    fs::path dir;
};

TEST_F(LineFiles, LineEndsMarksAndTheEnd) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"a\r\nb\nc\rd\r\n\r\ne\x1aignored", {"a", "b", "c", "d", "", "e"}},
        {"\xEF\xBB\xBFSTART\r\n1 2", {"START", "1 2"}},
        {"x\xEF\xBB\xBF\r\n", {"x\xEF\xBB\xBF"}},  // only at the very start
        {"\xEF\xBB", {"\xEF\xBB"}},
        {"\x1a"
         "1 2\r\n",
         {}},
        {"", {}},
        {"\r\n", {""}},
        {"\r\r\n\n", {"", "", ""}},
    };
    std::string buffer;
    for (const auto& [text, want] : cases) {
        SCOPED_TRACE("[" + text + "]");
        LineReader memory(text);
        EXPECT_EQ(all_lines(memory), want);
        LineReader file(put(text), buffer);
        EXPECT_EQ(all_lines(file), want);
        EXPECT_EQ(file.next(), "");
        file.rewind();
        EXPECT_EQ(all_lines(file), want);
    }
}

TEST_F(LineFiles, EveryPlaceOfALineEndInTheBuffer) {
    // Random lines of random ends over several reads of the buffer, some longer than it: the
    // lines come out as the rule splits them, from a file as from memory.
    std::mt19937 rng(11);
    for (int round = 0; round < 6; ++round) {
        std::string text;
        while (text.size() < 400000) {
            std::size_t len = rng() % 10 == 0 ? rng() % 150000 : rng() % 40;
            for (std::size_t i = 0; i < len; ++i) text += char('a' + rng() % 26);
            static const char* ends[] = {"\r\n", "\n", "\r", "\r\n\r\n", "\n\r"};
            text += ends[rng() % 5];
        }
        std::string buffer;
        const std::vector<std::string> want = split_lines(text);
        LineReader file(put(text), buffer);
        ASSERT_EQ(all_lines(file), want);
        LineReader memory(text);
        ASSERT_EQ(all_lines(memory), want);
        // Back to the first line after all of it (read again) and after a few lines (still in
        // the buffer).
        file.rewind();
        ASSERT_EQ(all_lines(file), want);
        file.rewind();
        for (int k = 0; k < 3 && !file.eof(); ++k) file.next();
        file.rewind();
        ASSERT_EQ(all_lines(file), want);
    }
    // A CR LF cut by the end of the first read is one line end.
    std::string buffer;
    LineReader cut(put(std::string(65534, 'a') + "\n\r\nb\r"), buffer);
    EXPECT_EQ(all_lines(cut), (std::vector<std::string>{std::string(65534, 'a'), "", "b"}));
}

TEST_F(LineFiles, ABufferGrownForALongLineIsNotKept) {
    std::string buffer;
    std::string long_line(LineReader::longest_line - 1, '7');
    {
        LineReader in(put("1 2\r\n" + long_line + "\r\n3 4\r\n"), buffer);
        EXPECT_EQ(in.next(), "1 2");
        EXPECT_EQ(in.next(), long_line);
        EXPECT_EQ(in.next(), "3 4");
        EXPECT_GT(buffer.size(), long_line.size());
    }
    EXPECT_LE(buffer.capacity(), std::size_t(128 * 1024));
    // The same buffer serves the next file.
    LineReader again(put("5 6\r\n"), buffer);
    EXPECT_EQ(again.next(), "5 6");
}

TEST_F(LineFiles, Errors) {
    std::string buffer;
    for (auto [name, code] : std::vector<std::pair<std::string, int>>{
             {(dir / "MISSING.DAT").string(), errcode::not_found},
             {(dir / "folder").string(), errcode::access}}) {
        try {
            LineReader in(name, buffer);
            ADD_FAILURE() << name;
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), code) << name;
        }
    }
}

// A reader says which bytes its lines came from, so that a later reader of the file can tell
// whether it holds them still: every byte read counts, to the file's end where it was met, and
// nothing after the part read.
TEST_F(LineFiles, WhatWasSeenIsFoundAgainOnlyInTheSameBytes) {
    std::string text;
    for (int i = 0; i < 40000; ++i) text += std::to_string(i) + " " + std::to_string(2 * i) + "\r\n";
    std::string buffer;
    // Read whole, and read only as far as the first 100 lines (a reader that stops early).
    for (const int lines : {-1, 100}) {
        SCOPED_TRACE(lines);
        const std::string path = put(text);
        LineReader::Seen seen;
        {
            LineReader in(path, buffer, true);
            for (int i = 0; (lines < 0 || i < lines) && !in.eof(); ++i) in.next();
            ASSERT_TRUE(in.read_once());
            seen = in.seen();
            EXPECT_EQ(seen.at_end, lines < 0);
        }
        struct Change {
            const char* what;
            std::size_t at;  // where a byte is changed (npos: one is added at the end)
            bool still;
        };
        const std::size_t far = text.size() - 3;  // past all a reader of 100 lines reads
        for (const Change& c : {Change{"nothing", std::string::npos - 1, true},
                                Change{"the first byte", 0, false},
                                Change{"a byte near the end", far, lines > 0},
                                Change{"a byte added", std::string::npos, lines > 0}}) {
            // The later reader asked at once, and after reading a first line (as a pass over
            // all sets reads a file's comments first, then goes on from those bytes).
            for (const bool first_line_read : {false, true}) {
                SCOPED_TRACE(std::string(c.what) + (first_line_read ? ", a line read" : ""));
                std::string now = text;
                if (c.at == std::string::npos)
                    now += "7";
                else if (c.at < now.size())
                    now[c.at] = '9';
                put(now);
                LineReader again(path, buffer, first_line_read);
                if (first_line_read) {
                    EXPECT_EQ(again.next(), split_lines(now)[0]);
                }
                ASSERT_EQ(again.holds_what_was_seen(seen), c.still);
                if (c.still)
                    EXPECT_TRUE(again.eof());  // nothing left to read: the caller has it
                else
                    EXPECT_EQ(all_lines(again), split_lines(now));  // again from its first line
            }
        }
    }
    // A reader that went back to the first line may hold lines of bytes read before: its lines
    // are not the bytes it saw alone.
    LineReader back(put(text), buffer, true);
    back.next();
    EXPECT_TRUE(back.read_once());
    back.rewind();
    EXPECT_FALSE(back.read_once());
}

// A spreadsheet's "Unicode text" is UTF-16 with its byte-order mark: its lines are read as the
// characters they hold (before, every other byte was a NUL and no line held a number).
TEST_F(LineFiles, Utf16TextIsReadAsItsCharacters) {
    // An Omega, which the code page holds, and an ohm sign's neighbour it does not (U+2127).
    std::string text = "B (T)\tR (\xCE\xA9\xCE\xA7)\r\n";
    for (int i = 0; i < 9000; ++i) text += std::to_string(i) + ",5\t" + std::to_string(-i) + "\r\n";
    std::vector<std::string> want = split_lines(text);
    want[0] = "B (T)\tR (\xEA?)";
    for (const bool little : {true, false}) {
        SCOPED_TRACE(little ? "little-endian" : "big-endian");
        std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
        for (std::size_t i = 0; i < text.size(); ++i) {
            unsigned u = static_cast<unsigned char>(text[i]);
            if (u == 0xCE) {  // two bytes are one unit: U+03A9 Omega, U+2127 the mho sign
                u = static_cast<unsigned char>(text[i + 1]) == 0xA9 ? 0x3A9 : 0x2127;
                ++i;
            }
            const char lo = char(u & 0xFF), hi = char(u >> 8);
            bytes += little ? std::string{lo, hi} : std::string{hi, lo};
        }
        ASSERT_GT(bytes.size(), 2u * 65536);  // lines across the buffer's reads
        std::string buffer;
        LineReader in(put(bytes), buffer);
        EXPECT_EQ(all_lines(in), want);
    }
}

// A line of longest_line bytes or more is given as its start, ended where a field ends (at its
// last blank or TAB, else its last semicolon, else its last comma), and the reader goes on after
// its line end; the buffer grows little past longest_line, and every byte still counts as seen.
// The same from a file and from memory.
TEST_F(LineFiles, LinesTooLongToHoldAreGivenAsTheirStart) {
    const std::size_t most = LineReader::longest_line;
    auto repeat = [](const std::string& unit, std::size_t bytes) {
        std::string out;
        while (out.size() < bytes) out += unit;
        out.resize(bytes);
        return out;
    };
    struct Case {
        std::string what, text;
        std::vector<std::string> lines;  // what next() gives
        std::vector<bool> cut;
    };
    const std::string pairs = repeat("12 345 ", 3 * most);
    std::vector<Case> cases = {
        {"blanks", "1 2\r\n" + pairs + "\r\n5 6\r\n",
         {"1 2", pairs.substr(0, pairs.rfind(' ', most - 1)), "5 6"},
         {false, true, false}},
        {"TABs and commas", repeat("0,5\t", 2 * most) + "\n7",
         {repeat("0,5\t", most - 1), "7"},
         {true, false}},
        {"commas", repeat("1,2,", 2 * most) + "\r9",
         {repeat("1,2,", most - 1), "9"},
         {true, false}},
        {"semicolons", repeat("0,5;1,25;", 2 * most) + "\n",
         {repeat("0,5;1,25;", most).substr(0, repeat("0,5;1,25;", most).rfind(';'))},
         {true}},
        {"one field", std::string(2 * most, 'c') + "\r\nafter", {std::string(most, 'c'), "after"},
         {true, false}},
        {"just short enough", std::string(most - 1, 'x') + "\r\n", {std::string(most - 1, 'x')},
         {false}},
        {"just too long", std::string(most, 'x') + "\r\nnext",
         {std::string(most, 'x'), "next"},
         {true, false}},
        {"CR LF after the start", std::string(most, 'y') + "\r\n\r\nz",
         {std::string(most, 'y'), "", "z"},
         {true, false, false}},
        {"no line end at all", std::string(5 * most + 3, '4'), {std::string(most, '4')}, {true}},
        {"long last line", "a\n" + std::string(3 * most, 'b') + "\r",
         {"a", std::string(most, 'b')},
         {false, true}},
    };
    std::string buffer;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto check = [&](LineReader& in) {
            std::vector<std::string> lines;
            std::vector<bool> cut;
            while (!in.eof()) {
                lines.emplace_back(in.next());
                cut.push_back(in.cut());
                EXPECT_LE(buffer.size(), most + 64 * 1024);
            }
            EXPECT_EQ(lines.size(), c.lines.size());
            for (std::size_t i = 0; i < lines.size() && i < c.lines.size(); ++i) {
                EXPECT_EQ(lines[i].size(), c.lines[i].size()) << "line " << i;
                EXPECT_TRUE(lines[i] == c.lines[i]) << "line " << i;
            }
            EXPECT_EQ(cut, c.cut);
            EXPECT_EQ(in.lines_cut(), std::uint64_t(std::count(c.cut.begin(), c.cut.end(), true)));
        };
        {
            LineReader file(put(c.text), buffer, true);
            check(file);
            EXPECT_EQ(file.seen().bytes, c.text.size());
            EXPECT_TRUE(file.seen().at_end);
            file.rewind();
            check(file);
        }
        LineReader memory(c.text);
        check(memory);
    }
}

}  // namespace
}  // namespace kv
