// The dialogue toolkit: questions with their defaults, the reading rule for answers, messages,
// the menu bar and the viewer, driven by key scripts on the in-process program.
#include "ui/console.h"
#include "ui/numtext.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "data/data_file.h"
#include "platform/platform.h"
#include "support/program_fixture.h"
#include "ui/number_answer.h"

namespace kv {
namespace {

using kvtest::TestProgram;

// A program on its working screen, answering with the given keys.
struct Dialogue {
    explicit Dialogue(const std::string& keys) : t(keys) { t.initialise(); }
    Console& ui() { return t.p().ui; }
    std::string row(int r) { return t.screen.text_row(r); }
    TestProgram t;
};

TEST(Answer, FirstItem) {
    struct Case {
        const char* typed;
        const char* item;
    };
    const Case cases[] = {
        {"Voltage, V", "Voltage"},
        {"\"Voltage, V\"", "Voltage, V"},
        {"  data.dat", "data.dat"},
        {"\t\nx", "x"},
        {"end  ", "end  "},
        {"\"open", "open"},
        {"", ""},
        {",", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(first_item(c.typed), c.item) << c.typed;
}

TEST(Answer, DecimalComma) {
    struct Case {
        const char* typed;
        const char* hint;
    };
    const Case cases[] = {
        {"1,5", "1.5"},
        {" -12,25 ", "-12.25"},
        {"+0,001", "+0.001"},
        {"1,500", "1.500"},
        {"1,5x", ""},
        {",5", ""},
        {"5,", ""},
        {"1,2,3", ""},
        {"1.5", ""},
        {"a,b", ""},
        {"", ""},
        {"- 1,5", ""},
        {"\"1,5\"", ""},
        {"1 ,5", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(decimal_comma(c.typed), c.hint) << c.typed;
}

TEST(Answer, Printable) {
    EXPECT_EQ(printable("Field H (Oe) 12"), "Field H (Oe) 12");
    EXPECT_EQ(printable("a\tb"), "");
    EXPECT_EQ(printable(std::string("a\x1e")), "");
    EXPECT_EQ(printable(std::string("a\x1f")), "a\x1f");  // 31 itself is kept
}

TEST(Questions, IntegerDefaultAndRounding) {
    Dialogue d("<CR>2.5<CR>3.5<CR>");
    EXPECT_EQ(d.ui().ask_integer("Number of first point", 1), 1);
    EXPECT_EQ(d.ui().ask_integer("Number of first point", 1), 2);
    EXPECT_EQ(d.row(1), "Number of first point < 1 >? 2.5");
    EXPECT_EQ(d.ui().ask_integer("Number of first point", 1), 4);
}

TEST(Questions, IntegerOutOfRangeAsksAgain) {
    Dialogue d("40000<CR>x-7<CR>");
    EXPECT_EQ(d.ui().ask_integer("N", 3), -7);
    EXPECT_EQ(d.row(1), "N < 3 >? -7");
}

TEST(Questions, NumberDefaults) {
    Dialogue d("<CR><CR>12abc<CR>abc<CR>");
    EXPECT_EQ(d.ui().ask_number("Multiply incoming X's by ", 0), 0);
    EXPECT_EQ(d.row(1), "Multiply incoming X's by  <0>?");
    EXPECT_EQ(d.ui().ask_number("then add", 1), 1);
    EXPECT_EQ(d.row(1), "then add < 1>?");
    EXPECT_EQ(d.ui().ask_number("then add", 1), 12);
    EXPECT_EQ(d.ui().ask_number("then add", 1), 0);
}

// A decimal typed at a question is the value the same decimal read from a file is: 0.7 typed as a
// limit is the 0.7 of the data, not the single below it that a point at 0.7 would lie beyond.
TEST(Questions, TypedDecimalsAreHeldAsReadOnes) {
    const char* texts[] = {"0.7",      "-0.7",      ".9",         "1E-3",     "3.14159", "123456",
                           "15.08531", "1000000.5", "1.00000005", "-2.5E-40", "7",       "0"};
    std::string keys;
    for (const char* t : texts) keys += std::string(t) + "<CR>" + t + "<CR>";
    Dialogue d(keys);
    for (const char* t : texts) {
        float file = -99;
        std::size_t used;
        ASSERT_TRUE(kv::file_value(t, file, used)) << t;
        const float asked = d.ui().ask_number("Maximum X", 1);
        const double plain = d.ui().input_number("Maximum X");
        EXPECT_EQ(asked, file) << t;
        EXPECT_EQ(plain, double(file)) << t;
    }
    // Both are the single nearest the decimal, which for 0.7 lies below it and shows as .699999.
    float f;
    std::size_t used;
    ASSERT_TRUE(kv::file_value("0.7", f, used));
    EXPECT_EQ(f, 0.7f);
    EXPECT_EQ(kv::num_text(f), " .699999");
}

// Beyond the single range a typed number is still refused as too large.
TEST(Questions, NumberTooLargeAsksAgain) {
    Dialogue d("4E38<CR>x<CR>-1E39<CR>2<CR>");
    EXPECT_EQ(d.ui().ask_number("then add", 1), 1);
    EXPECT_GT(std::fabs(d.ui().input_number("then add")), FLT_MAX);
    EXPECT_EQ(d.ui().ask_number("then add", 1), 2);
}

TEST(Questions, StringsAndTexts) {
    Dialogue d("<CR><CR>data.dat<CR>data.dat<CR>Voltage, V<CR>\"Voltage, V\"<CR>  name<CR>");
    EXPECT_EQ(d.ui().ask_string("Location for data labels", ""), "");
    EXPECT_EQ(d.row(1), "Location for data labels?");
    EXPECT_EQ(d.ui().ask_string("Number of last point", "end"), "end");
    EXPECT_EQ(d.row(1), "Number of last point <end>?");
    EXPECT_EQ(d.ui().ask_text("Name of data file(/N if no comments)"), "DATA.DAT");
    EXPECT_EQ(d.ui().ask_string("Name of output file", ""), "data.dat");
    EXPECT_EQ(d.ui().ask_string("X-axis label", ""), "Voltage");
    EXPECT_EQ(d.ui().ask_string("X-axis label", ""), "Voltage, V");
    EXPECT_EQ(d.ui().ask_string("Name", ""), "name");
}

TEST(Questions, YesNo) {
    Dialogue d("no<CR><CR>yes<CR>");
    EXPECT_EQ(d.ui().ask_yes_no("log x-axis <N>"), "N");
    EXPECT_EQ(d.ui().ask_yes_no("log x-axis <N>"), "");
    EXPECT_EQ(d.ui().ask_yes_no("log x-axis <N>"), "Y");
}

TEST(Questions, AtCursorAsksUntilAnswered) {
    Dialogue d("<CR><CR>x<CR>");
    d.ui().clear_prompt_row();
    d.ui().print("Apply function to X or Y");
    EXPECT_EQ(d.ui().ask_at_cursor(), "X");
    EXPECT_EQ(d.row(1), "Apply function to X or Y? x");
}

// The line editor: insertion at the caret, Backspace, Del, Home, End, arrows, Esc.
TEST(Questions, LineEditing) {
    Dialogue d("abd<LEFT>c<END>e<HOME>X<DEL><DEL><BS>z<CR>junk<ESC>ok<CR>");
    EXPECT_EQ(d.ui().ask_string("T", ""), "zcde");
    EXPECT_EQ(d.ui().ask_string("T", ""), "ok");
}

// Paste puts the clipboard's first line at the caret, without control characters, as far as the
// line's 255 characters leave room.
TEST(Questions, Paste) {
    struct Case {
        std::string keys;
        std::string answer;
    };
    const Case cases[] = {
        {"ab<LEFT><CLIP xyz><^V><CR>", "axyzb"},
        {"<CLIP 1\tV\x7f\x1b><S-INS><CR>", "1V"},
        {"<CLIP \r\nsecond\nthird>x<^V><CR>", "xsecond"},  // the first line that holds text
        {"<CLIP>a<^V><CR>", "a"},                          // an empty clipboard
        {"<CLIP " + std::string(300, 'p') + "><^V><^V>q<CR>", std::string(255, 'p')},
        {"<CLIP " + std::string(260, 'p') + ">abc<LEFT><^V><CR>",
         "ab" + std::string(252, 'p') + "c"},
    };
    for (const Case& c : cases) {
        Dialogue d(c.keys);
        EXPECT_EQ(d.ui().ask_string("T", ""), c.answer) << c.keys;
    }
}

// Shift with an arrow moves as the arrow does where there is no larger step; Tab adds nothing
// outside a file-name question.
TEST(Questions, ShiftedArrowsAndTabInPlainQuestions) {
    Dialogue d("ac<S-LEFT>b<S-RIGHT>d<TAB><CR>");
    EXPECT_EQ(d.ui().ask_string("T", ""), "abcd");
    Dialogue menu("<S-RIGHT><S-RIGHT><S-LEFT><CR>");
    EXPECT_EQ(menu.ui().menu_bar({"Exit-kurvanta", "Reset", "Cancel"}), "Reset");
    Dialogue view("<S-DOWN>");
    EXPECT_THROW(view.ui().view_lines({"one", "two"}), ScriptEnded);
    EXPECT_EQ(view.row(25), "two");
}

// "1,5" to a numeric question is not read as 1: a hint (any key goes on), then the same
// question again where it stood. Other answers with a comma keep the rule that cuts them there.
TEST(Questions, DecimalCommaAsksAgain) {
    Dialogue d("1,5<CR>x1.5<CR>-12,25<CR> <CR>7,<CR>1,5x<CR>2,5<CR>x2.5<CR>Volt, V<CR>");
    EXPECT_EQ(d.ui().ask_number("Multiply incoming X's by ", 1), 1.5f);
    EXPECT_EQ(d.row(1), "Multiply incoming X's by  < 1>? 1.5");
    EXPECT_EQ(d.ui().ask_integer("N", 3), 3);  // after the hint, an empty answer
    EXPECT_EQ(d.ui().ask_integer("N", 3), 7);  // no digits after the comma: no decimal
    EXPECT_EQ(d.ui().ask_number("then add", 0), 1);
    d.ui().clear_prompt_row();
    d.ui().print("Raise the Y's to what power");
    EXPECT_EQ(d.ui().input_number(""), 2.5);
    EXPECT_EQ(d.row(1), "Raise the Y's to what power? 2.5");
    EXPECT_EQ(d.ui().ask_string("X-axis label", ""), "Volt");
}

TEST(Messages, AnyKeyContinues) {
    Dialogue d("x");
    d.ui().show_message("File not found");
    EXPECT_EQ(d.row(1), "File not found (<CR> to cont.)");
}

TEST(Text, TabsMoveToTheNextStop) {
    Dialogue d("");
    d.ui().locate(25, 1);
    d.ui().print("RMS-\tCalculate");
    EXPECT_EQ(d.row(25), "RMS-    Calculate");
    d.ui().locate(24, 1);
    d.ui().print("\tfor");
    EXPECT_EQ(d.row(24), "        for");
}

TEST(Text, CentredLines) {
    Dialogue d("");
    d.ui().centre_line(25, "Graph");
    EXPECT_EQ(d.row(25), std::string(37, ' ') + "Graph");  // column INT(1 + 75 / 2) = 38
    d.ui().centre_text(3, "abcd", 5);                      // 40 columns
    EXPECT_EQ(d.row(3), std::string(18, ' ') + "abcd");
    d.ui().centre_text(4.4, "abcd", 2);  // 80 columns on the Hercules card
    EXPECT_EQ(d.row(4), std::string(38, ' ') + "abcd");
}

struct MenuCase {
    const char* keys;
    const char* result;
};

TEST(MenuBar, Choices) {
    const std::vector<std::string> items = {"Exit-kurvanta", "Reset", "Cancel", "-----"};
    const MenuCase cases[] = {
        {"z<CR>", "Exit-kurvanta"},  // a letter that begins no item changes nothing
        {"r", "Reset"},              // letters choose at once, without regard to case
        {"C", "Cancel"},
        {"-", "-----"},           // the first hyphen item
        {"<LEFT><CR>", "-----"},  // left from the first goes to the last
        {"<LEFT><RIGHT><CR>", "Exit-kurvanta"},
        {"<RIGHT><RIGHT><CR>", "Cancel"},
        {"<RIGHT><ESC>", "ESC"},
        {"<UP><CR>", "Exit-kurvanta"},
    };
    for (const MenuCase& c : cases) {
        Dialogue d(c.keys);
        EXPECT_EQ(d.ui().menu_bar(items), c.result) << c.keys;
    }
}

TEST(MenuBar, LayoutAndMarkers) {
    Dialogue d("<RIGHT>");
    std::vector<std::string> items = {"Go", "Char-size", "", "Hidden"};
    EXPECT_THROW(d.ui().menu_bar(items), ScriptEnded);
    // Items stop at the first empty one; the markers stand in the blanks around the item.
    EXPECT_EQ(d.row(1), "  Go >Char-size<");
}

// The read options take 88 columns: the bar shows the stretch that holds the chosen item.
TEST(MenuBar, WiderThanTheRow) {
    const std::vector<std::string> items = {"Read-it", "X-scale/shift",     "Y-scale/shift",
                                            "Sort",    "Nth-point-reading", "Column-specification"};
    Dialogue d("<LEFT>");
    EXPECT_THROW(d.ui().menu_bar(items), ScriptEnded);
    std::string row = d.row(1);
    EXPECT_LE(row.size(), 79u);
    EXPECT_EQ(row.substr(row.size() - 22), ">Column-specification<");
    EXPECT_EQ(d.row(2), "");
    Dialogue back("<LEFT><RIGHT>");
    EXPECT_THROW(back.ui().menu_bar(items), ScriptEnded);
    EXPECT_EQ(back.row(1).substr(0, 10), " >Read-it<");
    Dialogue choose("<LEFT><CR>");
    EXPECT_EQ(choose.ui().menu_bar(items), "Column-specification");
}

TEST(MenuBar, TypedAheadKeyIsThrownAway) {
    Dialogue d("r<AHEAD>x");
    EXPECT_EQ(d.ui().menu_bar({"Reset"}), "Reset");
    EXPECT_THROW(d.ui().wait_key(), ScriptEnded);
}

TEST(Viewer, Scrolling) {
    std::vector<std::string> lines = {"one", "two", "three"};
    struct Case {
        const char* keys;
        const char* shown;
    };
    const Case cases[] = {
        {"<DOWN>", "two"},       {"<END>", "three"},
        {"<PGDN><PGUP>", "one"}, {"<DOWN><DOWN><DOWN>", ""},  // Down does not stop at the last line
        {"<END><HOME>", "one"},  {"<UP>", "one"},
    };
    for (const Case& c : cases) {
        Dialogue d(c.keys);
        EXPECT_THROW(d.ui().view_lines(lines), ScriptEnded);
        EXPECT_EQ(d.row(25), c.shown) << c.keys;
        EXPECT_EQ(d.row(1), "Scroll by using the keypad (arrow keys, Pg Dn, etc.), exit with 'E'");
    }
    // A table longer than 200 lines scrolls to its end.
    std::vector<std::string> many(300, "x");
    many[249] = "line 250";
    std::string keys;
    for (int i = 0; i < 15; ++i) keys += "<PGDN>";  // stops at line 300
    keys += "<PGUP><PGUP>";                         // 260
    for (int i = 0; i < 10; ++i) keys += "<UP>";    // 250
    Dialogue down(keys);
    EXPECT_THROW(down.ui().view_lines(many), ScriptEnded);
    EXPECT_EQ(down.row(25), "line 250");
    Dialogue first_empty("e");
    first_empty.ui().view_lines({"", "x"});
    EXPECT_EQ(first_empty.row(25), "");
}

}  // namespace
}  // namespace kv
