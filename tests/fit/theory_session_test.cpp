// Theory curves through the real program: sets made from model names, written back to disk and
// read off there; the parameter rows, their inheritance and changes; the refusals; and the
// recomputation without questions during a pass over all sets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/session.h"
#include "ui/numtext.h"

namespace {

using kvtest::Session;
using kvtest::SessionResult;

struct Point {
    double x, y;
};

// The points of a file the program wrote: the lines after START. The file holds six digits,
// cut, not rounded (2.05 held as a single is written 2.04999).
std::vector<Point> points_of(const std::string& text) {
    std::istringstream in(text);
    std::vector<Point> out;
    bool data = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!data) {
            data = line == "START";
            continue;
        }
        char* end;
        double x = std::strtod(line.c_str(), &end);
        out.push_back({x, std::strtod(end, nullptr)});
    }
    return out;
}

// A theory set from the Data menu, with answers at "Change" (each ended by <CR>), then plotted.
std::string make_set(const std::string& name, const std::string& lo, const std::string& hi,
                     const std::string& changes = "") {
    return "D<CR>" + name + "<CR>" + lo + "<CR>" + hi + "<CR>" + changes + "<CR>S";
}
std::string write_set(const std::string& file) {
    return "DW" + file + "<CR>W";
}

// The model names other than THEORYPOLY must exist as files; their contents are never read.
const std::map<std::string, std::string> model_files = {
    {"THEORYT", "not data\r\n"}, {"THEORYP", ""}, {"THEORYT2D", ""},
    {"THEORYPSI", ""},           {"THEORYA", ""}, {"THEORYX", "1 2\r\n"},
};

std::string G(float v) {
    return kv::num_text(v);
}

// The text rows of the defaults, as THEORYT shows them.
const std::string defaults_row1 = "Beta=0 D= 28";
const std::string defaults_row25_T =
    "W(u)=" + G(5.3e-5f * 10000.0f) + " Taui=" + G(5e-10f) + "Tauso=" + G(1.03e-10f);

// Row 1 at the "Change" question: the parameters, blanks, then the question at column 34.
std::string at_change(const std::string& left) {
    return left + std::string(33 - left.size(), ' ') + "Change?";
}

// The next line printed from column 34 of row 1 after the transcript line `after`.
std::string next_at_change_column(const SessionResult& r, const std::string& after) {
    std::vector<std::string> rest = r.transcript_from(after);
    for (std::size_t i = 1; i < rest.size(); ++i)
        if (rest[i].rfind("text 1 34 ", 0) == 0) return rest[i];
    return "";
}

TEST(TheorySession, DigammaFromZeroToFive) {
    Session s{"theory-psi",
              make_set("THEORYPSI", "0", "5") + write_set("out.dat") + "QE",
              {},
              model_files};
    SessionResult r = s.run();
    ASSERT_EQ(r.exit_status, 0) << r.err;
    std::vector<Point> pts = points_of(r.file("out.dat"));
    ASSERT_EQ(pts.size(), 50u);
    for (std::size_t i = 0; i < pts.size(); ++i) EXPECT_NEAR(pts[i].x, 0.05 + 0.1 * i, 2e-5);
    EXPECT_NEAR(pts[0].y, -20.498, 0.001);
    EXPECT_NEAR(pts[10].x, 1.05, 2e-5);
    EXPECT_NEAR(pts[10].y, -0.4979, 0.0001);
    EXPECT_NEAR(pts[49].y, 1.4950, 0.0001);  // psi(4.95)
}

TEST(TheorySession, PointsLieAtTheCentresOfFiftyCells) {
    Session s{"theory-cells",
              make_set("THEORYPSI", "2", "7") + write_set("out.dat") + "QE",
              {},
              model_files};
    SessionResult r = s.run();
    ASSERT_EQ(r.exit_status, 0) << r.err;
    std::vector<Point> pts = points_of(r.file("out.dat"));
    ASSERT_EQ(pts.size(), 50u);
    for (std::size_t i = 0; i < pts.size(); ++i) EXPECT_NEAR(pts[i].x, 2.05 + 0.1 * i, 2e-5);
    EXPECT_GT(pts.front().x, 2);
    EXPECT_LT(pts.back().x, 7);
}

