// The data-file format as text: field splitting, numbers, comments, layout, points, point lines.
#include "data/data_file.h"
#include "data/exchange_sort.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <cfloat>
#include <clocale>
#include <limits>
#include <cmath>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "ui/numtext.h"

namespace {

// strtof in the C locale, the reading of every other program, on a written number (the exponent
// follows the E at once).
bool strtof_reads(const std::string& text, float& v) {
    static locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    char* end = nullptr;
    v = strtof_l(text.c_str(), &end, c);
    return end == text.c_str() + text.size() && std::isfinite(v);
}

using kv::DataText;
using kv::Store;

struct FieldCase {
    std::string line;
    int p;
    int want;
};

TEST(NextField, OneTabOrCommaWithBlanksAroundOrARunOfBlanks) {
    const std::vector<FieldCase> cases = {
        {"1 2", 1, 3},   {"1    2", 1, 6},   // past the blanks after the separator
        {"1,2", 1, 3},   {"1, 2", 1, 4},     // a comma and the blanks after it are one separator
        {"1 ,2", 1, 4},  {"1  ,  2", 1, 7},  // and the blanks before it too
        {"1,2 3", 1, 3},                     // the first separator, whatever it is
        {"1\t2", 1, 3},  {"1\t\t2", 1, 3},   // a second TAB is the next separator
        {"1 \t2", 1, 4}, {"1 \t 2", 1, 5},   // blanks around a TAB belong to it
        {"1\t,2", 1, 3},                     // a TAB and a comma: an empty field between
        {"1 2", 3, 0},                       // no separator after the last field
        {"1 ", 1, 0},    {"1 \t ", 1, 0},    // the line ends after the separator
        {"12", 5, 0},    {"", 1, 0},
    };
    for (const FieldCase& c : cases)
        EXPECT_EQ(kv::next_field(c.line, c.p), c.want) << "[" << c.line << "] from " << c.p;
}

TEST(CountFields, FirstDataLineGivesTheColumns) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"1 2 3", 3},
        {"1.5,2.5", 2},
        {"    1.5          2.5", 2},  // as the writer writes a point
        {" 1.23456E5    -7", 2},
        {"1\t2\t3\t4", 4},
        {"7", 1},
        {"", 1},
        {"1,2 3,4", 4},  // commas are separators in the program's own format
        {"1, 2 3, 4", 4},
        {"1 ,2", 2},
        {"1\t2 ", 2},  // a trailing blank is no field
        {"1\t1.5\t2 \t2.4", 4},
    };
    for (const auto& [line, want] : cases) EXPECT_EQ(kv::count_fields(line), want) << line;
}

TEST(CountFields, LongLineIsCountedInOnePassAndCapped) {
    std::string line;
    for (int i = 0; i < 50000; ++i) line += "1,";
    EXPECT_EQ(kv::count_fields(line), 32767);
    std::string tabs;
    for (int i = 0; i < 1000; ++i) tabs += "1\t";
    EXPECT_EQ(kv::count_fields(tabs), 1000);
}

struct ValueCase {
    std::string text;
    bool fits;
    float want;
};

TEST(FileValue, TheReadingRuleAndSinglePrecision) {
    const std::vector<ValueCase> cases = {
        {"1.5", true, 1.5f},
        {"-2", true, -2},
        {"+3", true, 3},
        {".25", true, 0.25f},
        {"5.", true, 5},
        {"1E3", true, 1000},
        {"1e-2", true, 0.01f},
        {"0.7", true, 0.7f},
        {"839.23203", true, 839.2320556640625f},
        {"-5.283460711637234E-004", true, -5.283460711637234E-004f},
        {"2D2", true, 200},
        {"5e", true, 5},
        {"5e+", true, 5},
        {"--5", true, 0},
        {".", true, 0},
        {"nan", true, 0},
        {"inf", true, 0},
        {"-inf", true, 0},
        {"abc", true, 0},
        {"12abc", true, 12},
        {"1e-50", true, 0},
        {"1E99", false, 0},
        {"-1E39", false, 0},
        {"3.4E38", true, 3.4e38f},
        {"3.4028235E38", true, FLT_MAX},
        {"3.4028236E38", false, 0},
        {"1.4E-45", true, std::nextafter(0.0f, 1.0f)},
        {std::string(400, '9'), false, 0},
        {"0." + std::string(400, '0') + "1", true, 0},
    };
    for (const ValueCase& c : cases) {
        float v = -99;
        std::size_t used;
        EXPECT_EQ(kv::file_value(c.text, v, used), c.fits) << c.text;
        if (c.fits) {
            EXPECT_EQ(v, c.want) << c.text;
        }
    }
}

TEST(FileValue, ReadsWhatReadNumberReads) {
    // The short path must give the very double the reading rule gives, and end where it ends.
    const std::vector<std::string> texts = {
        "0",
        "-0.0",
        "123456789012345678",
        "1234567890123456789012",
        "0.1",
        "0.3",
        "9007199254740993",
        "1e22",
        "1e23",
        "4.9e-324",
        "  17",
        "\t-4.5e+3x",
        "1.7976931348623157e308",
        ".000000000000000000000000001",
        "1.5E-0045",
    };
    for (const std::string& t : texts) {
        std::size_t used = 0, want_used = 0;
        double want = kv::read_number(t, want_used);
        float v;
        bool fits = kv::file_value(t, v, used);
        EXPECT_EQ(used, want_used) << t;
        if (std::fabs(want) > FLT_MAX) {
            EXPECT_FALSE(fits) << t;
        } else {
            ASSERT_TRUE(fits) << t;
            // Within one single-precision step of the value read_number gives.
            EXPECT_LE(std::fabs(double(v) - want), std::fabs(want) * 1.2e-7 + 1.5e-45) << t;
        }
    }
}

TEST(FileValue, WrittenNumbersReadBackAsTheSingleHeld) {
    // Every single written reads back, here and by strtof, as itself; a written decimal of six
    // digits or fewer reads and writes again as itself.
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> mant(1.0f, 10.0f);
    std::uniform_int_distribution<int> expo(-37, 37);
    for (int i = 0; i < 20000; ++i) {
        float v = mant(rng) * std::pow(10.0f, float(expo(rng))) * (i % 2 ? -1.0f : 1.0f);
        if (!std::isnormal(v)) continue;
        SCOPED_TRACE("value " + std::to_string(v));
        const std::string t0 = kv::file_number(v);
        float f1, f2;
        std::size_t used;
        ASSERT_TRUE(kv::file_value(t0, f1, used)) << t0;
        ASSERT_EQ(f1, v) << t0;
        ASSERT_TRUE(strtof_reads(t0, f2)) << t0;
        ASSERT_EQ(f2, v) << t0;
    }
    for (std::string t :
         {" .699999", " .300000", " 1.10000", "-9.99999E37", " 1.23456E-5", " 12345.6", " .7"}) {
        float back;
        std::size_t used;
        ASSERT_TRUE(kv::file_value(t, back, used));
        EXPECT_EQ(kv::file_number(back), t) << t;
    }
}

TEST(PointLine, WriterFormat) {
    EXPECT_EQ(kv::point_line(123456, -1.5), " 1.23456E5    -1.5");
    EXPECT_EQ(kv::point_line(0, 0.5), "0              .5");
    // The singles nearest these decimals lie below them: their six-digit texts would read back
    // as other singles, so they are written with more digits.
    EXPECT_EQ(kv::point_line(-0.000012345f, 100), "-1.2345E-5     100");
    EXPECT_EQ(kv::point_line(3.4e38f, -3.4e38f), " 3.4E38       -3.4E38");
    EXPECT_EQ(kv::point_line(0.7f, 839.23203f), " .7            839.23206");
    EXPECT_EQ(kv::file_number(1e50), " 1E50");
    // The exponent form carries the value's own digits, also where dividing by the power of ten
    // in binary would end in ...99999 and cut to a digit too low.
    EXPECT_EQ(kv::file_number(99578400.0f), " 9.95784E7");
    EXPECT_EQ(kv::file_number(7.5e12), " 7.5E12");
    EXPECT_EQ(kv::file_number(-100000), "-1E5");
    EXPECT_EQ(kv::file_number(0.000012345f), " 1.2345E-5");
    for (double x : {0.0, 1.0, -1.0, 0.5, 123456.0, -3.4e38, 1.2e-30})
        EXPECT_EQ(kv::point_line(x, 7).substr(14), " 7") << x;
}

