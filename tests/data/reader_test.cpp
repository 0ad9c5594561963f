// The reader on an in-process program: the Data menu, the name question, comments and START,
// the read options, refusals and their undo, hostile files, and the re-read of a pass.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <random>

#include "data/data_menu.h"
#include "data/store.h"
#include "data_rig.h"

namespace {

using namespace std::string_literals;
using datatest::crlf;
using datatest::Points;
using datatest::Rig;

const std::string three_points = crlf({"Sample 7", "sweep up", "T=4.2K", " START",
                                       " 1            2", " 2            4", " 3            9"});

// Reads the file named as on the command line: no questions, default options.
void read_as_command_line(Rig& r, const std::string& name) {
    r.p().app.cmdline = name;
    r.st().curname = name;
    kv::read_named_file(r.p());
    r.p().app.cmdline.clear();
}

// A set already read and plotted, with comments and a massaged state, to see a refusal undo.
void plotted_set(Rig& r) {
    kv::Store& st = r.st();
    st.nsets = 1;
    st.curset = 1;
    st.curname = st.setname[1] = "FIRST.DAT";
    st.setcount[1] = st.readcount[1] = 2;
    st.setstart[2] = 3;
    st.ncomments = 2;
    st.comment[1] = "first comment";
    st.comment[2] = "Multiply Y by 3";
    st.massaged = true;
    st.unsavedset = 0;
    r.p().axes.firstplot = false;
    r.p().axes.xspan = r.p().axes.yspan = 1;
    r.p().app.recovery_armed = true;
}

void expect_first_set_back(Rig& r) {
    kv::Store& st = r.st();
    EXPECT_EQ(st.nsets, 1);
    EXPECT_EQ(st.curset, 1);
    EXPECT_EQ(st.curname, "FIRST.DAT");
    EXPECT_EQ(st.ncomments, 2);
    EXPECT_EQ(st.comment[1], "first comment");
    EXPECT_EQ(st.comment[2], "Multiply Y by 3");
    EXPECT_EQ(st.comment[3], "");
    EXPECT_TRUE(st.massaged);
    EXPECT_FALSE(st.unplotted);
    EXPECT_EQ(st.setname[2], "");
}

TEST(Reader, ReadsCommentsAndPointsFromTheDataMenu) {
    // Read item, the name, Read-it.
    Rig r("<CR>sample.dat<CR><CR>");
    r.file("sample.dat", three_points);
    kv::data_menu(r.p());
    kv::Store& st = r.st();
    EXPECT_TRUE(r.printed("  Read-data-from-disk  --------------  "));
    EXPECT_TRUE(r.printed("Name of data file(/N if no comments)? "));
    EXPECT_EQ(st.nsets, 1);
    EXPECT_EQ(st.curset, 1);
    EXPECT_EQ(st.curname, "SAMPLE.DAT");  // typed names are upper-cased and found in any case
    EXPECT_EQ(st.setname[1], "SAMPLE.DAT");
    EXPECT_EQ(st.ncomments, 3);
    EXPECT_EQ(st.comment[1], "Sample 7");
    EXPECT_EQ(st.comment[3], "T=4.2K");
    EXPECT_EQ(st.comment[4], "");
    EXPECT_EQ(st.ncolumns[1], 2);
    EXPECT_EQ(st.readcount[1], 3);
    EXPECT_EQ(r.work(3), (Points{{1, 2}, {2, 4}, {3, 9}}));
    EXPECT_TRUE(st.unplotted);
    EXPECT_FALSE(st.massaged);
    EXPECT_TRUE(r.p().app.recovery_armed);
    EXPECT_EQ(r.p().plot.setcolour[1], 1);
    EXPECT_EQ(r.p().cursor.cursorpoint, 1);
}

TEST(Reader, NameEndingInSlashNReadsEveryLineAsData) {
    Rig r("data.dat/n<CR><CR>");
    plotted_set(r);
    r.file("data.dat", crlf({"1 2", "3 4"}));
    kv::read_from_name_prompt(r.p());
    kv::Store& st = r.st();
    EXPECT_EQ(st.curname, "DATA.DAT/N");
    EXPECT_EQ(st.setname[2], "DATA.DAT/N");
    EXPECT_EQ(st.ncomments, 0);  // the comments of the set before are not this set's
    EXPECT_EQ(st.comment[1], "");
    EXPECT_EQ(r.work(2), (Points{{1, 2}, {3, 4}}));
}

TEST(Reader, FileWithoutStartGetsSlashN) {
    Rig r;
    r.file("PLAIN.DAT", crlf({"1 2", "3 4"}));
    read_as_command_line(r, "PLAIN.DAT");
    EXPECT_EQ(r.st().curname, "PLAIN.DAT/N");
    EXPECT_EQ(r.st().setname[1], "PLAIN.DAT/N");
    EXPECT_EQ(r.st().ncomments, 0);
    EXPECT_EQ(r.work(2), (Points{{1, 2}, {3, 4}}));

    // A START after the first 1000 lines ends no comment block: it is a line without numbers.
    std::vector<std::string> lines(1000, "1 1");
    lines.push_back("START");
    lines.push_back("2 3");
    Rig q;
    q.file("LATE.DAT", crlf(lines));
    read_as_command_line(q, "LATE.DAT");
    EXPECT_EQ(q.st().curname, "LATE.DAT/N");
    EXPECT_EQ(q.st().readcount[1], 1001);
    EXPECT_EQ(q.st().xwork[1001], 2);
    EXPECT_EQ(q.st().ywork[1001], 3);
    EXPECT_TRUE(q.printed("Lines without numbers were skipped: 1"));
}

TEST(Reader, StartOnTheFirstLine) {
    Rig r;
    r.file("S.DAT", crlf({"START", "1 2", "3 4"}));
    read_as_command_line(r, "S.DAT");
    EXPECT_EQ(r.st().ncomments, 0);
    EXPECT_EQ(r.st().curname, "S.DAT");
    EXPECT_EQ(r.work(2), (Points{{1, 2}, {3, 4}}));
}

TEST(Reader, HeadersAndByteOrderMarks) {
    struct Case {
        std::string name, text;
        std::string setname;
        int ncomments;
        Points points;
        std::string told;  // the status row after the read; empty: none
    };
    const std::vector<Case> cases = {
        {"mark before START", "\xEF\xBB\xBFrun 7\r\nSTART\r\n1 2\r\n", "M.DAT", 1, {{1, 2}}, ""},
        {"mark before START alone", "\xEF\xBB\xBFSTART\r\n1 2\r\n", "M.DAT", 0, {{1, 2}}, ""},
        {"mark and a header",
         "\xEF\xBB\xBF"
         "B [T],R [Ohm]\r\n0.5,12.25\r\n1,12.5\r\n",
         "M.DAT/N",
         0,
         {{0.5f, 12.25f}, {1, 12.5f}},
         "Read as comma-separated: 1 header line"},
        {"remarks of a logger",
         "# logger 4\n# 2024-03-01\n#\n1.5\t2\n2.5\t3\n",
         "M.DAT/N",
         0,
         {{1.5f, 2}, {2.5f, 3}},
         "Read as TAB-separated: 3 remark lines"},
        {"numbers only", "1 2\r\n3 4\r\n", "M.DAT/N", 0, {{1, 2}, {3, 4}}, ""},
        {"words amid the numbers", "1 2\r\nEND\r\n3 4\r\n", "M.DAT/N", 0, {{1, 2}, {3, 4}},
         "Lines without numbers were skipped: 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        r.file("M.DAT", c.text);
        read_as_command_line(r, "M.DAT");
        ASSERT_EQ(r.st().nsets, 1);
        EXPECT_EQ(r.st().setname[1], c.setname);
        EXPECT_EQ(r.st().ncomments, c.ncomments);
        if (c.ncomments > 0) {
            EXPECT_EQ(r.st().comment[1], "run 7");  // without the mark
        }
        EXPECT_EQ(r.work(r.st().readcount[1]), c.points);
        int told = 0;
        for (const std::string& t : r.texts())
            told += t.rfind("Lines without numbers were skipped: ", 0) == 0 ||
                    t.rfind("Read as ", 0) == 0;
        EXPECT_EQ(told, c.told.empty() ? 0 : 1);
        if (!c.told.empty()) {
            EXPECT_TRUE(r.printed(c.told));
        }
    }
}

TEST(Reader, TrailingBlanksOfATypedNameAreDropped) {
    for (std::string typed : {"a.dat ", "a.dat   ", "a.dat/n ", "a.dat /n", " "}) {
        SCOPED_TRACE("[" + typed + "]");
        Rig r("<CR>" + typed + "<CR><CR>");
        r.file("A.DAT", crlf({"START", "1 2"}));
        kv::data_menu(r.p());
        EXPECT_FALSE(r.told("File not found"));
        if (typed == " ") {  // blanks only: an empty answer
            EXPECT_EQ(r.st().nsets, 0);
            continue;
        }
        EXPECT_EQ(r.st().curname, typed.find('/') == std::string::npos ? "A.DAT" : "A.DAT/N");
        EXPECT_EQ(r.work(r.st().readcount[1]), (Points{{1, 2}}));
    }
}

TEST(Reader, EmptyAnswerReadsNothing) {
    Rig r("<CR>");
    plotted_set(r);
    r.st().curname = "SOMETHING";
    kv::read_from_name_prompt(r.p());
    EXPECT_EQ(r.st().curname, "FIRST.DAT");
    EXPECT_EQ(r.st().nsets, 1);
    EXPECT_FALSE(r.st().unplotted);
}

TEST(Reader, MissingFilesAndFoldersAskAgain) {
    Rig r("<CR>nothere.dat<CR><CR>sub<CR><CR>real.dat<CR><CR>");
    r.file("real.dat", three_points);
    std::filesystem::create_directory(r.dir + "/sub");
    kv::data_menu(r.p());
    EXPECT_EQ(r.times_told("File not found"), 2);
    EXPECT_EQ(r.st().nsets, 1);
    EXPECT_EQ(r.st().curname, "REAL.DAT");

    // The command-line file goes on at the name question.
    Rig c("<CR><CR>");
    read_as_command_line(c, "gone.dat");
    EXPECT_TRUE(c.told("File not found"));
    EXPECT_TRUE(c.printed("Name of data file(/N if no comments)? "));
    EXPECT_EQ(c.st().nsets, 0);
    EXPECT_FALSE(c.p().app.recovery_armed);
}

// Drops the capabilities that let root read any file, so that a mode of 000 keeps it out.
bool drop_file_capabilities() {
    __user_cap_header_struct hdr{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &hdr, data) != 0) return false;
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) data[0].effective &= ~(1u << cap);
    return syscall(SYS_capset, &hdr, data) == 0;
}

