// HPGL as other programs write it, one small text per instruction group, checked through a
// recording of what reaches the sheet: the pen, the points (rounded to plotter units), the page.
// A recording reads "1:0,0>10,0" for a stroke of pen 1; "|" is a new page, "w0.35" a pen width
// in millimetres, "F1[0,0 10,0 10,10]" a filled outline of pen 1 (several outlines of one fill
// in one pair of brackets, apart by "/").
#include "hardcopy/hpgl_interpreter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

namespace kv {
namespace {

// std::lround rounds to the nearest whole unit, halves away from zero, so computed corners compare
// as exact text: 100·cos 45° = 70.71 reads as 71. It also turns a negative zero into a plain 0, so
// tiny errors round an axis don't change the sign in a recording.
std::string pt(PlotterPoint p) {
    std::ostringstream os;
    os << std::lround(p.x) << "," << std::lround(p.y);
    return os.str();
}

// Each drawing call becomes one item of text in the order it arrives, so a comparison checks the
// order of strokes, fills, settings and pages as well as their values. The pen, width and line
// ends last given are kept here between calls; a new Recording is needed for each stream, or these
// would carry over.
struct Recording : PenSink {
    int pen = 0;
    std::ostringstream out;
    void item(const std::string& s) {
        // The separator goes in front of every item but the first, so a recording neither begins
        // nor ends with a blank and the expected strings can be written plainly.
        if (out.tellp() > 0) out << " ";
        out << s;
    }
    // A pen change leaves no item of its own; it shows only as the number in front of later
    // strokes and fills. A pen selected but never used is therefore not seen in a recording.
    void select_pen(int p) override { pen = p; }
    // Dash patterns ("t100,100") and widths, ends and joins as they change; colours as given.
    void line_type(const std::vector<double>& d) override {
        // An empty pattern means a solid line and also arrives at IN, so it is left out; otherwise
        // it would show up in nearly every case. The price is that a return to solid can't be
        // checked through this recording.
        if (d.empty()) return;
        std::ostringstream os;
        os << "t";
        for (std::size_t k = 0; k < d.size(); ++k) os << (k ? "," : "") << std::lround(d[k]);
        item(os.str());
    }
    // Starts at the value that stands for the pens' own width, so being told that width at the
    // outset adds nothing. After a real width the same value is a change and is recorded as "w-1".
    double width = -1;
    void pen_width(double mm) override {
        // Only changes are recorded. With "PW1,2" pen 1 keeps its own width and adds no item, and
        // "w1" appears once pen 2 is selected.
        if (mm == width) return;
        width = mm;
        std::ostringstream os;
        os << "w" << mm;
        item(os.str());
    }
    std::string ends = "own";
    // The numbers in the text are the enumerators' integer values, not the parameters of LA:
    // "LA1,4,2,5,3,8" is expected as "e3/4/8". Reordering LineEnd or LineJoin would change the
    // expected text.
    void line_ends(std::optional<LineEnd> e, std::optional<LineJoin> j, double miter) override {
        // The join is read whenever an end is present, so the two must be given together or both
        // be absent.
        std::string now = e ? "e" + std::to_string(int(*e)) + "/" + std::to_string(int(*j)) + "/" +
                                  std::to_string(std::lround(miter))
                            : "own";
        if (now != ends) item(now);
        ends = now;
    }
    void pen_colour(int p, std::optional<unsigned> rgb) override {
        if (p < 0 && !rgb) return;  // every pen its own again, as IN says each time
        // Large enough for the widest result: a 32-bit value in hexadecimal takes eight digits and
        // the closing zero.
        char buf[16];
        // Padding to six digits keeps the leading zeros of a colour with little or no red. Without
        // a colour the buffer holds zeros, which the next line passes over in favour of "own".
        std::snprintf(buf, sizeof buf, "%06x", rgb ? *rgb : 0);
        item("c" + std::to_string(p) + "=" + (rgb ? buf : "own"));
    }
    // Beyond the outlines, a "w" after the pen marks the winding rule, with nothing for even-odd,
    // and a shade below 1 follows the bracket. So "FT10,30" ends in ":0.3", while a solid fill has
    // no suffix.
    void fill(const std::vector<Outline>& outlines, bool even_odd, double shade) override {
        std::ostringstream os;
        os << "F" << pen << (even_odd ? "" : "w") << "[";
        for (std::size_t k = 0; k < outlines.size(); ++k) {
            if (k) os << "/";
            for (std::size_t j = 0; j < outlines[k].size(); ++j)
                os << (j ? " " : "") << pt(outlines[k][j]);
        }
        os << "]";
        if (shade < 1) os << ":" << shade;
        item(os.str());
    }
    void segment(PlotterPoint a, PlotterPoint b) override {
        item(std::to_string(pen) + ":" + pt(a) + ">" + pt(b));
    }
    void new_page() override { item("|"); }
};

// The glyphs of the recording font: "L" down the stem and along the foot, "I" the stem alone.
const HersheyFont& font() {
    // Built on the first call and kept until the program ends, so the reference handed out stays
    // valid and all cases share one parsed font.
    static const HersheyFont f = [] {
        std::map<char, std::string> glyphs = {{'L', "MWRFR[Z["}, {'I', "MWRFR["}};
        std::string jhf;
        char head[32];
        // One glyph for each printable ASCII character, in code order and without gaps: a glyph
        // left out would shift the characters after it.
        for (int c = 32; c <= 126; ++c) {
            // The first pair of letters gives a glyph's left and right bounds, so "MW" alone is a
            // blank that takes room but has no stroke.
            std::string data = glyphs.count(char(c)) ? glyphs[char(c)] : "MW";
            // The header is fixed in columns: five for the glyph's number, three for the count of
            // letter pairs, the bounds included. For "I" these are 1073 and 3, for its six
            // letters. A count that disagrees with the data would make the parser misread the
            // line.
            std::snprintf(head, sizeof head, "%5d%3d", 1000 + c, int(data.size() / 2));
            jhf += head + data + "\n";
        }
        return HersheyFont::parse(jhf);
    }();
    return f;
}

struct Recorded {
    std::string strokes;
    std::string skipped;  // "XX2 YY1"
};

// Runs one stream into a fresh Recording, so no pen, width or text from another case can leak in.
// The whole stream has been interpreted before the loop sees its first skipped instruction, and
// the strokes are read after that.
Recorded record(const std::string& hpgl) {
    Recording r;
    Recorded out;
    for (const SkippedInstruction& s : run_hpgl(hpgl, font(), r))
        out.skipped += (out.skipped.empty() ? "" : " ") + s.mnemonic + std::to_string(s.count);
    out.strokes = r.out.str();
    return out;
}

struct Case {
    const char* what;
    std::string hpgl;
    std::string strokes;
    // Empty by default, and still compared: a case that leaves this out asserts that nothing was
    // skipped.
    std::string skipped = "";
};

// The array's length is deduced from the argument, so a test can add or drop cases without keeping
// a count.
template <std::size_t N>
void check(const Case (&cases)[N]) {
    for (const Case& c : cases) {
        Recorded r = record(c.hpgl);
        // A mismatch is reported and the loop goes on to the next case. The description and the
        // stream go into the message because the failing source line is the same for all cases.
        EXPECT_EQ(r.strokes, c.strokes) << c.what << "\n  " << c.hpgl;
        EXPECT_EQ(r.skipped, c.skipped) << c.what << "\n  " << c.hpgl;
    }
}

// An instruction whose parameters end with their ";" ends there: the next one, on the next line
// or right after, is drawn; a comment draws nothing, quoted or not.
TEST(HpglGroups, SkippedInstructionsAndComments) {
    // Where SP2 follows the instruction under test, the "2:" in the expected strokes shows that it
    // was obeyed; had it been swallowed, the strokes would belong to pen 1, which IN leaves in
    // hand. The SP0 inside quoted comments works the other way: obeyed, it would put the pen away.
    const Case cases[] = {
        {"an unknown instruction before a line end keeps the next",
         "IN;ZZ0.5;\r\nSP2;PA0,0;PD;PA10,0;", "2:0,0>10,0", "ZZ1"},
        {"an unknown instruction with a quoted text runs to its ;",
         "IN;ZZ1,\"a;b\";SP2;PA0,0;PD;PA10,0;", "2:0,0>10,0", "ZZ1"},
        {"an unknown instruction without parameters", "IN;ZZ;\r\nSP2;PA0,0;PD;PA10,0;",
         "2:0,0>10,0", "ZZ1"},
        {"then instructions without semicolons", "IN;ZZ4000,3000;\r\nSP1 PA0,0 PD PA10,0 PU",
         "1:0,0>10,0", "ZZ1"},
        {"the page eject after it is kept", "IN;PA0,0;PD;PA10,0;PU;ZZ1,2;\r\nPG;PD;PA0,10;",
         "1:0,0>10,0 | 1:10,0>0,10", "ZZ1"},
        {"the scaling after it is kept",
         "IN;ZZ0,0,100,100;\r\nIP0,0,1000,1000;SC0,10,0,10;PA1,1;PD;PA2,2;", "1:100,100>200,200",
         "ZZ1"},
        {"a comment to its ;", "IN;CO Plot by SPICE;SP2;PA0,0;PD;PA10,0;", "2:0,0>10,0"},
        {"a quoted comment holding a ;", "IN;CO\"a;SP0;b\";SP2;PA0,0;PD;PA10,0;", "2:0,0>10,0"},
        {"a quoted comment without its ;", "IN;CO \"SP0\"\r\nPA0,0;PD;PA10,0;", "1:0,0>10,0"},
    };
    check(cases);
}

// Circles and arcs are round in user units: an ellipse where the scaling differs across and up,
// the other way round on the sheet where it mirrors; SC's isotropic and point-factor forms.
TEST(HpglGroups, ArcsUnderTheScalingAndScaleTypes) {
    const std::string wide = "IN;IP0,0,2000,1000;SC0,10,0,10;";    // 200 across, 100 up
    // User x = 10 lies at 0 on the sheet and x = 0 at 1000, so the point 10,5 becomes 0,500.
    const std::string mirror = "IN;IP0,0,1000,1000;SC10,0,0,10;";  // x runs right to left
    // For SC type 1 on 2000 by 1000, ten units each way fit at 100 per unit; 1000 is left over
    // across, and half on each side gives x from 500 to 1500. For type 2, user 5,0 lies on P1 at
    // 100,200 with 10 units across and 20 up, so 6,1 lands on 110,220. After the refused type the
    // points stay in plotter units.
    const Case cases[] = {
        {"CI under a wider scale across is an ellipse", wide + "PA5,5;CI5,90;",
         "1:2000,500>1000,1000 1:1000,1000>0,500 1:0,500>1000,0 1:1000,0>2000,500"},
        {"CI with a negative radius begins at 180 degrees", wide + "PA5,5;CI-5,180;",
         "1:0,500>2000,500 1:2000,500>0,500"},
        {"CI under a mirroring scale runs clockwise on the sheet", mirror + "PA5,5;CI5,90;",
         "1:0,500>500,1000 1:500,1000>1000,500 1:1000,500>500,0 1:500,0>0,500"},
        {"AA's half turn through the top of the ellipse", wide + "PA10,5;PD;AA5,5,180,90;",
         "1:2000,500>1000,1000 1:1000,1000>0,500"},
        {"AA under a mirroring scale: counterclockwise in user units",
         mirror + "PA10,5;PD;AA5,5,90,90;", "1:0,500>500,1000"},
        {"AR's centre and a negative sweep in user units", wide + "PA10,5;PD;AR-5,0,-90,90;PR0,1;",
         "1:2000,500>1000,0 1:1000,0>1000,100"},
        {"an outline of lines and arcs closes",
         wide + "PA2,0;PD;PA8,0;AA8,2,90,90;PA2,4;AA2,2,90,90;PA2,0;",
         "1:400,0>1600,0 1:1600,0>2000,200 1:2000,200>400,400 1:400,400>0,200 1:0,200>400,0"},
        {"SC type 1: one scale, the room left over shared",
         "IN;IP0,0,2000,1000;SC0,10,0,10,1;PA0,0;PD;PA10,10;", "1:500,0>1500,1000"},
        {"SC type 1 placed at the left", "IN;IP0,0,2000,1000;SC0,10,0,10,1,0,0;PA0,0;PD;PA10,10;",
         "1:0,0>1000,1000"},
        {"SC type 1, the room up", "IN;IP0,0,1000,2000;SC0,10,0,10,1,50,100;PA0,0;PD;PA10,10;",
         "1:0,1000>1000,2000"},
        {"SC type 2: plotter units per user unit from P1",
         "IN;IP100,200,2000,1000;SC5,10,0,20,2;PA5,0;PD;PA6,1;PR1,1;",
         "1:100,200>110,220 1:110,220>120,240"},
        {"a circle under SC type 2", "IN;IP0,0,2000,1000;SC0,100,0,50,2;PA1,1;CI1,180;",
         "1:200,50>0,50 1:0,50>200,50"},
        {"an SC of an unknown type is refused", "IN;IP0,0,1000,1000;SC0,10,0,10,7;PA1,1;PD;PA2,2;",
         "1:1,1>2,2"},
    };
    check(cases);
}

// One small text per group of instructions.
TEST(HpglGroups, VectorsAndPolylineEncoding) {
    // PE numbers, least significant digit first, the last digit from the upper half: in 8 bits
    // 100 is "G\xC2" (200 = 8 + 3·64), -50 "d\xC0", 0 "\xBF", 2 "\xC3"; in 7 bits 100 is "Ge",
    // 2 "c" and 0 "_".
    const Case cases[] = {
        {"PE moves from the pen, down", "IN;PA10,10;PEG\xC2\xBF;", "1:10,10>110,10"},
        {"PE in seven bits", "IN;PE7Ge_Ge_;", "1:0,0>100,0 1:100,0>200,0"},
        {"PE with the pen up for one point", "IN;PE<G\xC2\xBFG\xC2\xBF;", "1:100,0>200,0"},
        {"PE with an absolute point",
         "IN;PA500,500;PE=G\xC2"
         "d\xC0;",
         "1:500,500>100,-50"},
        {"PE with a fraction bit", "IN;PE>\xC1G\xC2\xBF;", "1:0,0>50,0"},
        {"PE selects a pen", "IN;PE:\xC3G\xC2\xBF;", "2:0,0>100,0"},
        {"PE in user units", "IN;IP0,0,1000,1000;SC0,10,0,10;PA1,1;PE7c_;", "1:100,100>300,100"},
        {"PE and the instruction after it", "IN;PE7Ge_;PU;PA0,50;PD;PA0,60;",
         "1:0,0>100,0 1:0,50>0,60"},
        {"BZ in chords of about a millimetre", "IN;PA0,0;PD;BZ0,100,100,100,100,0;",
         "1:0,0>4,33 1:4,33>16,56 1:16,56>32,70 1:32,70>50,75 1:50,75>68,70 1:68,70>84,56 "
         "1:84,56>96,33 1:96,33>100,0"},
        {"BR from the curve's start", "IN;PA10,10;PD;BR0,100,100,100,100,0;PR0,5;",
         "1:10,10>14,43 1:14,43>26,66 1:26,66>42,80 1:42,80>60,85 1:60,85>78,80 1:78,80>94,66 "
         "1:94,66>106,43 1:106,43>110,10 1:110,10>110,15"},
        {"AT through its middle point", "IN;PA100,0;PD;AT0,100,-100,0,90;",
         "1:100,0>0,100 1:0,100>-100,0"},
        {"AT the other way round", "IN;PA100,0;PD;AT0,-100,-100,0,90;",
         "1:100,0>0,-100 1:0,-100>-100,0"},
        {"RT from the pen, and on a line", "IN;PA100,0;PD;RT-100,100,-200,0,90;RT10,0,20,0;",
         "1:100,0>0,100 1:0,100>-100,0 1:-100,0>-80,0"},
        {"CT1: chords no further than 30 from a circle of 100", "IN;CT1;CI100,30;",
         "1:100,0>0,100 1:0,100>-100,0 1:-100,0>0,-100 1:0,-100>100,0"},
    };
    check(cases);
}

TEST(HpglGroups, RectanglesWedgesAndFills) {
    // Hatch lines lie at whole multiples of the spacing from the origin, not from the shape's
    // corner. At 45 degrees and a spacing of 50, the line next to the diagonal meets the lower
    // edge at 50·√2, about 71. A polygon's outlines come back closed, the first point repeated at
    // the end, whereas rectangles and wedges filled directly do not repeat it.
    const Case cases[] = {
        {"EA edges a rectangle and the pen stays", "IN;PA0,0;EA100,50;PD;PA0,10;",
         "1:0,0>100,0 1:100,0>100,50 1:100,50>0,50 1:0,50>0,0 1:0,0>0,10"},
        {"ER from the pen in user units", "IN;IP0,0,1000,1000;SC0,10,0,10;PA1,1;ER1,2;",
         "1:100,100>200,100 1:200,100>200,300 1:200,300>100,300 1:100,300>100,100"},
        {"RA fills", "IN;SP2;PA0,0;RA100,50;", "F2[0,0 100,0 100,50 0,50]"},
        {"RR fills from the pen", "IN;PA10,10;RR-10,-10;", "F1[10,10 0,10 0,0 10,0]"},
        {"EW: the wedge's two radii and its arc", "IN;PA0,0;EW100,0,90,45;",
         "1:0,0>100,0 1:100,0>71,71 1:71,71>0,100 1:0,100>0,0"},
        {"WG fills a wedge", "IN;PA0,0;WG100,90,-90,45;", "F1[0,0 0,100 71,71 100,0]"},
        {"WG of a whole turn is a disc", "IN;PA0,0;WG100,0,360,90;",
         "F1[100,0 0,100 -100,0 0,-100]"},
        {"FT3 hatches with lines at whole spacings", "IN;FT3,25,0;PA0,0;RA100,50;",
         "1:0,0>100,0 1:0,25>100,25"},
        {"FT4 hatches both ways", "IN;FT4,50,0;PA0,0;RA100,50;",
         "1:0,0>100,0 1:100,0>100,50 1:50,0>50,50 1:0,0>0,50"},
        {"FT3 at 45 degrees", "IN;FT3,50,45;PA0,0;RA100,100;",
         "1:71,0>100,29 1:0,0>100,100 1:0,71>29,100"},
        {"FT10 shades", "IN;FT10,30;PA0,0;RA10,10;", "F1[0,0 10,0 10,10 0,10]:0.3"},
        {"FT1 solid again", "IN;FT10,30;FT;PA0,0;RA10,10;", "F1[0,0 10,0 10,10 0,10]"},
        {"PM outlines filled and edged, a pen-up move begins the next",
         "IN;PA0,0;PM0;PD100,0,100,100;PM1;PU200,0;PD300,0,300,100;PM2;FP;EP;PU;PA0,0;PD;PA0,1;",
         "F1[0,0 100,0 100,100 0,0/200,0 300,0 300,100 200,0] 1:0,0>100,0 1:100,0>100,100 "
         "1:100,100>0,0 1:200,0>300,0 1:300,0>300,100 1:300,100>200,0 1:0,0>0,1"},
        {"nothing is drawn in polygon mode, FP1 by the winding rule",
         "IN;PA0,0;PM0;PD100,0,0,100;PM2;FP1;", "F1w[0,0 100,0 0,100 0,0]"},
        {"a circle in polygon mode is an outline of its own", "IN;PA0,0;PM0;CI100,90;PM2;FP;",
         "F1[100,0 0,100 -100,0 0,-100 100,0]"},
        {"IW cuts strokes and fills",
         "IN;IW0,0,100,100;PA-50,50;PD;PA150,50;PU;PA-20,50;RA120,120;IW;PA0,0;PD;PA0,-10;",
         "1:0,50>100,50 F1[0,50 100,50 100,100 0,100] 1:0,0>0,-10"},
        {"IW cuts a hatch", "IN;IW0,0,50,100;FT3,50,0;PA0,0;RA100,100;", "1:0,0>50,0 1:0,50>50,50"},
    };
    check(cases);
}

// With SI1,2 a character is 400 wide and 800 high and the next begins 600 on; the I's stem
// stands 200 into its cell from the top to the base line.
TEST(HpglGroups, LinesPensTicksCharactersAndTheSheet) {
    const Case cases[] = {
        {"PW for every pen", "IN;PW0.5;PA0,0;PD;PA10,0;", "w0.5 1:0,0>10,0"},
        {"PW for one pen, and alone the pens' own again",
         "IN;PW1,2;PA0,0;PD;PA1,0;SP2;PA2,0;PW;PA3,0;", "1:0,0>1,0 w1 2:1,0>2,0 w-1 2:2,0>3,0"},
        {"WU1: PW in percent of the P1-P2 diagonal", "IN;IP0,0,3000,4000;WU1;PW1;", "w1.25"},
        {"LA: ends, joins and the miter limit", "IN;LA1,4,2,5,3,8;LA;", "e3/4/8 own"},
        {"UL: a pattern of one's own for LT1", "IN;IP0,0,3000,4000;UL1,1,3;LT1;UL;LT2;",
         "t50,150 t0,200 t100,100"},
        {"NP: pens beyond the number come round", "IN;NP4;SP5;PA0,0;PD;PA1,0;", "2:0,0>1,0"},
        {"PC in CR's range", "IN;PC2,255,0,0;CR0,100,0,100,0,100;PC1,100,50,0;PC2;",
         "c2=ff0000 c1=ff8000 c2=own"},
        {"XT with TL's default, YT with TL's own", "IN;IP0,0,1000,2000;PA100,100;XT;TL2,0;YT;",
         "1:100,90>100,110 1:100,100>120,100"},
        {"LO5 centres a label on the pen", "IN;SI1,2;LO5;PA1000,1000;LBI\x03",
         "1:1000,1400>1000,600"},
        {"LO9 to the right and below", "IN;SI1,2;LO9;PA1000,1000;LBI\x03", "1:800,1000>800,200"},
        {"LO13 half a character off the point", "IN;SI1,2;LO13;PA1000,1000;LBI\x03",
         "1:1400,600>1400,-200"},
        {"LO7 places each line of a label", "IN;SI1,2;LO7;PA1000,1000;LBII\r\nI\x03",
         "1:200,1800>200,1000 1:800,1800>800,1000 1:800,200>800,-600"},
        {"the pen ends where a moved label ends", "IN;SI1,2;LO4;PA1000,1000;LBI\x03PD;PR0,10;",
         "1:1000,1800>1000,1000 1:1400,1000>1400,1010"},
        {"DT t,0 draws the terminator, DT t,1 does not", "IN;SI1,2;DT#,0;PA0,0;LBI#DT#,1;LBI#",
         "1:200,800>200,0 1:1400,800>1400,0"},
        {"BL keeps a label and PB draws it", "IN;SI1,2;BLI\x03PA0,0;PB;PA1000,0;PB;",
         "1:200,800>200,0 1:1200,800>1200,0"},
        {"DV1: down the page, a line end a column to the left", "IN;SI1,2;DV1;PA0,0;LBII\r\nI\x03",
         "1:200,800>200,0 1:200,-400>200,-1200 1:-400,800>-400,0"},
        {"DV3 upward, DV alone along the text again", "IN;SI1,2;DV3;PA0,0;LBII\x03" "DV;LBI\x03",
         "1:200,800>200,0 1:200,2000>200,1200 1:200,3200>200,2400"},
        {"ES widens the spacing", "IN;SI1,2;ES1;PA0,0;LBII\x03",
         "1:200,800>200,0 1:1400,800>1400,0"},
        {"shift out and in draw nothing and take no room", "IN;SI1,2;CA0;PA0,0;LBI\x0eI\x0fI\x03",
         "1:200,800>200,0 1:800,800>800,0 1:1400,800>1400,0"},
        {"a label in a character set other than ASCII is drawn in ASCII, and said",
         "IN;SI1,2;CS7;CA3;SS;PA0,0;LBI\x03LB \x0eI\x03", "1:200,800>200,0 1:1400,800>1400,0",
         "CS1 CA1"},
        {"RO90: the coordinates a quarter turn round", "IN;RO90;SC0,1,0,1;PA0,0;PD;PA1,1;",
         "1:10603,521>603,7721"},
        {"RO180 about the middle of the hard limits", "IN;RO180;PA0,0;PD;PA100,0;",
         "1:11206,8242>11106,8242"},
        {"RO270, then IN turns back", "IN;RO270;PA0,0;PD;PA0,100;IN;PA0,0;PD;PA1,0;",
         "1:0,8242>100,8242 1:0,0>1,0"},
        {"PS: P1 and P2 at the corners of the size", "PS2000,1000;IN;SC0,1,0,1;PA0,0;PD;PA1,1;",
         "1:0,0>2000,1000"},
        {"IR in percent of the hard limits", "IN;IR0,0,50,50;SC0,1,0,1;PA1,1;PD;PA0,0;",
         "1:5603,4121>0,0"},
        {"settings with nothing to draw", "BP1,\"name\";IN;PT0.3;TR0;MC0;QL100;PA0,0;PD;PA1,0;",
         "1:0,0>1,0"},
    };
    check(cases);
}

// A stream that asks for more work than the bound is left there and says so; one within it runs
// to its end.
TEST(HpglGroups, TheWorkBound) {
    // Keeps a count rather than text, since the streams below produce strokes in very large
    // numbers.
    struct Counting : PenSink {
        long segments = 0;
        void select_pen(int) override {}
        void line_type(const std::vector<double>&) override {}
        void segment(PlotterPoint, PlotterPoint) override { ++segments; }
    };
    // All the circles together ask for 30000 · 720 = 21.6 million chords; the bound has to lie
    // below that for this stream to be cut off.
    std::string flood = "IN;PA5000,5000;";
    for (int i = 0; i < 30000; ++i) flood += "CI3000,.5;";  // 720 chords each
    Counting c;
    // Cleared first, so that a true value afterwards can only have come from the run.
    bool beyond = false;
    run_hpgl(flood, font(), c, &beyond);
    EXPECT_TRUE(beyond);
    EXPECT_LE(c.segments, long(plotter::most_work));
    // The lower limit catches a run that gives up far too early, which the upper limit alone would
    // let pass.
    EXPECT_GT(c.segments, long(plotter::most_work) / 2);
    // Hatching at the finest spacing over a polygon of many corners, again and again.
    std::string hatch = "IN;FT3,0.001;PA0,0;PM0;";
    // The corners alternate between y = 0 and y = 5000 while x grows by one, a zigzag in which a
    // hatch line across the middle meets thousands of edges.
    for (int i = 0; i < 5000; ++i)
        hatch += "PD" + std::to_string(i) + "," + std::to_string(i % 2 * 5000) + ";";
    // Ends polygon mode before the fills; the FP instructions then all work on this one stored
    // polygon.
    hatch += "PM2;";
    for (int i = 0; i < 1000; ++i) hatch += "FP;";
    Counting h;
    beyond = false;
    run_hpgl(hatch, font(), h, &beyond);
    EXPECT_TRUE(beyond);
    Counting small;
    // Set to true beforehand, so the check shows that a run within the bound clears the flag
    // itself rather than leaving it as it was.
    beyond = true;
    run_hpgl("IN;PA0,0;CI100;", font(), small, &beyond);
    EXPECT_FALSE(beyond);
    // CI without a chord angle uses 5 degrees, and 360 / 5 = 72: the small stream was drawn in
    // full.
    EXPECT_EQ(small.segments, 72);
}

}  // namespace
}  // namespace kv