// A store for the text-level tests (on the heap: it holds four arrays of 16301 points).
struct Fixture {
    std::unique_ptr<Store> st = std::make_unique<Store>();
    Fixture() {
        for (std::size_t i = 0; i <= 10; ++i) {
            st->xcolumn[i] = 1;
            st->ycolumn[i] = 2;
            st->xscale[i] = st->yscale[i] = 1;
            st->nthpoint[i] = 1;
        }
    }
    // Comments, layout and points of a text as set 1.
    kv::PointsRead read(const std::string& text, bool comments = true) {
        DataText f{text};
        if (comments) kv::take_comments(*st, f);
        if (!kv::take_layout(*st, 1, f)) return {};
        return kv::take_points(*st, 1, f);
    }
    std::vector<std::pair<float, float>> points() const {
        std::vector<std::pair<float, float>> out;
        for (int i = 1; i <= st->readcount[1]; ++i)
            out.emplace_back(st->xwork[std::size_t(i)], st->ywork[std::size_t(i)]);
        return out;
    }
};

using Points = std::vector<std::pair<float, float>>;

// A text read as set 1 (no comment block looked for) and what it must give; a count left
// empty is not checked.
struct ReadCase {
    std::string name, text;
    std::optional<int> ncolumns = {};
    Points points = {};
    std::optional<long> skipped = {}, no_value = {}, across = {};
};

void expect_reads(const std::vector<ReadCase>& cases) {
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture fx;
        const kv::PointsRead r = fx.read(c.text, false);
        EXPECT_EQ(fx.points(), c.points);
        if (c.ncolumns) {
            EXPECT_EQ(fx.st->ncolumns[1], *c.ncolumns);
        }
        if (c.skipped) {
            EXPECT_EQ(r.skipped, *c.skipped);
        }
        if (c.no_value) {
            EXPECT_EQ(r.no_value, *c.no_value);
        }
        if (c.across) {
            EXPECT_EQ(r.across_lines, *c.across);
        }
    }
}

TEST(TakeComments, StartLines) {
    struct Case {
        std::string text;
        bool start;
        int ncomments;
        std::string first_data;
    };
    const std::vector<Case> cases = {
        {"START\r\n1 2\r\n", true, 0, "1 2"},
        {"a\r\nb\r\nc\r\n START\r\n1 2\r\n", true, 3, "1 2"},
        {"a\nSTART\n1 2\n", true, 1, "1 2"},
        {"a\r\nSTART \r\n1 2\r\n", false, 0, "a"},    // nothing may follow the word
        {"a\r\nstart\r\n1 2\r\n", false, 0, "a"},     // upper case only
        {"  START\r\n1 2\r\n", false, 0, "  START"},  // one blank at most
        {"1 2\r\n3 4\r\n", false, 0, "1 2"},
        {"", false, 0, ""},
    };
    for (const Case& c : cases) {
        Fixture fx;
        DataText f{c.text};
        EXPECT_EQ(kv::take_comments(*fx.st, f), c.start) << c.text;
        EXPECT_EQ(fx.st->ncomments, c.ncomments) << c.text;
        EXPECT_EQ(std::string(f.next()), c.first_data) << c.text;
    }
    Fixture fx;
    std::string text = "one\r\ntwo\r\n START\r\n";
    DataText f{text};
    kv::take_comments(*fx.st, f);
    EXPECT_EQ(fx.st->comment[1], "one");
    EXPECT_EQ(fx.st->comment[2], "two");
    EXPECT_EQ(fx.st->comment[3], "");
    f.next();
    EXPECT_EQ(f.line(), 4);
}

TEST(TakeComments, StartMustBeAmongTheFirstThousandLines) {
    auto file = [](int comments) {
        std::string t;
        for (int i = 1; i <= comments; ++i) t += "c" + std::to_string(i) + "\r\n";
        return t + "START\r\n1 2\r\n";
    };
    Fixture a;
    std::string t999 = file(999);
    DataText f999{t999};
    EXPECT_TRUE(kv::take_comments(*a.st, f999));
    EXPECT_EQ(a.st->ncomments, 999);
    EXPECT_EQ(a.st->comment[999], "c999");

    Fixture b;
    std::string t1000 = file(1000);
    DataText f1000{t1000};
    EXPECT_FALSE(kv::take_comments(*b.st, f1000));
    EXPECT_EQ(b.st->ncomments, 0);
    EXPECT_EQ(b.st->comment[1], "");
    EXPECT_EQ(f1000.next(), "c1");  // read again from the first line
    EXPECT_EQ(f1000.line(), 1);
}

TEST(TakeLayout, ColumnsAndTabs) {
    struct Case {
        std::string data;
        bool found;
        int ncolumns;
        bool tabsep;
    };
    const std::vector<Case> cases = {
        {"1 2 3\r\n", true, 3, false},
        {"1,2\r\n", true, 2, false},
        {"    1.5          2.5\r\n", true, 2, false},
        {"1\t2\r\n", true, 2, true},
        {"\r\n   \r\n1 2\r\n", true, 2, false},  // blank lines before the first data line
        {"", false, 0, false},
        {"\r\n  \r\n", false, 0, false},
    };
    for (const Case& c : cases) {
        Fixture fx;
        std::string text = "START\r\n" + c.data;
        DataText f{text};
        kv::take_comments(*fx.st, f);
        EXPECT_EQ(kv::take_layout(*fx.st, 1, f), c.found) << c.data;
        if (!c.found) continue;
        EXPECT_EQ(fx.st->ncolumns[1], c.ncolumns) << c.data;
        EXPECT_EQ(fx.st->tabsep[1], c.tabsep) << c.data;
    }
}

TEST(TakePoints, FirstDataLineIsReadAsData) {
    Fixture fx;
    auto r = fx.read(
        "Sample 7\r\nsweep up\r\nT=4.2K\r\n START\r\n 1            2\r\n 3            4\r\n");
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(fx.points(), (Points{{1, 2}, {3, 4}}));
    EXPECT_EQ(fx.st->ncomments, 3);
}

TEST(TakePoints, ListModeReadsAStreamOfNumbers) {
    Fixture a, b, c;
    a.read("START\r\n1 2\r\n3 4\r\n5 6\r\n");
    b.read("START\r\n1 2\r\n3 4 5\r\n6\r\n");
    EXPECT_EQ(a.points(), (Points{{1, 2}, {3, 4}, {5, 6}}));
    EXPECT_EQ(b.points(), a.points());
    // Runs of blanks, TABs and line ends count once; a comma with blanks around it is one
    // separator too, but two commas enclose an empty item, which keeps the pairs.
    c.read("START\n1  2\n3 \t4\n\n 5\t\t6 \n");
    EXPECT_EQ(c.points(), a.points());
    Fixture d;
    d.read("START\n1 2\n3 , 4\n5,,\n6 7\n");
    EXPECT_EQ(d.points(), (Points{{1, 2}, {3, 4}, {6, 7}}));
}