TEST(Reader, UnreadableFileSaysSoAndAsksAgain) {
    // In a child process (a death test), where the capabilities can go.
    EXPECT_EXIT(
        {
            bool ok;
            {
                Rig r("<CR>locked.dat<CR><CR>real.dat<CR><CR>");
                r.file("locked.dat", three_points);
                r.file("real.dat", three_points);
                chmod((r.dir + "/locked.dat").c_str(), 0);
                if (!drop_file_capabilities()) std::exit(2);
                kv::data_menu(r.p());
                ok = r.told("Cannot read LOCKED.DAT") && !r.told("File not found") &&
                     r.st().nsets == 1 && r.st().curname == "REAL.DAT" &&
                     r.st().setname[2].empty() && r.st().ncomments == 3;
            }
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(Reader, ReadOptions) {
    // X-scale/shift twice (the defaults stay 1 and 0), Y-scale/shift, Sort, every 2nd point.
    Rig r("<CR>opt.dat<CR>X5<CR><CR>X2<CR>1<CR>Y<CR>-1<CR>SN2<CR>R");
    r.file("opt.dat", crlf({"START", "3 30", "9 99", "1 10", "9 99", "2 20", "9 99"}));
    kv::data_menu(r.p());
    kv::Store& st = r.st();
    EXPECT_TRUE(
        r.printed("  Read-it  X-scale/shift  Y-scale/shift  Sort  Nth-point-reading  "
                  "Column-specification  "));
    int asked = 0;
    for (const std::string& t : r.texts()) asked += t == "Multiply incoming X's by  < 1>? ";
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(r.printed("then add <0>? "));
    EXPECT_TRUE(r.printed("Multiply incoming Y's by  < 1>? "));
    EXPECT_TRUE(r.printed("Read in every Nth point--N=? "));
    EXPECT_TRUE(st.massaged);
    EXPECT_EQ(st.xscale[1], 2);
    EXPECT_EQ(st.xshift[1], 1);
    EXPECT_EQ(st.yshift[1], -1);
    EXPECT_EQ(st.sortflag[1], "Y");
    EXPECT_EQ(st.nthpoint[1], 2);
    // Records 1, 3 and 5, scaled and shifted, then sorted.
    EXPECT_EQ(r.work(3), (Points{{3, 9}, {5, 19}, {7, 29}}));
    EXPECT_EQ(st.readcount[1], 3);
}

TEST(Reader, ColumnQuestions) {
    // X from column 3 after a wrong answer, Y from column 1; Esc reads with them.
    Rig r("<CR>cols.dat<CR>C5<CR><CR>3<CR>1<CR><ESC>");
    r.file("cols.dat", crlf({"START", "1 2 3", "4 5 6"}));
    kv::data_menu(r.p());
    EXPECT_TRUE(r.printed(" 3  columns detected"));
    EXPECT_TRUE(r.printed("What number column are the X values in? "));
    EXPECT_TRUE(r.printed("What number column are the Y values in? "));
    EXPECT_TRUE(r.told("Column must be between 1 and 3"));
    EXPECT_EQ(r.work(2), (Points{{3, 1}, {6, 4}}));
}

TEST(Reader, OneColumnFileNeedsAColumnForY) {
    // Read-it with Y in column 2 of a one-column file: the message, and the menu again.
    Rig r("<CR>one.dat<CR>R<CR>C1<CR>1<CR>R");
    r.file("one.dat", crlf({"START", "5", "6"}));
    kv::data_menu(r.p());
    EXPECT_TRUE(r.told("Column must be between 1 and 1"));
    EXPECT_EQ(r.work(2), (Points{{5, 5}, {6, 6}}));

    // Esc at the menu gives the read up, as a refused read: the set before is back.
    Rig e("one.dat<CR><ESC><CR>");
    plotted_set(e);
    e.file("one.dat", crlf({"START", "5", "6"}));
    kv::read_from_name_prompt(e.p());
    EXPECT_EQ(e.times_told("Column must be between 1 and 1"), 1);
    expect_first_set_back(e);

    // On the command line there is no menu: the file is refused.
    Rig c("<CR>");
    plotted_set(c);
    c.file("one.dat", crlf({"START", "5", "6"}));
    read_as_command_line(c, "one.dat");
    EXPECT_TRUE(c.told("Column must be between 1 and 1"));
    expect_first_set_back(c);
}

TEST(Reader, TheoryNames) {
    // THEORYPOLY in any case needs no file; it is handed over and computed as the new set.
    Rig r("theorypoly<CR>0<CR>1<CR><CR>");
    plotted_set(r);
    kv::read_from_name_prompt(r.p());
    EXPECT_FALSE(r.told("File not found"));
    EXPECT_EQ(r.st().nsets, 2);
    EXPECT_EQ(r.st().curname, "THEORYPOLY");
    EXPECT_EQ(r.st().setname[2], "THEORYPOLY");
    EXPECT_EQ(r.st().readcount[2], 50);
    EXPECT_TRUE(r.st().unplotted);

    // Every other model name must exist as a file, whose contents are never read.
    Rig a("<CR>theorya<CR><CR><CR>");
    kv::data_menu(a.p());
    EXPECT_TRUE(a.told("File not found"));
    EXPECT_EQ(a.st().nsets, 0);
    Rig b("<CR>theorya<CR>1<CR>2<CR>1,2,3<CR>");
    b.file("THEORYA", "not read\r\n");
    kv::data_menu(b.p());
    EXPECT_EQ(b.st().nsets, 1);
    EXPECT_EQ(b.st().setname[1], "THEORYA");
    EXPECT_EQ(b.st().readcount[1], 50);

    // A name that only begins with THEORY is refused, and the read undone.
    Rig x("theoryx<CR><CR>");
    plotted_set(x);
    x.file("THEORYX", "1 2\r\n");
    kv::read_from_name_prompt(x.p());
    EXPECT_TRUE(x.told("THEORYX is not a theory model"));
    expect_first_set_back(x);
}

TEST(Reader, RefusedFilesAreUndone) {
    struct Case {
        std::string text;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"", "No data in BAD.DAT"},
        {crlf({"a comment", "START"}), "No data in BAD.DAT"},
        {crlf({"START", "", "   "}), "No data in BAD.DAT"},
        {crlf({"c", "START", "1 2", "3 4", "5 1E99"}), "Number too large in line 5"},
        {crlf({"START", "1 2", std::string(400, '9') + " 1"}), "Number too large in line 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message + " from [" + c.text + "]");
        // The name, Read-it (when the file has a first data line), the message.
        Rig r("bad.dat<CR><CR><CR>");
        plotted_set(r);
        r.file("bad.dat", c.text);
        kv::read_from_name_prompt(r.p());
        EXPECT_TRUE(r.told(c.message));
        expect_first_set_back(r);
    }
}

TEST(Reader, MoreThan16300PointsKeepsTheFirst) {
    std::string text = "START\r\n";
    for (int i = 1; i <= 16400; ++i) text += std::to_string(i) + " " + std::to_string(-i) + "\r\n";
    Rig r("<CR>");
    r.file("HUGE.DAT", text);
    read_as_command_line(r, "HUGE.DAT");
    EXPECT_TRUE(r.told("Only the first 16300 points were read"));
    EXPECT_EQ(r.st().nsets, 1);
    EXPECT_EQ(r.st().readcount[1], 16300);
    EXPECT_EQ(r.st().xwork[16300], 16300);
    EXPECT_EQ(r.st().symbol[1], "");  // large sets are drawn without symbols
}

TEST(Reader, PassesDoNotAskAgainThatOnlyTheFirst16300PointsWereRead) {
    auto points = [](int n) {
        std::string text = "START\r\n";
        for (int i = 1; i <= n; ++i) text += std::to_string(i) + " 1\r\n";
        return text;
    };
    Rig r("<CR><CR><CR><CR><CR>");
    r.file("HUGE.DAT", points(16400));
    r.file("GROWS.DAT", points(100));
    read_as_command_line(r, "HUGE.DAT");
    EXPECT_EQ(r.times_told("Only the first 16300 points were read"), 1);
    kv::Store& st = r.st();
    st.nsets = 2;
    st.setname[2] = "GROWS.DAT";
    st.ncolumns[2] = 2;
    st.unplotted = false;
    st.allresident = false;
    r.p().plot.plotall = true;
    auto pass = [&] {
        for (int set = 1; set <= 2; ++set) {
            st.curset = std::int16_t(set);
            st.curname = st.setname[std::size_t(set)];
            kv::reread_current_set(r.p());
            ASSERT_GT(st.readcount[std::size_t(set)], 0);
        }
    };
    pass();
    pass();
    EXPECT_EQ(r.times_told("Only the first 16300 points were read"), 1);
    // A file grown past the store since it was read says so once, at the next pass.
    r.file("GROWS.DAT", points(17000));
    pass();
    pass();
    EXPECT_EQ(r.times_told("Only the first 16300 points were read"), 2);
    EXPECT_EQ(st.readcount[2], 16300);
}

TEST(Reader, HostileFiles) {
    struct Case {
        std::string name, text;
        Points points;  // empty: refused
    };
    const std::vector<Case> cases = {
        {"nul",  // a cell with a NUL in it is no number
         "START\r\n1 2\r\n3\0"
         "4 5\r\n6\r\n"s,
         {{1, 2}}},
        {"words",  // a line of words only is no record; a word where a number belongs, or one
                   // for no value (-inf, a lone point), gives no point; 1e-50 is 0
         "START\r\nnan inf\r\n1e-50 --5\r\n. 5e\r\n-inf +7\r\n1e-50 7\r\n",
         {{0, 7}}},
        {"no line end", "START\r\n1 2\r\n3 4", {{1, 2}, {3, 4}}},
        {"lf and ctrl-z",
         "c\nSTART\n1 2\n3 4\n\x1a"
         "5 6\n",
         {{1, 2}, {3, 4}}},
        {"lone cr", "START\r1 2\r3 4\r", {{1, 2}, {3, 4}}},
        {"mixed", "START\r\n1,2\r\n3 , 4\r\n5\t6\r\n", {{1, 2}, {3, 4}, {5, 6}}},
        {"long comment", std::string(100000, 'c') + "\r\nSTART\r\n1 2\r\n", {{1, 2}}},
        {"long first line",
         [] {
             std::string t = "START\r\n";
             for (int i = 0; i < 50000; ++i) t += "1 ";
             return t + "\r\n";
         }(),
         {{1, 1}}},
        {"long number", "START\r\n" + std::string(100000, '1') + " 2\r\n", {}},
        {"tiny number", "START\r\n0." + std::string(399, '0') + "1 2\r\n", {{0, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r("<CR><CR>");
        r.file("H.DAT", c.text);
        read_as_command_line(r, "H.DAT");
        if (c.points.empty()) {
            EXPECT_EQ(r.st().nsets, 0);
            EXPECT_TRUE(r.told("Number too large in line 2"));
        } else {
            EXPECT_EQ(r.st().nsets, 1);
            EXPECT_EQ(r.work(r.st().readcount[1]), c.points);
        }
    }
}

TEST(Reader, BinaryGarbageNeverInventsPoints) {
    std::mt19937 rng(7);
    for (int round = 0; round < 40; ++round) {
        std::string text(std::size_t(rng() % 5000), '\0');
        for (char& ch : text) ch = char(rng());
        if (round % 2) text = "START\r\n" + text;
        Rig r("<CR><CR><CR><CR><CR><CR>");
        r.file("G.DAT", text);
        read_as_command_line(r, "G.DAT");
        const kv::Store& st = r.st();
        if (st.nsets == 0) continue;  // refused with a message
        ASSERT_EQ(st.nsets, 1);
        ASSERT_GE(st.readcount[1], 1);
        for (int i = 1; i <= st.readcount[1]; ++i) {
            ASSERT_TRUE(std::isfinite(st.xwork[std::size_t(i)]));
            ASSERT_TRUE(std::isfinite(st.ywork[std::size_t(i)]));
        }
    }
}

TEST(Reader, WriteItemShowsTheNameEnd) {
    for (bool massaged : {false, true}) {
        Rig r("<ESC>");
        plotted_set(r);
        r.st().curname = "C:\\DATA\\MEASUREMENT1.DAT";
        r.st().massaged = massaged;
        kv::data_menu(r.p());
        EXPECT_TRUE(r.printed(std::string("  Read-more-data-from-disk  ") +
                              (massaged ? "Write-massaged-version-of-" : "Write-") +
                              "ASUREMENT1.DAT-to-disk  "));
    }
}

TEST(Reader, PassOverAllSetsReadsASetAgainWithItsOptions) {
    Rig r;
    kv::Store& st = r.st();
    r.file("A.DAT", crlf({"comment of A", "START", "1\t10\t100", "2\t20\t200", "3\t30\t300"}));
    st.nsets = 2;
    st.curset = 1;
    st.curname = st.setname[1] = "A.DAT";
    st.ncolumns[1] = 3;
    st.tabsep[1] = true;
    st.ycolumn[1] = 3;
    st.xscale[1] = 2;
    st.sortflag[1] = "";
    st.ncomments = 1;
    st.comment[1] = "comment of set 2";
    st.allresident = false;
    r.p().plot.plotall = true;
    kv::reread_current_set(r.p());
    EXPECT_TRUE(r.printed("X* 2 +0     Y* 1 +0"));
    EXPECT_EQ(st.nsets, 2);
    EXPECT_EQ(st.comment[1], "comment of A");
    EXPECT_EQ(r.work(3), (Points{{2, 100}, {4, 200}, {6, 300}}));
    EXPECT_EQ(st.readcount[1], 3);
    EXPECT_FALSE(st.unplotted);
}

}  // namespace

// A pass over all sets reads every file again; what an earlier pass read is kept, and taken
// again only while the file holds the same bytes and the set the same options. After every
// change below, a pass must give what a first reading of the file gives, even where the file
// keeps its size and its time.
TEST(Reader, APassGivesWhatTheFileHoldsNow) {
    const std::vector<std::string> base = {"comment of A", "START", "3\t30\t300", "1\t10\t100",
                                           "2\t20\t200"};
    struct Case {
        std::string name;
        std::function<void(Rig&)> change;
        bool differs;  // from what the pass before gave
    };
    auto same_time = [](Rig& r, const std::vector<std::string>& lines) {
        struct stat before;
        ASSERT_EQ(stat("A.DAT", &before), 0);
        r.file("A.DAT", crlf(lines));
        const timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(utimensat(AT_FDCWD, "A.DAT", times, 0), 0);
    };
    auto with = [&](std::size_t at, const std::string& line) {
        std::vector<std::string> lines = base;
        lines[at] = line;
        return lines;
    };
    const std::vector<Case> cases = {
        {"nothing", [](Rig&) {}, false},
        {"one digit, same size and time", [&](Rig& r) { same_time(r, with(4, "2\t20\t201")); },
         true},
        {"a comment, same size and time", [&](Rig& r) { same_time(r, with(0, "comment of B")); },
         true},
        {"a line added",
         [&](Rig& r) {
             auto lines = base;
             lines.push_back("4\t40\t400");
             r.file("A.DAT", crlf(lines));
         },
         true},
        {"the last line gone",
         [&](Rig& r) { r.file("A.DAT", crlf({base.begin(), base.end() - 1})); }, true},
        {"START gone", [&](Rig& r) { same_time(r, with(1, "#####")); }, true},
        {"a copy put in its place",
         [&](Rig& r) {
             r.file("COPY.DAT", crlf(base));
             std::filesystem::rename("COPY.DAT", "A.DAT");
         },
         false},
        {"the X scale", [](Rig& r) { r.st().xscale[1] = 3; }, true},
        {"the Y column", [](Rig& r) { r.st().ycolumn[1] = 2; }, true},
        {"sorted", [](Rig& r) { r.st().sortflag[1] = "Y"; }, true},
        {"every 2nd point", [](Rig& r) { r.st().nthpoint[1] = 2; }, true},
    };
    struct Read {
        Points points;
        std::vector<std::string> comments;
        std::string name;
        bool operator==(const Read&) const = default;
    };
    auto pass = [](Rig& r) {
        kv::Store& st = r.st();
        st.curset = 1;
        st.curname = st.setname[1];
        kv::reread_current_set(r.p());
        Read got{r.work(st.readcount[1]), {}, st.setname[1]};
        for (int i = 1; i <= st.ncomments; ++i) got.comments.push_back(st.comment[std::size_t(i)]);
        return got;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        kv::Store& st = r.st();
        r.file("A.DAT", crlf(base));
        st.nsets = 2;
        st.setname[1] = "A.DAT";
        st.ncolumns[1] = 3;
        st.tabsep[1] = true;
        st.ycolumn[1] = 3;
        st.xscale[1] = 2;
        st.allresident = false;
        r.p().plot.plotall = true;
        const Read first = pass(r);
        ASSERT_EQ(first.points, (Points{{6, 300}, {2, 100}, {4, 200}}));
        ASSERT_TRUE(st.passmemo[1].valid);
        ASSERT_EQ(pass(r), first);
        c.change(r);
        const std::string name = st.setname[1];
        const Read got = pass(r);
        // What a first reading gives: the same pass with nothing kept from before.
        st.passmemo[1] = {};
        st.setname[1] = name;
        const Read want = pass(r);
        EXPECT_EQ(got, want);
        EXPECT_EQ(got != first, c.differs);
    }
}

namespace {

// The file a typed name reads: the name as typed where it exists, else the name upper-cased,
// else a match in any case; a pass over all sets reads the same file again.
TEST(Reader, WhichFileATypedNameReads) {
    struct Case {
        std::string typed;
        std::vector<std::string> files;
        std::string read;  // the file whose point is read
    };
    const std::vector<Case> cases = {
        {"data.dat", {"data.dat", "DATA.DAT"}, "data.dat"},
        {"DATA.DAT", {"data.dat", "DATA.DAT"}, "DATA.DAT"},
        {"Data.dat", {"data.dat", "DATA.DAT", "Data.DAT"}, "DATA.DAT"},
        {"DATA.dat", {"data.dat"}, "data.dat"},
        {"data.dat/n", {"data.dat", "DATA.DAT"}, "data.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Rig r("D<CR>" + c.typed + "<CR>R");
        // Each file's point tells which was read: X is its place in the list.
        for (std::size_t i = 0; i < c.files.size(); ++i)
            r.file(c.files[i], crlf({"START", std::to_string(i + 1) + " 7"}));
        kv::data_menu(r.p());
        const auto at = std::find(c.files.begin(), c.files.end(), c.read) - c.files.begin();
        ASSERT_EQ(r.st().nsets, 1);
        EXPECT_EQ(r.work(1), (Points{{float(at + 1), 7}}));
        EXPECT_EQ(r.st().setname[1], kv::upper(c.typed));
        // A pass over all sets reads the same file again.
        r.st().allresident = false;
        r.p().plot.plotall = true;
        r.st().readcount[1] = 0;
        kv::reread_current_set(r.p());
        EXPECT_EQ(r.work(1), (Points{{float(at + 1), 7}}));
    }
}

}  // namespace