TEST(TheorySession, PolynomialFromTypedCoefficients) {
    // THEORYPOLY typed in lower case needs no file; C(0) := 1, C(1) := 2.
    Session s{"theory-poly",
              "D<CR>theorypoly<CR>-1<CR>4<CR>0<CR>1<CR>1<CR>2<CR><SNAP coefficients><CR>S" +
                  write_set("out.dat") + "QE",
              {},
              {}};
    SessionResult r = s.run();
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.row(25, "coefficients"), "C( 0 )= 1  C( 1 )= 2  C( 2 )=0  C( 3 )=0");
    EXPECT_EQ(r.row(1, "coefficients"), at_change("C( 4 )=0  C( 5 )=0  C( 6 )=0"));
    EXPECT_TRUE(r.transcript_has("text 1 34 C(0)? "));
    EXPECT_TRUE(r.transcript_has("text 1 34 C(1)? "));
    std::vector<Point> pts = points_of(r.file("out.dat"));
    ASSERT_EQ(pts.size(), 50u);
    for (const Point& p : pts) EXPECT_NEAR(p.y, 1 + 2 * p.x, 1e-4 * (1 + std::fabs(p.y)));
    EXPECT_EQ(r.row(25), "THEORYPOLY(T)");
}

TEST(TheorySession, PolynomialAfterAStraightLineFitReproducesTheLine) {
    // Noisy points about Y = 3.5 - 0.75 X; the fit sets C(0) and C(1).
    std::string file = "START\r\n";
    std::uint32_t seed = 7;
    for (int i = 0; i < 40; ++i) {
        seed = seed * 1103515245u + 12345u;
        double noise = ((seed >> 8) & 0xFFFF) / 65535.0 - 0.5;
        file +=
            std::to_string(0.25 * i) + " " + std::to_string(3.5 - 0.75 * 0.25 * i + noise) + "\r\n";
    }
    Session s{
        "theory-poly-after-fit",
        "F<CR><CR><SNAP fitted>" + make_set("THEORYPOLY", "0", "10") + write_set("out.dat") + "QE",
        {"LINE.DAT"},
        {{"LINE.DAT", file}}};
    SessionResult r = s.run();
    ASSERT_EQ(r.exit_status, 0) << r.err;

    // The fit again, independently, in long double.
    std::vector<long double> x, y;
    std::istringstream in(file);
    std::string line;
    std::getline(in, line);
    for (long double a, b; in >> a >> b;) x.push_back(a), y.push_back(b);
    long double n = x.size(), sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        // The program holds the values in single precision.
        long double xi = float(x[i]), yi = float(y[i]);
        sx += xi, sy += yi, sxx += xi * xi, sxy += xi * yi;
    }
    const long double b = (n * sxy - sx * sy) / (n * sxx - sx * sx), a = (sy - b * sx) / n;
    EXPECT_EQ(r.row(25, "fitted").rfind("Intercept=" + kv::num_text(float(a)), 0), 0u)
        << r.row(25, "fitted");

    std::vector<Point> pts = points_of(r.file("out.dat"));
    ASSERT_EQ(pts.size(), 50u);
    for (const Point& p : pts) EXPECT_NEAR(p.y, double(a + b * p.x), 1e-4);
}

TEST(TheorySession, ParametersComeFromTheSetBeforeOrFromTheDefaults) {
    // A THEORYT set with D and Taui changed, then a second THEORYT: it starts from the first one's
    // parameters. After an ordinary data set a THEORYT starts from the defaults.
    std::string keys = make_set("THEORYT", "0", "1000", "D<CR>10<CR>TAUI<CR>2E-11<CR>") +
                       "D<CR>THEORYT<CR>0<CR>2000<CR><SNAP second><CR>S" +
                       "D<CR>DATA.DAT<CR><CR>S" +
                       "D<CR>THEORYT<CR>0<CR>2000<CR><SNAP after-data><CR>SQE";
    Session s{"theory-inherit", keys, {}, model_files};
    s.files["DATA.DAT"] = "START\r\n1 2\r\n3 4\r\n";
    SessionResult r = s.run();
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.row(1, "second"), at_change("Beta=0 D= 10"));
    // Taui as typed, 2E-11, is held as the single nearest it, which lies below it and so shows
    // as 1.99999E-11.
    EXPECT_EQ(r.row(25, "second"),
              "W(u)=" + G(5.3e-5f * 10000.0f) + " Taui= 1.99999E-11Tauso=" + G(1.03e-10f));
    EXPECT_EQ(r.row(1, "after-data"), at_change(defaults_row1));
    EXPECT_EQ(r.row(25, "after-data"), defaults_row25_T);
}