// The stream of numbers makes points of numbers in two lines where a record was written over a
// line end, or where a line is short of a number; either way the user is told how many.
TEST(TakePoints, PointsAcrossLineEndsAreCounted) {
    struct Case {
        std::string name, text;
        Points points;
        long across;
    };
    const std::vector<Case> cases = {
        {"one point a line", "START\n1 2\n3 4\n5 6\n", {{1, 2}, {3, 4}, {5, 6}}, 0},
        {"two points in a line", "START\n1 2\n3 4 5 6\n", {{1, 2}, {3, 4}, {5, 6}}, 0},
        {"X and Y in lines of their own", "START\n1 2\n3\n4\n5\n6\n", {{1, 2}, {3, 4}, {5, 6}},
         2},
        {"a line short of its Y", "START\n1 2\n3\n5 6\n7 8\n", {{1, 2}, {3, 5}, {6, 7}}, 2},
        // Without a comment block, lines of other counts of numbers are records of another
        // program's table: read line by line, none takes the numbers of the next.
        {"another program's short line", "1 2\n3\n5 6\n7 8\n", {{1, 2}, {5, 6}, {7, 8}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture fx;
        const kv::PointsRead r = fx.read(c.text);
        EXPECT_EQ(fx.points(), c.points);
        EXPECT_EQ(r.across_lines, c.across);
    }
}

// Lines of numbers apart by blanks go to the stream at once; the same numbers apart by commas are
// read item by item. Both are the program's own format and must give the same points, counts and
// refusals, with and without every Nth point.
TEST(TakePoints, PlainLinesReadAsItemByItem) {
    std::mt19937 rng(11);
    const std::vector<std::string> numbers = {"1", "-2", "+3.5", ".25", "5.", "-0", "1e5", "2.5E-3",
                                              "1.234567", "0.00122699", "-7.5e+30", "1e39", "-1e39",
                                              "123456789", "1.0D+00", "3.40282357e38"};
    const std::vector<std::string> gaps = {" ", "  ", "    "}, commas = {",", ", ", " , "};
    for (int file = 0; file < 3000; ++file) {
        std::string blanks, with_commas;
        // Now and then a file that runs past the store, for the end of the work arrays.
        const int lines = file % 500 == 7 ? kv::maxpoints + 5 : 1 + int(rng() % 40);
        for (int k = 0; k < lines; ++k) {
            std::vector<std::string> items;
            if (file % 500 == 7 && k < kv::maxpoints - 3) {
                items = {"1", "2"};
            } else {
                for (int n = int(rng() % (k == 0 ? 4 : 6)) + (k == 0); n > 0; --n)
                    items.push_back(numbers[rng() % (k == 0 ? 10 : numbers.size())]);
            }
            std::string b = rng() % 4 == 0 ? gaps[rng() % gaps.size()] : "";
            std::string c = b;
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (i > 0) b += gaps[rng() % gaps.size()], c += commas[rng() % commas.size()];
                b += items[i];
                c += items[i];
            }
            blanks += b + "\n";
            with_commas += c + "\n";
        }
        blanks = "START\n" + blanks;
        with_commas = "START\n" + with_commas;
        const int nth = rng() % 5 == 0 ? 2 : 1;
        Fixture a, b;
        a.st->nthpoint[1] = b.st->nthpoint[1] = std::int16_t(nth);
        const kv::PointsRead ra = a.read(blanks), rb = b.read(with_commas);
        ASSERT_FALSE(ra.reading.table) << blanks;
        ASSERT_FALSE(rb.reading.table) << with_commas;
        ASSERT_EQ(a.st->ncolumns[1], b.st->ncolumns[1]) << blanks;
        ASSERT_EQ(a.points(), b.points()) << blanks;
        ASSERT_EQ(ra.count, rb.count) << blanks;
        ASSERT_EQ(ra.too_large_line, rb.too_large_line) << blanks;
        ASSERT_EQ(ra.truncated, rb.truncated) << blanks;
        ASSERT_EQ(ra.no_value, rb.no_value) << blanks;
        ASSERT_EQ(ra.across_lines, rb.across_lines) << blanks;
    }
}

// A note after a line's numbers, marked as Fortran ('!'), MATLAB ('%') or C ("//") mark one, is
// a remark as one after '#' is: read as numbers its words gave points at 0 that nobody measured,
// and moved every later number of a stream. A line that begins with such a mark is no record.
TEST(TakePoints, NotesAfterTheNumbersAreRemarks) {
    expect_reads({
        {"blanks", "1 2 # first\n3 4 // second\n5 6 ! third\n7 8 % fourth\n9 10\n", 2,
         {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}}, {}, {}, 0},
        {"a note of one word", "1 2\n3 4 //x\n5 6 !\n7 8\n", 2,
         {{1, 2}, {3, 4}, {5, 6}, {7, 8}}, {}, {}, 0},
        {"a note on the first line", "1 2 // volts\n3 4\n", 2, {{1, 2}, {3, 4}}, {}, {}, 0},
        {"lines of notes", "% T = 4.2 K\n1 2\n! run 2 at 5 K\n3 4\n// 7 8\n5 6\n", 2,
         {{1, 2}, {3, 4}, {5, 6}}, {}, {}, 0},
        {"TABs", "1\t2\t// a\n3\t4\t! b\n", 2, {{1, 2}, {3, 4}}, {}, {}, 0},
        {"commas", "1,2,% a\n3,4,// b\n", 2, {{1, 2}, {3, 4}}, {}, {}, 0},
        // A mark inside a cell is no remark: the cell is text.
        {"inside an item", "1 2 50%\n3 4 3!\n", 3, {{1, 2}, {3, 4}}, {}, {}, 0},
    });
}

// A line that begins with a word amid records that begin with numbers is a note (a run's
// heading, a logger's summary), as such a line before them is a header: read as data its words
// were points at 0 and moved the later numbers of a stream. It is passed over and counted.
TEST(TakePoints, LinesOfWordsAmidTheRecordsAreNotes) {
    expect_reads({
        {"blanks", "1 2\n3 4\nRun 2 at 5 K\n5 6\nTotal: 3 points\n", {},
         {{1, 2}, {3, 4}, {5, 6}}, 2, 0, 0},
        {"commas", "t,U\n1,2\n3,4\nAverage,3\n5,6\n", {}, {{1, 2}, {3, 4}, {5, 6}}, 2, 0, 0},
        {"TABs", "1\t2\nSum\t3\n4\t5\n", {}, {{1, 2}, {4, 5}}, 1, 0, 0},
        {"a word for no value is no note", "1 2\nnan 5\n3 4\n", {}, {{1, 2}, {3, 4}}, 0, 1, 0},
        {"an empty first cell is no note", "1,2\n,5\n3,4\n", {}, {{1, 2}, {3, 4}}, 0, 1, 0},
        {"a word after the numbers stays in its column", "1 2 a\n3 4 b\n", {},
         {{1, 2}, {3, 4}}, 0, 0, 0},
    });
}

// Numbers printed as Python's tuples and lists, numpy's arrays or Mathematica's lists: the
// brackets before a number are no part of it (read as a word, every X was 0). A number in
// brackets of its own, as a spreadsheet shows a negative amount or a paper an uncertainty, says
// no plain value: it gives no point where it is X or Y, and is counted.
TEST(TakePoints, BracketsAroundTheNumbers) {
    expect_reads({
        {"tuples", "(0.1, 0.2)\n(0.3, -0.4)\n", 2, {{0.1f, 0.2f}, {0.3f, -0.4f}}, {}, 0},
        {"lists", "[0.1, 0.2]\n[-0.3, 0.4]\n", 2, {{0.1f, 0.2f}, {-0.3f, 0.4f}}, {}, 0},
        {"an array", "[[0.1 0.2]\n [0.3 0.4]\n [0.5 0.6]]\n", 2,
         {{0.1f, 0.2f}, {0.3f, 0.4f}, {0.5f, 0.6f}}, {}, 0},
        {"braces", "{0.1, 0.2}\n{0.3, 0.4}\n", 2, {{0.1f, 0.2f}, {0.3f, 0.4f}}, {}, 0},
        {"TABs", "(1\t2)\n(3\t4)\n", 2, {{1, 2}, {3, 4}}, {}, 0},
        {"a number in brackets of its own", "1,2\n2,(5.00)\n3,4\n", 2, {{1, 2}, {3, 4}}, {}, 1},
        {"an uncertainty in a column not read", "1.5 7 (2)\n2.5 8 (3)\n", 3,
         {{1.5f, 7}, {2.5f, 8}}, {}, 0},
        {"an uncertainty as Y", "1.5 (2) 7\n2.5 9 8\n", 3, {{2.5f, 9}}, {}, 1},
    });
}

