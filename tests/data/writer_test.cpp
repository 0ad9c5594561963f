// The writer on an in-process program: the file it writes, the overwrite question, the range,
// the new name of a saved massaged set, the save check, a full disk, and the round trip.
#include "data/writer.h"

#include <fcntl.h>
#include <locale.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <iostream>
#include <random>

#include "app/main_loop.h"
#include "core/shared.h"
#include "data/data_file.h"
#include "data/data_menu.h"
#include "data/save_check.h"
#include "data/store.h"
#include "data_rig.h"
#include "plot/pipeline.h"
#include "support/small_disk.h"

namespace {

using datatest::crlf;
using datatest::Points;
using datatest::Rig;

// A point line as the writer writes it: the X text, blanks to column 14, the Y text.
std::string pt(const std::string& x, const std::string& y) {
    std::string l = x;
    l.resize(14, ' ');
    return l + y;
}

// A committed set, as the screen plot leaves it.
void committed(Rig& r, const std::string& name, const Points& pts,
               const std::vector<std::string>& comments = {}) {
    kv::Store& st = r.st();
    st.nsets = std::int16_t(st.nsets + 1);
    st.curset = st.nsets;
    const std::size_t c = std::size_t(st.curset);
    st.curname = st.setname[c] = name;
    st.readcount[c] = st.setcount[c] = std::int16_t(pts.size());
    for (std::size_t i = 0; i < pts.size(); ++i) {
        st.xstore[std::size_t(st.setstart[c]) + i] = pts[i].first;
        st.ystore[std::size_t(st.setstart[c]) + i] = pts[i].second;
    }
    st.setstart[c + 1] = std::int16_t(st.setstart[c] + st.setcount[c]);
    st.ncomments = std::int16_t(comments.size());
    for (std::size_t i = 0; i < comments.size(); ++i) st.comment[i + 1] = comments[i];
    r.p().axes.firstplot = false;
    r.p().app.recovery_armed = true;
}

TEST(Writer, WritesCommentsStartAndPoints) {
    Rig r("out.dat<CR>W");
    committed(r, "IN.DAT", {{0, 0.5f}, {123456, -1}, {-0.000012345f, 10}}, {"first", "", "third"});
    kv::write_set(r.p());
    EXPECT_TRUE(r.printed("Name of output file? "));
    EXPECT_TRUE(r.printed("  Write-it  Restrict-range-of-output-points  "));
    EXPECT_EQ(r.read("out.dat"),
              crlf({"first", "", "third", "Output to out.dat", "START", pt("0", " .5"),
                    pt(" 1.23456E5", "-1"), pt("-1.2345E-5", " 10")}));
    // The trace stays with the set; a set that was not massaged keeps its name.
    EXPECT_EQ(r.st().ncomments, 4);
    EXPECT_EQ(r.st().comment[4], "Output to out.dat");
    EXPECT_EQ(r.st().curname, "IN.DAT");

    // Writing it again records both outputs.
    Rig twice("a.dat<CR>Wb.dat<CR>W");
    committed(twice, "IN.DAT", {{1, 1}});
    kv::write_set(twice.p());
    kv::write_set(twice.p());
    EXPECT_EQ(twice.read("b.dat"),
              crlf({"Output to a.dat", "Output to b.dat", "START", pt(" 1", " 1")}));
}

TEST(Writer, SetWithoutCommentBlockIsWrittenWithoutOne) {
    for (std::string name : {"PLAIN.DAT/N", "plain.dat/n"}) {
        Rig r("out.dat<CR>W");
        committed(r, name, {{1, 2}});
        r.st().tracetext = "Multiply Y by 2";
        kv::AppendTrace(r.p());
        kv::write_set(r.p());
        EXPECT_EQ(r.read("out.dat"), crlf({pt(" 1", " 2")})) << name;
    }
}

TEST(Writer, LogarithmicAxesWriteDataUnits) {
    Rig r("log.dat<CR>W");
    committed(r, "IN.DAT", {{0.5f, 2}, {1, -1}});
    r.p().axes.logy = true;
    kv::write_set(r.p());
    EXPECT_EQ(r.read("log.dat"),
              crlf({"Output to log.dat", "START", pt(" .5", " 100"), pt(" 1", " .100000")}));
}

TEST(Writer, RestrictedRangeOfTheSecondSet) {
    // Range 1 to "end" of set 2 of two resident sets.
    Rig r("two.dat<CR>R<CR><CR>W");
    committed(r, "ONE.DAT", {{1, 1}, {2, 2}, {3, 3}});
    committed(r, "TWO.DAT", {{10, 10}, {20, 20}});
    kv::write_set(r.p());
    EXPECT_TRUE(r.printed("Number of first point to be outputted < 1 >? "));
    EXPECT_TRUE(r.printed("Number of last point to be outputted ('end' for end of file) <end>? "));
    EXPECT_EQ(r.read("two.dat"),
              crlf({"Output to two.dat", "Output restricted to the range",
                    "Point # 4  to Point # 5", "START", pt(" 10", " 10"), pt(" 20", " 20")}));
    EXPECT_TRUE(r.st().outrestricted);

    struct Case {
        std::string first, last;
        std::string trace;
        std::vector<std::string> points;
    };
    const std::vector<Case> cases = {
        {"2", "2", "Point # 5  to Point # 5", {pt(" 20", " 20")}},
        {"2", "1", "Point # 5  to Point # 4", {}},  // first after last: no points
        {"0",
         "9",
         "Point # 4  to Point # 5",
         {pt(" 10", " 10"), pt(" 20", " 20")}},  // kept within the set
        {"-5", "END", "Point # 4  to Point # 5", {pt(" 10", " 10"), pt(" 20", " 20")}},
        {"30000", "30000", "Point # 6  to Point # 5", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first + " to " + c.last);
        Rig q("r.dat<CR>R" + c.first + "<CR>" + c.last + "<CR>W");
        committed(q, "ONE.DAT", {{1, 1}, {2, 2}, {3, 3}});
        committed(q, "TWO.DAT", {{10, 10}, {20, 20}});
        q.st().massaged = true;
        kv::write_set(q.p());
        std::vector<std::string> want = {"Output to r.dat", "Output restricted to the range",
                                         c.trace, "START"};
        want.insert(want.end(), c.points.begin(), c.points.end());
        EXPECT_EQ(q.read("r.dat"), crlf(want));
        // A restricted write leaves the set massaged under its old name.
        EXPECT_TRUE(q.st().massaged);
        EXPECT_EQ(q.st().curname, "TWO.DAT");
    }
}

TEST(Writer, SavedMassagedSetTakesTheNewName) {
    Rig r("new.dat<CR><ESC>W<ESC>");
    committed(r, "OLD.DAT", {{1, 2}});
    kv::Store& st = r.st();
    st.massaged = true;
    st.unsavedset = 1;
    st.xscale[1] = 3;
    st.yshift[1] = 4;
    kv::write_set(r.p());
    EXPECT_FALSE(st.massaged);
    EXPECT_EQ(st.curname, "new.dat");
    EXPECT_EQ(st.setname[1], "new.dat");
    EXPECT_EQ(st.unsavedset, 0);
    EXPECT_EQ(st.xscale[1], 1);
    EXPECT_EQ(st.yshift[1], 0);
    kv::data_menu(r.p());
    EXPECT_TRUE(r.printed("  Read-more-data-from-disk  Write-new.dat-to-disk  "));
    kv::save_check(r.p());  // asks nothing now
    for (const std::string& t : r.texts()) EXPECT_EQ(t.find("Save massaged"), std::string::npos);
}

TEST(Writer, ASetWrittenWholeReadsBackFromItsNewFileAsWritten) {
    // Read with every 2nd point, X and Y from columns 1 and 3 of three, Y doubled; plotted and
    // written whole. When a pass reads the set again, now from the written file of two columns,
    // it gets exactly the points written, not the options of the first file applied to it.
    std::vector<std::string> lines = {"three columns", "START"};
    for (int i = 1; i <= 10; ++i)
        lines.push_back(std::to_string(i) + " " + std::to_string(10 * i) + " " +
                        std::to_string(100 * i));
    Rig r("<CR>three.dat<CR>N2<CR>C1<CR>3<CR>Y2<CR>0<CR>Rout.dat<CR>W");
    r.file("three.dat", crlf(lines));
    kv::data_menu(r.p());
    kv::screen_plot(r.p());
    kv::Store& st = r.st();
    ASSERT_TRUE(st.massaged);
    st.sortflag[1] = "Y";  // sorting the written points again would change nothing, but it is off
    const Points written = {{1, 200}, {3, 600}, {5, 1000}, {7, 1400}, {9, 1800}};
    ASSERT_EQ(r.stored(1), written);
    kv::write_set(r.p());
    EXPECT_FALSE(st.massaged);
    EXPECT_EQ(st.setname[1], "out.dat");
    EXPECT_EQ(st.nthpoint[1], 1);
    EXPECT_EQ(st.xcolumn[1], 1);
    EXPECT_EQ(st.ycolumn[1], 2);
    EXPECT_EQ(st.ncolumns[1], 2);
    EXPECT_FALSE(st.tabsep[1]);
    EXPECT_EQ(st.sortflag[1], "");

    st.allresident = false;
    r.p().plot.plotall = true;
    for (float& v : st.xwork) v = -1;
    kv::reread_current_set(r.p());
    EXPECT_EQ(st.readcount[1], 5);
    EXPECT_EQ(r.work(5), written);
    EXPECT_EQ(st.comment[st.ncomments], "Output to out.dat");
}

TEST(Writer, TrailingBlanksOfTheNameAreDropped) {
    Rig r("out.dat  <CR>W");
    committed(r, "IN.DAT", {{1, 2}});
    kv::write_set(r.p());
    EXPECT_EQ(r.files(), std::vector<std::string>{"out.dat"});
    EXPECT_EQ(r.st().comment[1], "Output to out.dat");
    // A name of blanks only writes nothing.
    Rig b("   <CR>");
    committed(b, "IN.DAT", {{1, 2}});
    kv::write_set(b.p());
    EXPECT_TRUE(b.files().empty());
    EXPECT_EQ(b.st().ncomments, 0);
}

TEST(Writer, OverwriteQuestion) {
    struct Case {
        std::string answer;
        bool overwritten;
    };
    for (const Case& c :
         std::vector<Case>{{"yes", true}, {"Y", true}, {"", false}, {"no", false}}) {
        SCOPED_TRACE("answer [" + c.answer + "]");
        // On any answer but yes the name is asked again; an empty name then ends the writer.
        Rig r("old.dat<CR>" + c.answer + "<CR>" + (c.overwritten ? "W" : "<CR>"));
        r.file("OLD.DAT", "keep me\r\n");
        committed(r, "IN.DAT", {{1, 2}});
        kv::write_set(r.p());
        EXPECT_TRUE(r.printed("Verify: overwrite old.dat<N>"));
        EXPECT_EQ(r.read("OLD.DAT") == "keep me\r\n", !c.overwritten);
        EXPECT_EQ(r.files().size(), 1u);  // the existing file was found without regard to case
        EXPECT_EQ(r.st().ncomments, c.overwritten ? 1 : 0);
    }
}

// Writing over the set's own file when that file holds points the set does not (cut at the
// store's size when read, or read every Nth point) says so before the overwrite question, which
// then comes as ever; a set that holds its whole file, or another name, gets the question alone.
TEST(Writer, OverwritingTheSetsOwnFileThatHoldsMorePoints) {
    const std::string lost = " holds points this set does not: writing over it loses them";
    std::vector<std::string> big = {"16400 points", "START"};
    for (int i = 1; i <= 16400; ++i) big.push_back(std::to_string(i) + " " + std::to_string(2 * i));
    std::vector<std::string> small = {"ten points", "START"};
    for (int i = 1; i <= 10; ++i) small.push_back(std::to_string(i) + " " + std::to_string(3 * i));
    struct Case {
        const char* what;
        const char* file;  // the set's file, as it is on the disk
        const char* read;  // keys of the Data menu after the name
        const char* out;   // the name typed to write
        bool told;
    };
    const Case cases[] = {
        {"a cut set over its file", "BIG.DAT", "R<CR>", "BIG.DAT", true},
        {"the same file typed in lower case", "BIG.DAT", "R<CR>", "big.dat", true},
        {"a link to the cut set's file", "BIG.DAT", "R<CR>", "LINK.DAT", true},
        {"every 2nd point over its file", "SMALL.DAT", "N2<CR>R", "SMALL.DAT", true},
        {"a whole set over its file", "SMALL.DAT", "R", "SMALL.DAT", false},
        {"a cut set over another file", "BIG.DAT", "R<CR>", "OTHER.DAT", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Read and plot; then at the writer: the name, <CR> for the message when it comes, no
        // at the overwrite question, and an empty name.
        Rig r(std::string("<CR>") + c.file + "<CR>" + c.read + c.out + "<CR>" +
              (c.told ? "<CR>" : "") + "n<CR><CR>");
        const std::string text = crlf(std::string(c.file) == "BIG.DAT" ? big : small);
        r.file(c.file, text);
        r.file("OTHER.DAT", "other\r\n");
        std::filesystem::create_symlink(c.file, std::filesystem::path(r.dir) / "LINK.DAT");
        kv::data_menu(r.p());
        kv::screen_plot(r.p());
        ASSERT_EQ(r.st().nsets, 1);
        const std::string legend = r.t.screen.text_row(25);
        kv::write_set(r.p());
        // The prompt row shows it with its middle given up to the continuation prompt; the
        // status row shows it whole meanwhile, and the legend again afterwards.
        const std::string whole = c.out + lost;
        const std::string shown = kv::cut_middle(whole + " (<CR> to cont.)", 68);
        const std::vector<std::string> t = r.texts();
        auto at = std::find(t.begin(), t.end(), whole);
        auto message = std::find(t.begin(), t.end(), shown);
        auto verify =
            std::find(t.begin(), t.end(), "Verify: overwrite " + std::string(c.out) + "<N>");
        ASSERT_NE(verify, t.end()) << "the overwrite question as ever";
        EXPECT_EQ(at != t.end(), c.told);
        EXPECT_EQ(message != t.end(), c.told);
        if (c.told) {
            EXPECT_LT(at, message);
            EXPECT_LT(message, verify) << "the message comes first";
        }
        EXPECT_EQ(r.t.screen.text_row(25), legend) << "the legend again";
        EXPECT_EQ(r.read(c.file), text) << "No kept the file";
        EXPECT_EQ(r.read("OTHER.DAT"), "other\r\n");
    }
}

// Once the set is written whole over its own file, the file holds just its points: written
// again, no message; and read again, the file gives the points written (every 2nd point of the
// first file, not every 2nd of those).
TEST(Writer, ASetWrittenOverItsOwnFileIsThatFilesWholeSet) {
    std::vector<std::string> lines = {"ten points", "START"};
    for (int i = 1; i <= 10; ++i) lines.push_back(std::to_string(i) + " " + std::to_string(3 * i));
    Rig r("<CR>SMALL.DAT<CR>N2<CR>RSMALL.DAT<CR><CR>y<CR>WSMALL.DAT<CR>y<CR>W");
    r.file("SMALL.DAT", crlf(lines));
    kv::data_menu(r.p());
    kv::screen_plot(r.p());
    kv::Store& st = r.st();
    const Points odd = {{1, 3}, {3, 9}, {5, 15}, {7, 21}, {9, 27}};
    ASSERT_EQ(r.stored(1), odd);
    ASSERT_FALSE(st.massaged);
    kv::write_set(r.p());
    EXPECT_EQ(st.nthpoint[1], 1);
    EXPECT_EQ(st.setname[1], "SMALL.DAT");
    kv::write_set(r.p());
    const std::string lost = "SMALL.DAT holds points this set does not: writing over it loses them";
    int told = 0;
    for (const std::string& t : r.texts()) told += t == lost;
    EXPECT_EQ(told, 1) << "only the first write over the file of every 2nd point";
    st.allresident = false;
    r.p().plot.plotall = true;
    kv::reread_current_set(r.p());
    EXPECT_EQ(r.work(5), odd);
    EXPECT_EQ(st.readcount[1], 5);
}

TEST(Writer, NamesThatCannotBeWrittenAreAskedAgain) {
    // The folder is refused at once, the missing folder when the file is created.
    Rig r("sub<CR><CR>nodir/x.dat<CR>W<CR>good.dat<CR>W");
    std::filesystem::create_directory(r.dir + "/sub");
    committed(r, "IN.DAT", {{1, 2}});
    r.st().massaged = true;
    kv::write_set(r.p());
    EXPECT_EQ(r.times_told("Cannot write sub"), 1);
    EXPECT_EQ(r.times_told("Cannot write nodir/x.dat"), 1);
    EXPECT_EQ(r.read("good.dat"), crlf({"Output to good.dat", "START", pt(" 1", " 2")}));
    EXPECT_EQ(r.st().ncomments, 1);  // the failed attempts left no trace
    EXPECT_EQ(r.st().curname, "good.dat");
}

// Whatever a typed name stands for: wildcards are refused; a link is written through and stays; a
// hidden file, a dangling link, a device and a pipe get the overwrite question and are written
// (a device and a pipe in place); a folder, a socket and a pipe that nothing reads are never
// replaced. Each refusal says so and asks for a name again (answered here with an empty one).
TEST(Writer, NamesOfEveryKind) {
    namespace fs = std::filesystem;
    const std::string written = crlf({"Output to N", "START", pt(" 1", " 2")});
    auto output = [&](const std::string& name) {
        std::string w = written;
        return w.replace(w.find('N'), 1, name);
    };
    struct Case {
        std::string name;
        std::function<bool(Rig&)> make;  // false: cannot be arranged here
        std::string keys;                // after the name
        std::string message;             // "" when none
        std::function<void(Rig&)> check;
    };
    const std::string refused = "<CR><CR><CR>", overwrite = "<CR>Y<CR>W";
    auto is_link_to = [](Rig& r, const std::string& link, const std::string& to) {
        EXPECT_TRUE(fs::is_symlink(r.dir + "/" + link));
        EXPECT_EQ(fs::read_symlink(r.dir + "/" + link), to);
    };
    int reader = -1;
    const std::vector<Case> cases = {
        {"*.dat",
         [](Rig& r) {
             r.file("a.dat", "old\r\n");
             return true;
         },
         refused, "No wildcards in a name to write",
         [](Rig& r) {
             EXPECT_EQ(r.files(), std::vector<std::string>{"a.dat"});
             EXPECT_EQ(r.read("a.dat"), "old\r\n");
         }},
        {"a?.dat", [](Rig&) { return true; }, refused, "No wildcards in a name to write",
         [](Rig& r) { EXPECT_TRUE(r.files().empty()); }},
        {"sub", [](Rig& r) { return fs::create_directory(r.dir + "/sub"); }, refused,
         "Cannot write sub", [](Rig& r) { EXPECT_TRUE(fs::is_directory(r.dir + "/sub")); }},
        {"link.dat",
         [](Rig& r) {
             fs::create_directory(r.dir + "/real");
             r.file("real/target.dat", "old\r\n");
             fs::create_symlink("real/target.dat", r.dir + "/link.dat");
             return true;
         },
         overwrite, "",
         [&](Rig& r) {
             is_link_to(r, "link.dat", "real/target.dat");
             EXPECT_EQ(r.read("real/target.dat"), output("link.dat"));
             EXPECT_EQ(r.files().size(), 2u);
         }},
        {"dangling.dat",
         [](Rig& r) {
             fs::create_symlink("made.dat", r.dir + "/dangling.dat");
             return true;
         },
         overwrite, "",
         [&](Rig& r) {
             is_link_to(r, "dangling.dat", "made.dat");
             EXPECT_EQ(r.read("made.dat"), output("dangling.dat"));
         }},
        {".hidden.dat",
         [](Rig& r) {
             r.file(".hidden.dat", "old\r\n");
             return true;
         },
         overwrite, "", [&](Rig& r) { EXPECT_EQ(r.read(".hidden.dat"), output(".hidden.dat")); }},
        {"pipe",
         [&](Rig& r) {
             if (mkfifo((r.dir + "/pipe").c_str(), 0644) != 0) return false;
             reader = open((r.dir + "/pipe").c_str(), O_RDONLY | O_NONBLOCK);
             return reader >= 0;
         },
         overwrite, "",
         [&](Rig& r) {
             char buf[256];
             ssize_t n = read(reader, buf, sizeof buf);
             close(reader);
             EXPECT_EQ(std::string(buf, std::size_t(std::max<ssize_t>(n, 0))), output("pipe"));
             EXPECT_TRUE(fs::is_fifo(r.dir + "/pipe"));
         }},
        {"unread", [](Rig& r) { return mkfifo((r.dir + "/unread").c_str(), 0644) == 0; },
         "<CR>Y<CR>W<CR><CR>", "Cannot write unread",
         [](Rig& r) { EXPECT_TRUE(fs::is_fifo(r.dir + "/unread")); }},
        {"sock",
         [](Rig& r) {
             int s = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un a{};
             a.sun_family = AF_UNIX;
             std::snprintf(a.sun_path, sizeof a.sun_path, "%s/sock", r.dir.c_str());
             bool ok = bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
             close(s);
             return ok;
         },
         refused, "Cannot write sock", [](Rig& r) { EXPECT_TRUE(fs::is_socket(r.dir + "/sock")); }},
        {"null",
         [](Rig& r) {
             return mknod((r.dir + "/null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
         },
         overwrite, "",
         [](Rig& r) {
             EXPECT_TRUE(fs::is_character_file(r.dir + "/null"));
             EXPECT_EQ(r.files().size(), 1u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r(c.name + c.keys);
        if (!c.make(r)) {
            std::cout << "not arranged here: " << c.name << "\n";
            continue;
        }
        committed(r, "IN.DAT", {{1, 2}});
        r.st().massaged = true;
        kv::write_set(r.p());
        EXPECT_EQ(r.printed("Verify: overwrite " + c.name + "<N>"), c.keys != refused);
        // Only a file holds the set afterwards: a device or a pipe leaves it massaged.
        const bool saved = c.keys == overwrite && c.name != "pipe" && c.name != "null";
        EXPECT_EQ(r.st().massaged, !saved);
        EXPECT_EQ(r.st().curname, saved ? c.name : "IN.DAT");
        if (!c.message.empty()) {
            EXPECT_EQ(r.times_told(c.message), 1);
        }
        c.check(r);
        EXPECT_TRUE(r.t.keyboard.wait_key_for(0).empty()) << "every key used";
    }
}

TEST(Writer, DiskFullKeepsTheOldFileAndAsksAgain) {
    Rig r("full/old.dat<CR>y<CR>W<CR>saved.dat<CR>W");
    kvtest::SmallDisk full(r.dir + "/full");
    if (!full.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here to fill";
    r.file("full/old.dat", "the old file\r\n");
    Points pts;
    for (int i = 0; i < 2000; ++i) pts.emplace_back(float(i), float(i));  // some 40 KB
    committed(r, "IN.DAT", pts);
    r.st().massaged = true;
    kv::guarded(r.p(), [&] { kv::write_set(r.p()); });
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(full.path()))
        left.push_back(e.path().filename());
    std::string old = r.read("full/old.dat");
    EXPECT_TRUE(r.told("Disk full"));
    EXPECT_EQ(old, "the old file\r\n");
    EXPECT_EQ(left, std::vector<std::string>{"old.dat"});  // no temporary file stays
    // Then the name question again, and the set is saved elsewhere with one trace line.
    EXPECT_EQ(r.read("saved.dat").substr(0, 26), "Output to saved.dat\r\nSTART");
    EXPECT_FALSE(r.st().massaged);
}

TEST(SaveCheck, EmptyAnswerWritesAndNoWritesNothing) {
    Rig r("<CR>kept.dat<CR>");
    committed(r, "IN.DAT", {{1, 2}});
    r.st().massaged = true;
    kv::save_check(r.p());
    EXPECT_TRUE(r.printed("Save massaged version of IN.DAT before proceeding <Y>"));
    EXPECT_EQ(r.read("kept.dat"), crlf({"Output to kept.dat", "START", pt(" 1", " 2")}));
    EXPECT_FALSE(r.st().massaged);
    EXPECT_FALSE(r.st().autosave);

    Rig n("n<CR>");
    committed(n, "IN.DAT", {{1, 2}});
    n.st().massaged = true;
    kv::save_check(n.p());
    EXPECT_TRUE(n.files().empty());
    EXPECT_TRUE(n.st().massaged);
    EXPECT_EQ(n.st().unsavedset, 1);
}

TEST(SaveCheck, SetNotPlottedYetIsWrittenFromTheWorkArrays) {
    // Read with a scale (massaged) and quit before the screen plot.
    Rig r("<CR>in.dat<CR>X2<CR><CR>R<CR>out.dat<CR>");
    r.file("in.dat", crlf({"c", "START", "1 2", "3 4"}));
    kv::data_menu(r.p());
    ASSERT_TRUE(r.st().unplotted);
    kv::save_check(r.p());
    EXPECT_EQ(r.read("out.dat"),
              crlf({"c", "Output to out.dat", "START", pt(" 2", " 2"), pt(" 6", " 4")}));
    EXPECT_EQ(r.st().xscale[1], 1);  // the written values hold the scale
}

TEST(Writer, RoundTripOfAFullStore) {
    // Values as a read leaves them, written by the program: read, committed and written again
    // they give the same file, line for line, with the new output's trace line added.
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> mant(-10, 10);
    std::uniform_int_distribution<int> expo(-12, 12);
    std::vector<std::string> points;
    for (int i = 0; i < kv::maxpoints; ++i) {
        float v[2];
        for (float& x : v) {
            std::size_t used;
            kv::file_value(kv::file_number(mant(rng) * std::pow(10.0f, float(expo(rng)))), x, used);
        }
        points.push_back(kv::point_line(v[0], v[1]));
    }
    std::vector<std::string> head = {"Magnetoresistance, sample 12b", "T = 4.2 K",
                                     "sweep 0 ... 5 T"};
    std::vector<std::string> in = head;
    in.push_back(" START");
    in.insert(in.end(), points.begin(), points.end());

    Rig r("out.dat<CR>W");
    r.file("IN.DAT", crlf(in));
    r.p().app.cmdline = r.st().curname = "IN.DAT";
    kv::read_named_file(r.p());
    r.p().app.cmdline.clear();
    ASSERT_EQ(r.st().readcount[1], kv::maxpoints);
    kv::commit_set(r.p());
    r.st().unplotted = false;
    EXPECT_TRUE(r.st().allresident);
    kv::write_set(r.p());

    std::vector<std::string> want = head;
    want.push_back("Output to out.dat");
    want.push_back("START");
    want.insert(want.end(), points.begin(), points.end());
    EXPECT_TRUE(r.read("out.dat") == crlf(want));
}

}  // namespace

namespace {

// Every single a set holds is written so that strtof, as any other program reads the file,
// gives it back exactly, and so does the program's own reading: sets of random singles over the
// whole range, normal and below, and of decimals of a few digits.
TEST(Writer, WrittenSinglesReadBackByStrtof) {
    std::mt19937 rng(21);
    for (int set = 0; set < 8; ++set) {
        Points pts;
        for (int i = 0; i < 2000; ++i) {
            float v[2];
            for (float& f : v) {
                do {
                    const std::uint32_t bits = std::uint32_t(rng());
                    std::memcpy(&f, &bits, sizeof f);
                } while (!std::isfinite(f));
                if (set % 2) f = float(int(rng() % 200001) - 100000) / 1000;  // three decimals
            }
            pts.emplace_back(v[0], v[1]);
        }
        Rig r("out.dat<CR>W");
        committed(r, "IN.DAT", pts);
        kv::write_set(r.p());
        const std::string out = r.read("out.dat");
        std::size_t at = out.find("START\r\n");
        ASSERT_NE(at, std::string::npos);
        at += 7;
        static locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
        for (const auto& [x, y] : pts) {
            const std::size_t end = out.find("\r\n", at);
            const std::string line = out.substr(at, end - at);
            at = end + 2;
            char* next = nullptr;
            const float bx = strtof_l(line.c_str(), &next, c);
            const float by = strtof_l(next, &next, c);
            ASSERT_EQ(*next, '\0') << line;
            ASSERT_EQ(std::memcmp(&bx, &x, sizeof x), 0) << line << " holds " << x;
            ASSERT_EQ(std::memcmp(&by, &y, sizeof y), 0) << line << " holds " << y;
            float rx, ry;
            std::size_t used;
            ASSERT_TRUE(kv::file_value(line, rx, used));
            ASSERT_TRUE(kv::file_value(std::string_view(line).substr(used), ry, used));
            ASSERT_EQ(rx, x);
            ASSERT_EQ(ry, y);
        }
    }
}

}  // namespace