TEST(TheorySession, ChangeAnswersAreTakenExactlyAsTyped) {
    // "w" and "h0" change nothing and ask nothing; "H0" asks "Ho"; the row shows the new Ho.
    Session s{"theory-change",
              "D<CR>THEORYT2D<CR>0<CR>1000<CR>w<CR><SNAP after-w>h0<CR>H0<CR>50000<CR>"
              "<SNAP after-H0><CR>SQE",
              {},
              model_files};
    SessionResult r = s.run();
    ASSERT_EQ(r.exit_status, 0) << r.err;
    const std::string row25 = "Ho=" + G(134000) + "Taui=" + G(5e-10f) + "Tauso=" + G(1.03e-10f);
    EXPECT_EQ(r.row(25, "after-w"), row25);
    EXPECT_EQ(next_at_change_column(r, "text 1 42 w"), "text 1 34 Change? ");
    EXPECT_EQ(next_at_change_column(r, "text 1 42 h0"), "text 1 34 Change? ");
    EXPECT_EQ(next_at_change_column(r, "text 1 42 H0"), "text 1 34 Ho? ");
    EXPECT_EQ(r.row(25, "after-H0"),
              "Ho=" + G(50000) + "Taui=" + G(5e-10f) + "Tauso=" + G(1.03e-10f));
}

TEST(TheorySession, TheDiffusionLawReplacesTheLengths) {
    // THEORYT with D, Taui and Tauso given; the THEORYP set after it starts from its parameters
    // and shows Li and Lso as sqrt(D tau), in micrometres.
    Session s{"theory-lengths",
              make_set("THEORYT", "0", "1000", "D<CR>40<CR>TAUI<CR>1E-9<CR>TAUSO<CR>2.5E-10<CR>") +
                  "D<CR>THEORYP<CR>0<CR>1000<CR><SNAP lengths><CR>SQE",
              {},
              model_files};
    SessionResult r = s.run();
    ASSERT_EQ(r.exit_status, 0) << r.err;
    const float Li = std::sqrt(1e-9f * 40), Lso = std::sqrt(2.5e-10f * 40);
    EXPECT_NEAR(Li, 2e-4, 1e-9);
    EXPECT_EQ(r.row(25, "lengths"), "W(u)=" + G(5.3e-5f * 10000.0f) + " Li(u)=" + G(Li * 10000.0f) +
                                        "Lso(u)=" + G(Lso * 10000.0f));
    EXPECT_EQ(r.row(1, "lengths"), at_change("Beta= 0"));
}

TEST(TheorySession, ANameThatIsNoModelIsRefused) {
    // THEORYX exists as a file but names no model: nothing is asked, the read is undone.
    Session s{
        "theory-unknown", "D<CR>THEORYX<CR><SNAP told><CR>D<SNAP menu><ESC>QE", {}, model_files};
    SessionResult r = s.run();
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.row(1, "told"), "THEORYX is not a theory model (<CR> to cont.)");
    EXPECT_FALSE(r.transcript_has("text 1 1 Minimum x? "));
    EXPECT_NE(r.row(1, "menu").find("Read-data-from-disk"), std::string::npos);
}

TEST(TheorySession, CoefficientAnswersOutsideTheTableChangeNothing) {
    // "11" is no coefficient, "-1" begins with no digit; "10" is one; "2.5" rounds to C(2).
    Session s{"theory-coefficients",
              "D<CR>THEORYPOLY<CR>0<CR>5<CR>11<CR><SNAP eleven><CR>-1<CR>10<CR>5<CR>"
              "2.5<CR>3<CR><SNAP set><CR>S" +
                  write_set("out.dat") + "QE",
              {},
              {}};
    SessionResult r = s.run();
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.row(1, "eleven"), "The coefficients are C(0) to C(10) (<CR> to cont.)");
    EXPECT_FALSE(r.transcript_has("text 1 34 C(11)? "));
    EXPECT_EQ(next_at_change_column(r, "text 1 42 -1"), "text 1 34 Change? ");
    EXPECT_TRUE(r.transcript_has("text 1 34 C(10)? "));
    EXPECT_TRUE(r.transcript_has("text 1 34 C(2.5)? "));
    EXPECT_EQ(r.row(25, "set"), "C( 0 )=0  C( 1 )=0  C( 2 )= 3  C( 3 )=0");
    std::vector<Point> pts = points_of(r.file("out.dat"));
    ASSERT_EQ(pts.size(), 50u);
    for (const Point& p : pts) EXPECT_NEAR(p.y, 3 * p.x * p.x, 1e-4 * (1 + p.y));
}

