// The data-set store: up to nine sets in two shared point arrays, their per-set tables, the
// comments of the current set, and the flags that say whether memory still matches the files.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/line_reader.h"

namespace kv {

constexpr int maxpoints = 16300;  // store positions 1 ... 16300, for all sets together
constexpr int maxcomments = 1000;
// A set keeps at most 999 comment lines, so that its written file has its START line among the
// first 1000 lines and reads back with its comments.
constexpr int maxkeptcomments = maxcomments - 1;
constexpr int maxcolumns = 10;
constexpr int settables = 11;  // per-set tables are indexed 0 ... 10; sets are 1 ... 9

template <class T>
using SetTable = std::array<T, settables>;

// The options a set's file is read with besides its bytes: the name's "/N", the layout found
// when the set was first read, and the read options.
struct ReadOptions {
    bool slash_n = false, tabsep = false;
    std::int16_t ncolumns = 0, xcolumn = 0, ycolumn = 0, nthpoint = 0;
    float xscale = 0, xshift = 0, yscale = 0, yshift = 0;
    std::string sortflag;
};

// What reading a set's file again in a pass gave, with the bytes read and the options they were
// read with. One set at a time in memory, every redraw reads every file again: a pass that finds
// the same bytes, to the last, read with the same options, takes what they gave from here
// instead of reading their numbers once more.
struct PassMemo {
    bool valid = false;
    LineReader::Seen seen;
    ReadOptions options;
    bool took_comments = false;  // a START line ended the comments
    std::vector<std::string> comments;
    bool truncated = false;
    std::vector<float> x, y;  // the points read, in xwork and ywork from position 1
};

struct Store {
    // Point arrays, positions 0 ... 16300 (position 0 holds no point).
    std::array<float, maxpoints + 1> xstore{}, ystore{}, xwork{}, ywork{};

    // Per-set tables.
    SetTable<std::string> setname;
    // The file a set was read from, as found when its name was typed; every later read takes it
    // (empty: the file is found from the set's name).
    SetTable<std::string> setfile;
    // What the status row said of the last file read (how it was read, the lines left out).
    std::string readtold;
    SetTable<std::int16_t> setstart{}, setcount{}, readcount{}, copypos{}, ncolumns{};
    SetTable<bool> tabsep{};
    SetTable<std::int16_t> xcolumn{}, ycolumn{}, nthpoint{};
    SetTable<float> xscale{}, xshift{}, yscale{}, yshift{};
    SetTable<std::string> sortflag;
    SetTable<float> setxmin{}, setxmax{}, setymin{}, setymax{};
    SetTable<std::string> symbol;
    SetTable<bool> shapesym{};
    // The set's points are not in memory: a pass over all sets could not read them again.
    SetTable<bool> missing{};
    // "Only the first 16300 points were read" was shown for the set's file, and a pass that reads
    // the set again does not ask it again.
    SetTable<bool> truncation_told{};
    SetTable<PassMemo> passmemo;

    // Comments of the current set, lines 1 ... ncomments, and the copy that undoes a refused read.
    std::array<std::string, maxcomments + 1> comment;
    std::int16_t ncomments = 0;
    std::array<std::string, maxcomments + 1> savedcomment;
    std::int16_t savedncomments = 0;
    bool savedmassaged = false;
    bool comments_full_told = false;  // "Comment table full" is shown once per set
    bool savedcomments_full_told = false;

    // Program-wide state.
    std::int16_t maxsets = 0;
    std::int16_t nsets = 0;
    std::int16_t curset = 0;
    std::string curname;
    bool massaged = false;
    std::int16_t unsavedset = 0;  // 0 none; k: set k left massaged; -1: one, number unknown
    bool allresident = false;
    bool unplotted = false;

    // Writer and massage operation range, and the trace text.
    std::string outname;
    std::int16_t outfirst = 0, outlast = 0;
    bool outrestricted = false;
    bool autosave = false;
    std::string tracetext;

    // The numeric fields of the record being read.
    std::array<float, maxcolumns + 1> field{};
    // The reader's line buffer, kept from one file to the next (a pass reads every set again).
    std::string readbuffer;
};

}  // namespace kv