// Numbers apart by blanks and commas are the program's own format, whose commas separate numbers:
// "0,5 1,25" is four numbers, as the program always read it (a decimal comma is read in files
// apart by TABs or semicolons).
TEST(TakePoints, CommasApartByBlanksAreSeparators) {
    expect_reads({
        {"blanks", "0,5 1,25\n1,5 -2,75\n", 4, {{0, 5}, {1, 5}}},
        {"columns of a fixed width", "   0,500     1,250\r\n   1,000    -2,500\r\n", 4,
         {{0, 500}, {1, 0}}},
        {"a whole number among them", "1 0,25\n2 0,5\n", 3, {{1, 0}, {2, 0}}},
        {"groups of three digits", "1,234.5 2\n1.234,5 3\n", 3, {{1, 234.5f}, {1.234f, 5}}},
        {"commas between the fields", "1, 2\n3, 4\n", 2, {{1, 2}, {3, 4}}},
        {"a CSV line", "1,2,3\n4,5,6\n", 3, {{1, 2}, {4, 5}}},
        {"a comma at the end of a field", "1, 2 3\n", 3, {{1, 2}}},
    });
}

// A spreadsheet writes a cell's shown text, thousands separators and all. Where commas separate
// no fields (split at semicolons or at TABs alone), a number in groups of three digits is read
// whole: "1.234,5" was 1.234 and "1,234,567" three fields.
TEST(TakePoints, NumbersInGroupsOfThreeDigits) {
    struct Case {
        std::string name, text;
        Points points;
    };
    const std::vector<Case> cases = {
        {"points and a decimal comma", "1.234,5;2\n12.345.678;3\n-1.000,25;0,5\n",
         {{1234.5f, 2}, {12345678, 3}, {-1000.25f, 0.5f}}},
        // One decimal mark for the whole file: that of the most cells.
        {"commas and a decimal point", "1,234.5\t2\n1,234,567\t3\n0,5\t1,25\n",
         {{1234.5f, 2}, {1234567, 3}}},
        // No group: a decimal point or comma as before; one group alone is a decimal mark.
        {"no groups", "0.125;1,5\n1.5;0,5\n", {{0.125f, 1.5f}, {1.5f, 0.5f}}},
        {"groups of two digits are none: a date is no number", "1.25.2026;5\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture fx;
        fx.read(c.text);
        EXPECT_EQ(fx.points(), c.points);
    }
}

// A CSV file's double quotes keep a cell's commas in it: the cell is one field, and its number
// is read whole (before, "1,234.50" gave the fields "1 and 234.50" and every later column moved).
TEST(TakePoints, QuotedCellsKeepTheirCommas) {
    struct Case {
        std::string name, text;
        int ncolumns;
        Points points;
    };
    const std::vector<Case> cases = {
        {"thousands", "\"B\",\"R\"\n\"1,234.50\",\"2\"\n\"2,000\",3\n\"-1,000,000\",\"4\"\n", 2,
         {{1234.5f, 2}, {2000, 3}, {-1000000, 4}}},
        {"decimal commas", "\"t\",\"U\"\n\"0,5\",\"1,25\"\n\"1,5\",\"0,125\"\n", 2,
         {{0.5f, 1.25f}, {1.5f, 0.125f}}},
        {"a blank inside", "\"1\",\"2\",\"run 7, up\"\n\"3\",\"4\",\"run 8\"\n", 3, {{1, 2}, {3, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture fx;
        fx.read(c.text);
        EXPECT_EQ(fx.st->ncolumns[1], c.ncolumns);
        EXPECT_EQ(fx.points(), c.points);
    }
    // Apart by blanks, as R's write.table writes its quoted row names: a name with a blank in it
    // is one item of the stream, as it is one column.
    Fixture names;
    names.st->xcolumn[1] = 2;
    names.st->ycolumn[1] = 3;
    names.read("\"sample A\" 1 2\n\"sample B\" \"3\" 4\n\"C\" 5 6\n");
    EXPECT_EQ(names.st->ncolumns[1], 3);
    EXPECT_EQ(names.points(), (Points{{1, 2}, {3, 4}, {5, 6}}));
}

// Numbers apart by commas are the program's own format, one stream of numbers: an empty cell
// between two commas (or before the first) is a missing value, which gives no point and keeps
// the later numbers in their columns; a record cut short by the file's end gives no point and is
// told. Rows of other counts of numbers without a comment block, and a CSV file with a header,
// are a table, read line by line.
TEST(TakePoints, CommaFilesOfNumbersAreOneStream) {
    struct Case {
        std::string name, text;
        Points points;
        long no_value;
    };
    const std::vector<Case> cases = {
        {"an empty Y cell", "B,R\n1,2\n2,\n3,4\n", {{1, 2}, {3, 4}}, 1},
        {"an empty X cell", "1,2\n,5\n3,4\n", {{1, 2}, {3, 4}}, 1},
        {"an empty cell inside", "1,2,3\n4,,6\n7,8,\n", {{1, 2}, {7, 8}}, 1},
        {"an empty quoted cell", "\"1\",\"2\"\n\"2\",\"\"\n\"3\",\"4\"\n", {{1, 2}, {3, 4}}, 1},
        {"a trailing comma on every row", "1,2,\n3,4,\n", {{1, 2}, {3, 4}}, 0},
        {"a row with a cell more", "1,2\n3,4,5\n6,7\n", {{1, 2}, {3, 4}, {6, 7}}, 0},
        {"commas and blanks", "1 , 2\n3,  4\n", {{1, 2}, {3, 4}}, 0},
        {"a row short of its last cell", "1,2,3\n4,5\n6,7,8\n", {{1, 2}, {4, 5}, {6, 7}}, 0},
        {"a last row cut off", "1,2.5,300\n2,2.3", {{1, 2.5f}, {2, 2.3f}}, 0},
        // With a comment block they are the program's own format: one stream of numbers.
        {"rows of the own format", "START\n1,2,3\n4,5\n6,7,8\n", {{1, 2}, {4, 5}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture fx;
        kv::PointsRead r = fx.read(c.text);
        EXPECT_EQ(fx.points(), c.points);
        EXPECT_EQ(r.no_value, c.no_value);
    }
    // A TAB file of the own format is read line by line: an empty last cell keeps its TAB, a
    // row without it is not whole. Without a comment block the rows are a table's, each with its
    // X and Y a point.
    Fixture tabs;
    kv::PointsRead r = tabs.read("START\n1\t2\t3\n4\t5\t\n6\t7\n8\t9\t10\n");
    EXPECT_EQ(tabs.points(), (Points{{1, 2}, {4, 5}, {8, 9}}));
    EXPECT_EQ(r.no_value, 1);
    Fixture table;
    r = table.read("1\t2\t3\n4\t5\t\n6\t7\n8\t9\t10\n");
    EXPECT_EQ(table.points(), (Points{{1, 2}, {4, 5}, {6, 7}, {8, 9}}));
    EXPECT_EQ(r.no_value, 0);
}

TEST(TakePoints, TabModeReadsLines) {
    Fixture fx;
    auto r = fx.read("START\r\n1\t10\r\n2\t20\textra\r\n\r\n3\t30\r\n");
    EXPECT_EQ(r.count, 3);
    EXPECT_TRUE(fx.st->tabsep[1]);
    EXPECT_EQ(fx.points(), (Points{{1, 10}, {2, 20}, {3, 30}}));
}

TEST(TakePoints, FieldsOfALine) {
    // Each line as the first data line: the columns counted from it, and what every column reads
    // (none: an empty field, which gives no point).
    constexpr float none = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        std::string line;
        std::vector<float> fields;
    };
    const std::vector<Case> cases = {
        {"1\t1.5\t2\t2.4", {1, 1.5f, 2, 2.4f}},   // TABs only
        {"  1   1.5 2", {1, 1.5f, 2}},            // blanks only
        {"1,1.5,2", {1, 1.5f, 2}},                // commas only
        {"1\t1.5\t2 \t2.4", {1, 1.5f, 2, 2.4f}},  // a blank before a TAB
        {"1\t 1.5\t  2", {1, 1.5f, 2}},           // blanks after a TAB
        {"1 ,  2", {1, 2}},                       // a comma with blanks around it
        {"1\t\t2", {1, none, 2}},                 // two TABs enclose an empty field
        {"1\t2 ", {1, 2}},                        // a trailing blank
        {"1\t2\t", {1, 2}},                       // a trailing TAB
        {"   1\t2", {1, 2}},                      // leading blanks
        {"\t1\t2", {none, 1, 2}},                 // a leading TAB: an empty field before it
        {" \t1\t2", {none, 1, 2}},
        // Semicolons separate where they are the only separators, and a comma is then a decimal
        // mark; a TAB line, or one with blanks between numbers, is split as always.
        {"0;1,25", {0, 1.25f}},
        {" 1,5 ; -2,5E-1 ;7", {1.5f, -0.25f, 7}},
        {"1.5;2.5;", {1.5f, 2.5f, none}},  // a spreadsheet's empty last cell
        {"1;;2", {1, none, 2}},
        {"1 2 ; run 7", {1, 2, none, none, 7}},  // apart by blanks: ";" and "run" are text
        {"1\t2;3", {1, none}},  // a table of TABs: "2;3" is text
        // So do TABs in a TAB line whose fields hold decimal commas and no second comma.
        {"0,5\t1,25", {0.5f, 1.25f}},
        {"1,5\t\t-2,5E-1", {1.5f, none, -0.25f}},
        {"1,2,3\t4", {1, 2, none}},  // no own-format TAB line: a table of commas
        {"1, 2\t4", {1, 2, 4}},
        // Fields in double quotes are read from inside them.
        {"\"1\",\"2.5\"", {1, 2.5f}},
        {"\"1\"\t\"2\"\t\"x\"", {1, 2, none}},
        {"\"0,5\";\"-1,5\"", {0.5f, -1.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("[" + c.line + "]");
        const int n = int(c.fields.size());
        for (int j = 1; j <= n; ++j) {
            Fixture fx;
            fx.st->xcolumn[1] = std::int16_t(j);
            // Y from the first column that holds a value.
            fx.st->ycolumn[1] = std::int16_t(
                1 + std::find_if(c.fields.begin(), c.fields.end(),
                                 [](float v) { return !std::isnan(v); }) - c.fields.begin());
            const kv::PointsRead r = fx.read("START\r\n" + c.line + "\r\n");
            ASSERT_EQ(fx.st->ncolumns[1], n);
            // TAB mode for the own format's TAB lines; a table keeps TABs for its separator.
            EXPECT_EQ(fx.st->tabsep[1], r.reading.table ? r.reading.separator == '\t'
                                                        : c.line.find('\t') != std::string::npos);
            const float want = c.fields[std::size_t(j - 1)];
            if (std::isnan(want)) {
                EXPECT_TRUE(fx.points().empty()) << "column " << j;
                continue;
            }
            ASSERT_EQ(fx.points().size(), 1u) << "column " << j;
            EXPECT_EQ(fx.points()[0].first, want) << "column " << j;
        }
    }
}

TEST(TakePoints, LinesWithoutNumbersAreNoData) {
    struct Case {
        std::string name, text;
        int ncolumns;
        Points points;
        long skipped;
    };
    const std::vector<Case> cases = {
        {"a header of names", "time,voltage\r\n1,2\r\n3,4\r\n", 2, {{1, 2}, {3, 4}}, 1},
        {"remarks", "# run 7\r\n  # T = 4.2 K\r\n1 2 3\r\n4 5 6\r\n", 3, {{1, 2}, {4, 5}}, 2},
        {"a remark between records", "1\t2\r\n\t# pause\r\n3\t4\r\n", 2, {{1, 2}, {3, 4}}, 1},
        {"in list mode", "START\r\n1 2\r\nB field up\r\n3\r\n4\r\n", 2, {{1, 2}, {3, 4}}, 1},
        {"the header after START", "c\r\nSTART\r\nB,R\r\n1,2\r\n", 2, {{1, 2}}, 1},
        // Among the records, a line that holds a number is data; its other fields read as 0.
        // A line that begins with a word amid records that begin with numbers is a note.
        {"words beside a number", "2 3 4\r\nx 1 y\r\n", 3, {{2, 3}}, 1},
        // Before the first record, lines that begin with a word are a header, numbers among
        // their words or not, when a line that begins with a number follows: an instrument's
        // header gives no point and no column count, and list mode keeps its pairs.
        {"an instrument's header with numbers",
         "Keithley 2400 sweep\r\nVoltage (V)\tCurrent (A)\r\n-1.0E+00\t-2.5E-01\r\n"
         "0.0E+00\t+1.25E-01\r\n",
         2,
         {{-1, -0.25f}, {0, 0.125f}},
         2},
        {"a header with numbers in list mode",
         "Run 7 at 4.2 K, 2026-12-22\r\n1 2\r\n3 4\r\n",
         2,
         {{1, 2}, {3, 4}},
         1},
        {"a dated header after START",
         "c\r\nSTART\r\n2026-12-22 10:00 B R\r\n\r\n1 2\r\n",
         2,
         {{1, 2}},
         1},
        // A column of labels is text, no label reads as 0: X and Y come from the first two
        // columns of numbers.
        {"every line begins with a word",
         "# labels first\r\na 1 2\r\nb 3 4\r\n",
         3,
         {{1, 2}, {3, 4}},
         1},
        {"one line that begins with a word", "a 1 2\r\n", 3, {{1, 2}}, 0},
        {"a TAB line with a word", "1\t2\r\noff\t5\r\n", 2, {{1, 2}}, 1},
        // Blank lines and lines of TABs are not counted, and a line of TABs is no point.
        {"empty lines", "1\t2\r\n\t\t\r\n   \r\n\r\n3\t4\r\n", 2, {{1, 2}, {3, 4}}, 0},
        {"signs and points", "- .\r\n-.5 +.5\r\n", 2, {{-0.5f, 0.5f}}, 1},
        // A field that begins with '#' starts a remark to the end of its line: its words are no
        // fields, and the columns are the numbers before it. The file is apart by blanks: a line
        // of commas in it is no record.
        {"remarks after list-mode records",
         "1 2 # first\r\n3 4 #5 6 7\r\n5,6,# x\r\n",
         2,
         {{1, 2}, {3, 4}},
         1},
        {"a remark after a TAB record", "1\t2\t# ok\r\n3\t4\t#\r\n", 2, {{1, 2}, {3, 4}}, 0},
        {"a remark of a TAB line, then no number",
         "1\t2\r\nx\t# 5\r\n3\t4\r\n",
         2,
         {{1, 2}, {3, 4}},
         1},
        // A '#' inside a cell is no remark, and the cell no number.
        {"a '#' inside a field is no remark", "1 2#3\r\n4 5\r\n", 2, {{4, 5}}, 1},
        // Grace's directives and set ends: numbers after an '@' are no points.
        {"a Grace project",
         "# Grace project file\n@version 50125\n@    world 0, 0, 10, 10\n@target G0.S0\n"
         "@type xy\n1 2\n3 4\n&\n@target G0.S1\n5 6\n&\n",
         2,
         {{1, 2}, {3, 4}, {5, 6}},
         8},
        {"a Grace TAB file", "@type xy\n1\t2\n  @ s0 on\n3\t4\n", 2, {{1, 2}, {3, 4}}, 2},
        // R's write.csv: a quoted header and quoted row names before the numbers.
        {"quoted fields",
         "\"\",\"t\",\"U\"\n\"1\",0.5,1.25\n\"2\",1,1.5\n",
         3,
         {{1, 0.5f}, {2, 1}},
         1},
        {"quoted fields in list mode",
         "\"t\" \"U\"\n\"1\" \"2\"\n\"3\" 4\n",
         2,
         {{1, 2}, {3, 4}},
         1},
        // A spreadsheet's semicolons: the separators, with a decimal comma in the fields.
        {"semicolons and decimal commas",
         "Zeit;Spannung\r\n0;1,25\r\n0,5 ; -2,5E-1;x\r\n",
         2,
         {{0, 1.25f}, {0.5f, -0.25f}},
         1},
        {"a semicolon header before blank-separated data",
         "t;U\r\n1 2\r\n3 4\r\n",
         2,
         {{1, 2}, {3, 4}},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture fx;
        DataText f{c.text};
        kv::take_comments(*fx.st, f);
        ASSERT_TRUE(kv::take_layout(*fx.st, 1, f));
        EXPECT_EQ(fx.st->ncolumns[1], c.ncolumns);
        kv::PointsRead r = kv::take_points(*fx.st, 1, f);
        EXPECT_EQ(fx.points(), c.points);
        EXPECT_EQ(r.skipped, c.skipped);
        // Read again as a pass over all sets reads it, with the layout found the first time.
        DataText again{c.text};
        kv::take_comments(*fx.st, again);
        r = kv::take_points(*fx.st, 1, again);
        EXPECT_EQ(fx.points(), c.points) << "read again";
        EXPECT_EQ(r.skipped, c.skipped) << "read again";
    }
    // Nothing but headers: no layout.
    Fixture none;
    DataText f{"name,value\r\n# nothing measured\r\n"};
    kv::take_comments(*none.st, f);
    EXPECT_FALSE(kv::take_layout(*none.st, 1, f));
}

// The words other programs write for a missing or infinite value give no point where they stand
// as X or Y (read as 0 they would put a point where none was measured); in another column they
// change nothing. Either way the record counts as one, for the pairs of list mode too.
TEST(TakePoints, WordsForNoValueGiveNoPoint) {
    struct Case {
        std::string name, text;
        Points points;
        long no_value;
    };
    const std::vector<Case> cases = {
        {"numpy's nan and inf", "1 2.5\n2 nan\n3 -inf\nNaN 7\n4 3.125\n",
         {{1, 2.5f}, {4, 3.125f}}, 3},
        {"R's NA, quoted", "\"t\",\"U\"\n1,2\n2,\"NA\"\n3,4\n", {{1, 2}, {3, 4}}, 1},
        {"a spreadsheet's #N/A keeps the pairs", "1,2\n2,#N/A\n4,5\n", {{1, 2}, {4, 5}}, 1},
        {"#N/A in TAB mode", "1\t2\n#n/a\t3\n4\t5\n", {{1, 2}, {4, 5}}, 1},
        {"n/a and Infinity", "1\t2\nn/a\t3\n4\tInfinity\n5\t6\n", {{1, 2}, {5, 6}}, 2},
        {"in a column not read", "1 2 nan\n3 4 inf\n", {{1, 2}, {3, 4}}, 0},
        // A spreadsheet's error values are no remark, also first in a line: the columns after
        // them stay in place.
        {"a spreadsheet's error values", "1,2,3\n2,#DIV/0!,4\n#VALUE!,5,6\n3,#num!,7\n4,5,6\n",
         {{1, 2}, {4, 5}}, 3},
        {"an error value in list mode", "1 2\n2 #REF!\n4 5\n", {{1, 2}, {4, 5}}, 1},
        {"dashes, asterisks and question marks", "1 2\n2 -\n3 ---\n4 ********\n5 ?\n6 7\n",
         {{1, 2}, {6, 7}}, 4},
        {"null and None", "1\t2\n2\tnull\nNone\t3\n4\t5\n", {{1, 2}, {4, 5}}, 2},
        {"SAS's and Stata's lone point", "1 2\n2 .\n. 3\n4 5\n", {{1, 2}, {4, 5}}, 2},
        // Older Windows programs print infinity and NaN so: read as their first digit they
        // were values of 1.
        {"the infinity and NaN of older Windows programs",
         "1 2\n2 1.#INF\n3 -1.#IND\n4 1.#QNAN0\n1.#INF00 5\n6 7\n", {{1, 2}, {6, 7}}, 4},
        {"the same in a CSV file", "1,2\n2,-1.#INF\n3,4\n1.#SNAN,5\n", {{1, 2}, {3, 4}}, 2},
        {"a word where a number belongs gives no point", "1 2\n3 x\n", {{1, 2}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture fx;
        kv::PointsRead r = fx.read(c.text);
        EXPECT_EQ(fx.points(), c.points);
        EXPECT_EQ(r.no_value, c.no_value);
    }
}

TEST(TakePoints, LinesWithoutNumbersCountForNoNthPoint) {
    for (std::string sep : {" ", "\t"}) {
        std::string text = "START\r\n";
        for (int i = 1; i <= 6; ++i) {
            text += std::to_string(i) + sep + std::to_string(10 * i) + "\r\n";
            if (i % 2) text += "# marker\r\n";
        }
        Fixture fx;
        fx.st->nthpoint[1] = 2;
        kv::PointsRead r = fx.read(text);
        EXPECT_EQ(fx.points(), (Points{{1, 10}, {3, 30}, {5, 50}})) << "[" << sep << "]";
        EXPECT_EQ(r.skipped, 3);
    }
}

TEST(BeginsNumber, AgreesWithTheReadingRule) {
    // A field begins a number exactly when the reading rule finds one at its start.
    std::mt19937 rng(3);
    const std::string alphabet = "0123456789+-.eEdD#xi";
    for (int i = 0; i < 200000; ++i) {
        std::string t(std::size_t(1 + rng() % 6), ' ');
        for (char& ch : t) ch = alphabet[rng() % alphabet.size()];
        float v;
        std::size_t used = 0;
        kv::file_value(t, v, used);
        ASSERT_EQ(kv::begins_number(t), used > 0) << t;
    }
}

TEST(TakePoints, IncompleteRecordsAddNoPoint) {
    struct Case {
        std::string text;
        Points want;
    };
    const std::vector<Case> cases = {
        {"START\r\n1 2\r\n3 4\r\n5\r\n", {{1, 2}, {3, 4}}},         // list mode: runs out
        {"START\r\n1 2\r\n3 4\r\n5 \r\n  \r\n", {{1, 2}, {3, 4}}},  // blanks after it
        {"START\r\n1\t2\r\n3\r\n5\t6\r\n", {{1, 2}, {5, 6}}},       // TAB line with one field
        {"START\r\n1\t2\r\n   \r\n5\t6\r\n", {{1, 2}, {5, 6}}},     // blanks only
        {"1 2\r\n3 4", {{1, 2}, {3, 4}}},                           // no line end at the end
    };
    for (const Case& c : cases) {
        Fixture fx;
        fx.read(c.text);
        EXPECT_EQ(fx.points(), c.want) << c.text;
    }
}

TEST(TakePoints, EveryNthPoint) {
    std::string list = "START\r\n", tab = "START\r\n";
    for (int i = 1; i <= 10; ++i) {
        list += std::to_string(i) + " " + std::to_string(i * 10) + "\r\n";
        tab += std::to_string(i) + "\t" + std::to_string(i * 10) + "\r\n";
    }
    for (const std::string& text : {list, tab}) {
        for (auto [n, want] :
             std::vector<std::pair<int, Points>>{{3, {{1, 10}, {4, 40}, {7, 70}, {10, 100}}},
                                                 {4, {{1, 10}, {5, 50}, {9, 90}}},
                                                 {0, {}},
                                                 {-2, {}}}) {
            Fixture fx;
            fx.st->nthpoint[1] = std::int16_t(n);
            fx.read(text);
            if (n <= 1)
                EXPECT_EQ(fx.st->readcount[1], 10) << n;
            else
                EXPECT_EQ(fx.points(), want) << n << (text == tab ? " tab" : " list");
        }
    }
}

TEST(TakePoints, ColumnsScaleAndShift) {
    Fixture fx;
    fx.st->xcolumn[1] = 3;
    fx.st->ycolumn[1] = 1;
    fx.st->xscale[1] = 2;
    fx.st->xshift[1] = 1;
    fx.st->yscale[1] = -1;
    fx.st->yshift[1] = 0.5f;
    fx.read("START\r\n1 2 3\r\n4 5 6\r\n");
    EXPECT_EQ(fx.points(), (Points{{7, -0.5f}, {13, -3.5f}}));

    Fixture bad;
    bad.st->ycolumn[1] = 4;
    auto r = bad.read("START\r\n1 2 3\r\n");
    EXPECT_TRUE(r.bad_column);
    EXPECT_EQ(bad.st->readcount[1], 0);

    // Wide files: columns beyond the tenth are read and passed over; no column above 10.
    Fixture wide;
    std::string line;
    for (int j = 1; j <= 12; ++j) line += std::to_string(j) + " ";
    wide.st->xcolumn[1] = 10;
    wide.read("START\r\n" + line + "\r\n" + line + "\r\n");
    EXPECT_EQ(wide.st->ncolumns[1], 12);
    EXPECT_EQ(kv::column_limit(*wide.st, 1), 10);
    EXPECT_EQ(wide.points(), (Points{{10, 2}, {10, 2}}));
}

TEST(TakePoints, TooLargeNumberRefusesWithItsLine) {
    struct Case {
        std::string text;
        long line;
    };
    const std::vector<Case> cases = {
        {"c1\r\nc2\r\nSTART\r\n1 2\r\n3 1E99\r\n", 5},
        {"c1\r\nSTART\r\n1\t2\r\n1E39\t0\r\n", 4},
        {"START\r\n1 2\r\n3\r\n\r\n" + std::string(400, '7') + "\r\n", 5},
        {"1 2\n3 4\r5 -1e40\n", 3},
    };
    for (const Case& c : cases) {
        Fixture fx;
        auto r = fx.read(c.text);
        EXPECT_EQ(r.too_large_line, c.line) << c.text;
        EXPECT_EQ(fx.st->readcount[1], 0) << c.text;
    }
    // A scale that makes a point overflow refuses it the same way.
    Fixture fx;
    fx.st->yscale[1] = 1e30f;
    auto r = fx.read("START\r\n1 2\r\n3 1E20\r\n");
    EXPECT_EQ(r.too_large_line, 3);
}

TEST(TakePoints, AtMostTheWorkArraysAreRead) {
    for (int extra : {0, 1}) {
        std::string text = "START\r\n";
        for (int i = 1; i <= kv::maxpoints + extra; ++i) text += std::to_string(i) + " 1\r\n";
        text += "5\r\n";  // an incomplete record after them is no further point
        Fixture fx;
        auto r = fx.read(text);
        EXPECT_EQ(r.count, kv::maxpoints);
        EXPECT_EQ(r.truncated, extra == 1);
        EXPECT_EQ(fx.st->xwork[kv::maxpoints], float(kv::maxpoints));
    }
}

TEST(TakePoints, Sorts) {
    struct Case {
        std::string data;
        Points want;
    };
    const std::vector<Case> cases = {
        {"3 30\r\n1 10\r\n2 20\r\n", {{1, 10}, {2, 20}, {3, 30}}},
        {"3 7\r\n1 8\r\n2 9\r\n", {{1, 8}, {2, 9}, {3, 7}}},
        // Equal X values are left in the order the exchanges give, not the file's order.
        {"2 1\r\n2 2\r\n1 3\r\n", {{1, 3}, {2, 2}, {2, 1}}},
    };
    for (const Case& c : cases) {
        Fixture fx;
        fx.st->sortflag[1] = "Y";
        fx.read("START\r\n" + c.data);
        EXPECT_EQ(fx.points(), c.want) << c.data;
    }
}

// The sort as the program has always done it, written out here as the reference.
void reference_sort(std::vector<float>& x, std::vector<float>& y) {
    for (std::size_t i = 0; i < x.size(); ++i)
        for (std::size_t j = i + 1; j < x.size(); ++j)
            if (x[i] > x[j]) {
                std::swap(x[i], x[j]);
                std::swap(y[i], y[j]);
            }
}

TEST(ExchangeSort, GivesExactlyTheExchangeSortsOrder) {
    // Y tells the points apart; X of ties (from one value to many, so that the sort may give
    // up its shortcut at the start, midway or never), of none, in order, reversed, ordered with
    // one point out of place, a sweep up and down again over the same values, and 0 beside -0
    // (equal, but different bits).
    std::mt19937 rng(11);
    enum Kind { ties, distinct, ordered, reversed, one_out, sweeps, zeros };
    for (Kind kind : {ties, distinct, ordered, reversed, one_out, sweeps, zeros}) {
        for (int n : {0, 1, 2, 3, 7, 64, 1000, 3001}) {
            for (int values : {1, 2, 5, 26, 100, 1500}) {
                SCOPED_TRACE("kind " + std::to_string(int(kind)) + ", n " + std::to_string(n) +
                             ", values " + std::to_string(values));
                const auto size = static_cast<std::size_t>(n);
                std::vector<float> x(size), y(size);
                for (int i = 0; i < n; ++i) {
                    float v = float(i) * 0.5f;
                    if (kind == ties) v = float(int(rng() % unsigned(values)) - 3);
                    if (kind == reversed) v = float(n - i);
                    if (kind == sweeps) v = float(std::min(i, n - 1 - i) % values);
                    if (kind == zeros) v = rng() % 3 == 0 ? 0.0f : rng() % 2 ? -0.0f : 1.0f;
                    x[std::size_t(i)] = v;
                    y[std::size_t(i)] = float(i);
                }
                if (kind == distinct) std::shuffle(x.begin(), x.end(), rng);
                if (kind == one_out && n > 1) x[rng() % unsigned(n)] = float(rng() % unsigned(n));
                std::vector<float> want_x = x, want_y = y;
                reference_sort(want_x, want_y);
                std::vector<float> got_x(1, 0), got_y(1, 0);  // the sort counts from 1
                got_x.insert(got_x.end(), x.begin(), x.end());
                got_y.insert(got_y.end(), y.begin(), y.end());
                kv::exchange_sort(got_x.data(), got_y.data(), n);
                for (int i = 0; i < n; ++i) {
                    ASSERT_EQ(std::signbit(got_x[std::size_t(i + 1)]),
                              std::signbit(want_x[std::size_t(i)]))
                        << i;
                    ASSERT_EQ(got_x[std::size_t(i + 1)], want_x[std::size_t(i)]) << i;
                    ASSERT_EQ(got_y[std::size_t(i + 1)], want_y[std::size_t(i)]) << i;
                }
            }
        }
    }
}

// The sort against the reference on X given whole; Y tells the points apart. Returns whether
// every point's X (to the bit) and Y match.
bool sorts_as_reference(const std::vector<float>& x) {
    const std::size_t n = x.size();
    std::vector<float> want_x = x, want_y(n);
    for (std::size_t i = 0; i < n; ++i) want_y[i] = float(i);
    std::vector<float> y = want_y;
    reference_sort(want_x, want_y);
    std::vector<float> got_x(1, 0), got_y(1, 0);  // the sort counts from 1
    got_x.insert(got_x.end(), x.begin(), x.end());
    got_y.insert(got_y.end(), y.begin(), y.end());
    kv::exchange_sort(got_x.data(), got_y.data(), int(n));
    for (std::size_t i = 0; i < n; ++i)
        if (std::bit_cast<std::uint32_t>(got_x[i + 1]) != std::bit_cast<std::uint32_t>(want_x[i]) ||
            got_y[i + 1] != want_y[i])
            return false;
    return true;
}

TEST(ExchangeSort, GivesTheExchangeSortsOrderOnEveryShortInput) {
    // Every X of up to seven points over 0, -0, 1 and 2.
    const float values[] = {0.0f, -0.0f, 1.0f, 2.0f};
    for (int n = 0; n <= 7; ++n) {
        int combinations = 1;
        for (int i = 0; i < n; ++i) combinations *= 4;
        for (int c = 0; c < combinations; ++c) {
            std::vector<float> x;
            for (int i = 0, rest = c; i < n; ++i, rest /= 4) x.push_back(values[rest % 4]);
            ASSERT_TRUE(sorts_as_reference(x)) << "n " << n << ", combination " << c;
        }
    }
}

TEST(ExchangeSort, GivesTheExchangeSortsOrderOnAFullStore) {
    // Ties of about 160 and 16 points, sweeps up and down again and down and up, and five sweeps
    // over the same values, each reading some of them twice.
    const int n = kv::maxpoints;
    std::mt19937 rng(5);
    struct Case {
        const char* name;
        std::function<float(int)> x;
    };
    const std::vector<Case> cases = {
        {"ties of 100", [&](int) { return float(rng() % 100); }},
        {"ties of 1000", [&](int) { return float(rng() % 1000); }},
        {"up and down", [&](int i) { return float(std::min(i, n - 1 - i)); }},
        {"down and up", [&](int i) { return float(std::max(i, n - 1 - i)); }},
        {"five sweeps", [&](int i) {
             const int p = i % 3260;
             return float((p < 1630 ? p : 3259 - p) / (1 + int(rng() % 2)));
         }},
    };
    for (const Case& c : cases) {
        std::vector<float> x(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) x[std::size_t(i)] = c.x(i);
        EXPECT_TRUE(sorts_as_reference(x)) << c.name;
    }
}

TEST(TakePoints, SameInEveryLocale) {
    // Under a locale whose decimal mark is a comma, short numbers and long ones (which take the
    // other path) read as in the C locale.
    const std::string text = "START\r\n1.5 2.5\r\n0.12345678901234567890123 -7.25E-3\r\n";
    Fixture c;
    c.read(text);
    const char* before = std::setlocale(LC_ALL, nullptr);
    std::string saved = before ? before : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE.UTF-8 locale";
    Fixture de;
    de.read(text);
    std::setlocale(LC_ALL, saved.c_str());
    ASSERT_EQ(de.points().size(), 2u);
    EXPECT_EQ(de.points(), c.points());
    EXPECT_EQ(de.points()[0], (std::pair<float, float>{1.5f, 2.5f}));
    EXPECT_NEAR(de.points()[1].first, 0.1234568, 1e-7);
}

}  // namespace

namespace {

// How files are read, the program's own format and others: each file as its lines (joined with
// CR LF), the columns taken, and the points, columns and counts it must give.
struct FileCase {
    std::string name;
    std::vector<std::string> lines;
    int xcolumn = 1, ycolumn = 2;
    Points points;
    std::optional<int> ncolumns = {};
    long notes = 0, no_value = 0;
    bool table = false;
};

TEST(FileReadings, OwnFormatAndTables) {
    const std::vector<FileCase> cases = {
        // The own format: a stream of numbers whatever the line breaks.
        {"commas, three to a record", {"START", "1,10,100", "2,20", "200,3", "30,300"}, 1, 2,
         {{1, 10}, {2, 20}, {3, 30}}, 3},
        {"commas, more on a line", {"START", "1,2", "3,4,5,6,7,8"}, 1, 2,
         {{1, 2}, {3, 4}, {5, 6}, {7, 8}}, 2},
        {"a blank and a comma", {"START", "1 2,3", "4 5,6"}, 1, 2, {{1, 2}, {4, 5}}, 3},
        {"blanks over line ends", {"START", "1 10", "2 20 3", "30"}, 1, 2,
         {{1, 10}, {2, 20}, {3, 30}}, 2},
        // Tables: the separator alone splits, a column of labels is text.
        {"a column of names", {"129S1\t5\t6", "A/J\t7\t8", "AKR/J\t9\t10"}, 2, 3,
         {{5, 6}, {7, 8}, {9, 10}}, 3, 0, 0, true},
        {"a blank inside a CSV cell", {"x,y,city", "1.5,2.5,New York", "3.5,4.5,Boston"}, 1, 2,
         {{1.5f, 2.5f}, {3.5f, 4.5f}}, 3, 0, 0, true},
        {"a note after the numbers",
         {"1984.20 345.1", "1984.25 346   <- interpolated value, was missing", "1984.30 347.2"},
         1, 2, {{1984.2f, 345.1f}, {1984.25f, 346}, {1984.3f, 347.2f}}, 2, 1, 0, true},
        {"a longer first row", {"1\t2\tcalibrated", "3\t4", "5\t6"}, 1, 2,
         {{1, 2}, {3, 4}, {5, 6}}, 2, 1, 0, true},
        {"a header that begins with a number", {"300 K sweep", "1 2", "4 5"}, 1, 2,
         {{1, 2}, {4, 5}}, 2, 0, 0, true},
        {"a header of numbers and words",
         {"150,4,setosa,versicolor,virginica", "5.1,3.5,1.4,0.2,0", "4.9,3.0,1.4,0.2,0"}, 1, 2,
         {{5.1f, 3.5f}, {4.9f, 3}}, 5, 0, 0, true},
        {"an empty cell", {"1,2,3", "4,,6", "7,8,9"}, 1, 2, {{1, 2}, {7, 8}}, 3, 0, 1},
        {"semicolons and decimal commas", {"0;1,25", "1;2,5"}, 1, 2, {{0, 1.25f}, {1, 2.5f}}, 2,
         0, 0, true},
        {"digits beyond a single", {"839.23203 -5.283460711637234E-004"}, 1, 2,
         {{839.2320556640625f, -5.283460711637234E-004f}}, 2},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text;
        for (const std::string& l : c.lines) text += l + "\r\n";
        Fixture fx;
        fx.st->xcolumn[1] = std::int16_t(c.xcolumn);
        fx.st->ycolumn[1] = std::int16_t(c.ycolumn);
        const kv::PointsRead r = fx.read(text);
        EXPECT_EQ(fx.points(), c.points);
        if (c.ncolumns) {
            EXPECT_EQ(fx.st->ncolumns[1], *c.ncolumns);
        }
        EXPECT_EQ(r.notes, c.notes);
        EXPECT_EQ(r.no_value, c.no_value);
        EXPECT_EQ(r.reading.table, c.table);
    }
}

// The status row of a table's reading names its separator, its header and its text columns.
TEST(FileReadings, Summaries) {
    auto summary = [](const std::string& text) {
        Fixture fx;
        const kv::PointsRead r = fx.read(text, false);
        return kv::reading_summary(r.reading, {r.header, r.remarks,
                                               r.skipped - r.header - r.remarks, r.notes,
                                               r.no_value});
    };
    EXPECT_EQ(summary("name,x,y\r\nA,1,2\r\nB,3,4\r\n"),
              "Read as comma-separated: 1 header line, column 1 text, X and Y from columns 2 and 3");
    EXPECT_EQ(summary("# T = 4.2 K\n0,5;1\n1;2,5\n1,5;#N/A\n"),
              "Read as semicolon-separated with decimal commas: 1 remark line, 1 row without a value");
    EXPECT_EQ(summary("a\tb\tc\td\n1\tx\t2\ty\n3\tz\t4\tw\n"),
              "Read as TAB-separated: 1 header line, columns 2 and 4 text, X and Y from columns 1 "
              "and 3");
    EXPECT_EQ(summary("1 2 x\n3 4 y z\n5 6 w\n"),
              "Read as blank-separated: column 3 text, 1 note after the numbers");
}

}  // namespace

namespace {

// A line too long to be held is read as its start: in a stream of numbers the record it leaves
// open gives no point, and the records after it keep their numbers together.
TEST(TakePoints, ALineTooLongToHoldEndsTheRecordItLeavesOpen) {
    std::string row;
    for (int i = 0; i < 20; ++i) row += std::to_string(i) + " ";
    std::string text = "START\r\n" + row + "\r\n";
    for (int i = 0; i < 300000; ++i) text += "1234 ";  // cut after 209715 numbers of 20 a record
    text += "\r\n7 8" + row.substr(3) + "\r\n";
    Fixture fx;
    const kv::PointsRead r = fx.read(text);
    ASSERT_EQ(fx.st->ncolumns[1], 20);
    EXPECT_EQ(r.cut_line, 3);
    EXPECT_EQ(r.no_value, 1);
    ASSERT_EQ(r.count, 1 + 209715 / 20 + 1);
    EXPECT_EQ(fx.points().front(), std::make_pair(0.0f, 1.0f));
    EXPECT_EQ(fx.points().back(), std::make_pair(7.0f, 8.0f));
}

}  // namespace