TEST(TheorySession, AZeroTheLawDividesByIsAskedAgain) {
    // D = 0 leaves THEORYT without a value: the loop goes on until D is given.
    Session s{"theory-zero",
              "D<CR>THEORYT<CR>0<CR>1000<CR>D<CR>0<CR><CR><SNAP told><CR><SNAP again>D<CR>28<CR>"
              "<CR>S" +
                  write_set("out.dat") + "QE",
              {},
              model_files};
    SessionResult r = s.run();
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.row(1, "told"), "D must not be 0 (<CR> to cont.)");
    EXPECT_EQ(r.row(1, "again"), at_change("Beta=0 D=0"));
    EXPECT_EQ(points_of(r.file("out.dat")).size(), 50u);
}

TEST(TheorySession, PointsWithoutAValueAreLeftOut) {
    // From -50 to 50 the cells are 2 wide: their centres -49, -47, ... -1 are poles of psi.
    Session s{"theory-poles",
              "D<CR>THEORYPSI<CR>-50<CR>50<CR><CR><SNAP told><CR>S" + write_set("out.dat") + "QE",
              {},
              model_files};
    SessionResult r = s.run();
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.row(1, "told"),
              "No value at 25 of the 50 points; they are left out (<CR> to cont.)");
    std::vector<Point> pts = points_of(r.file("out.dat"));
    ASSERT_EQ(pts.size(), 25u);
    for (std::size_t i = 0; i < pts.size(); ++i) EXPECT_NEAR(pts[i].x, 1 + 2.0 * i, 1e-4);
}

TEST(TheorySession, ARangeWithoutAnyValueIsRefused) {
    // All 50 points at -3, a pole; then a range beyond single precision is asked again.
    Session s{"theory-no-value",
              "D<CR>THEORYPSI<CR>-3<CR>-3<CR><CR><SNAP told><CR>D<SNAP menu><CR>THEORYPSI<CR>"
              "1E39<CR><SNAP too-large><CR>1<CR>2<CR><CR>S" +
                  write_set("out.dat") + "QE",
              {},
              model_files};
    SessionResult r = s.run();
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.row(1, "told"), "The model has no value in this range (<CR> to cont.)");
    EXPECT_NE(r.row(1, "menu").find("Read-data-from-disk"), std::string::npos);
    EXPECT_EQ(r.row(1, "too-large"), "Number too large (<CR> to cont.)");
    std::vector<Point> pts = points_of(r.file("out.dat"));
    ASSERT_EQ(pts.size(), 50u);
    EXPECT_NEAR(pts[0].x, 1.01, 2e-5);
}

// A file of 16300 points with X from 0 to 1: a set after it no longer fits, so the store holds
// one set at a time and every redraw reads (or computes) each set again.
std::string big_file() {
    std::string f = "START\r\n";
    for (int i = 1; i <= 16300; ++i) f += std::to_string(i / 16300.0) + " 0.5\r\n";
    return f;
}

TEST(TheorySession, APassOverAllSetsComputesTheSetAgainWithoutQuestions) {
    // THEORYPSI from 2 to 7 lies beyond the axes of BIG.DAT: the plot is rescaled, and the pass
    // reads BIG.DAT and computes THEORYPSI again.
    Session s{"theory-pass",
              make_set("THEORYPSI", "2", "7") + write_set("out.dat") + "QE",
              {"BIG.DAT"},
              model_files};
    s.files["BIG.DAT"] = big_file();
    SessionResult r = s.run();
    ASSERT_EQ(r.exit_status, 0) << r.err;
    std::vector<std::string> pass = r.transcript_from("text 1 1 FILE # 2 : THEORYPSI");
    ASSERT_FALSE(pass.empty());
    auto in_pass = [&](const std::string& line) {
        for (const std::string& l : pass) {
            if (l.rfind("text 1 1   Data", 0) == 0) return false;  // the main menu again
            if (l == line) return true;
        }
        return false;
    };
    EXPECT_TRUE(in_pass("text 1 1 Beta=0 D= 28"));
    EXPECT_FALSE(in_pass("text 1 1 Minimum x? "));
    EXPECT_FALSE(in_pass("text 1 34 Change? "));
    EXPECT_FALSE(in_pass("cls"));
    std::vector<Point> pts = points_of(r.file("out.dat"));
    ASSERT_EQ(pts.size(), 50u);
    EXPECT_NEAR(pts[0].x, 2.05, 2e-5);
    EXPECT_NEAR(pts[0].y, 0.45452, 2e-5);  // psi(2.05)
}

TEST(TheorySession, TheAlgebraicLawsAskTheirValuesAgainInAPass) {
    // THEORYA with b = 2, n = 3 at first; the pass asks again and b = 4 is given.
    auto law = [](double a, double b, double n) {
        return a * a * n * (9 * a + 10 * b) / (a * a * n * n + 2 * (9 * a + 10 * b));
    };
    Session s{"theory-algebraic-pass",
              "D<CR>THEORYA<CR>2<CR>7<CR>1,2,3<CR><SNAP asked>S<SNAP pass>1 4 3<CR>" +
                  write_set("out.dat") + "QE",
              {"BIG.DAT"},
              model_files};
    s.files["BIG.DAT"] = big_file();
    SessionResult r = s.run();
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_TRUE(r.transcript_has("text 2 1 ? "));  // below the range questions
    EXPECT_EQ(r.row(2, "asked"), "");              // and cleared away with the screen
    EXPECT_EQ(r.row(1, "pass"), "FILE # 2 : THEORYA?");
    std::vector<std::string> pass = r.transcript_from("text 1 1 FILE # 2 : THEORYA");
    for (const std::string& l : pass) {
        if (l.rfind("text 1 1   Data", 0) == 0) break;
        EXPECT_NE(l, "cls");  // the pass keeps what it has drawn
    }
    std::vector<Point> pts = points_of(r.file("out.dat"));
    ASSERT_EQ(pts.size(), 50u);
    for (const Point& p : pts) EXPECT_NEAR(p.y, law(p.x, 4, 3), 2e-5 * std::fabs(p.y)) << p.x;
}

TEST(TheorySession, AnAlgebraicSetLeavesThePlotMarginsAsTheyWere) {
    // The same range as a digamma set: the X axis and its labels come out in the same place.
    Session psi{
        "theory-margins-psi", make_set("THEORYPSI", "2", "7") + "<SNAP plot>QE", {}, model_files};
    Session a{"theory-margins-a",
              "D<CR>THEORYA<CR>2<CR>7<CR>1<CR>2<CR>3<CR>S<SNAP plot>QE",
              {},
              model_files};
    SessionResult rp = psi.run(), ra = a.run();
    ASSERT_EQ(rp.exit_status, 0) << rp.err;
    ASSERT_EQ(ra.exit_status, 0) << ra.err;
    EXPECT_EQ(ra.row(23, "plot"), rp.row(23, "plot"));
    EXPECT_NE(ra.row(23, "plot"), "");
    kv::RgbImage ip = rp.png("plot"), ia = ra.png("plot");
    // The frame's bottom edge: the same pixels on the row where it lies.
    int frame_row = -1;
    for (int y = 300; y < 350 && frame_row < 0; ++y) {
        int lit = 0;
        for (int x = 0; x < 640; ++x) lit += ip.at(x, y) != ip.at(0, 0);
        if (lit > 400) frame_row = y;
    }
    ASSERT_GE(frame_row, 0);
    for (int x = 0; x < 640; ++x) EXPECT_EQ(ia.at(x, frame_row), ip.at(x, frame_row)) << x;
}

TEST(TheorySession, ASetRestoredIntoAFreshProgramAsksForItsRange) {
    // The configuration keeps no range: the redraw after the restore, which computes THEORYPSI
    // again (the sets are not all held in the store), asks for it.
    Session save{"theory-restore-save",
                 make_set("THEORYPSI", "2", "7") + write_set("first.dat") + "OPcfg.txt<CR>QE",
                 {"BIG.DAT"},
                 model_files};
    save.files["BIG.DAT"] = big_file();
    SessionResult saved = save.run();
    ASSERT_EQ(saved.exit_status, 0) << saved.err;
    ASSERT_TRUE(saved.has_file("cfg.txt"));

    Session restore{"theory-restore",
                    "ORcfg.txt<CR><CR><SNAP told><CR>2<CR>7<CR>" + write_set("again.dat") + "QE",
                    {},
                    model_files};
    restore.files["BIG.DAT"] = save.files["BIG.DAT"];
    restore.files["cfg.txt"] = saved.file("cfg.txt");
    SessionResult r = restore.run();
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.row(1, "told"),
              "The range of THEORYPSI is not known; please give it again (<CR> to cont.)");
    EXPECT_FALSE(r.transcript_has("text 1 34 Change? "));
    std::vector<Point> first = points_of(saved.file("first.dat")),
                       again = points_of(r.file("again.dat"));
    ASSERT_EQ(again.size(), 50u);
    ASSERT_EQ(first.size(), 50u);
    for (std::size_t i = 0; i < 50; ++i) {
        EXPECT_EQ(again[i].x, first[i].x);
        EXPECT_EQ(again[i].y, first[i].y);
    }
}

}  // namespace
