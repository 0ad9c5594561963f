// The dialogue toolkit: the prompt row (row 1) and the status row (the last row) over the graphics,
// questions with defaults, messages, centred text, the one-line viewer and the menu bar.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace kv {

// Upper case as the program knows it: ASCII letters only.
std::string upper(std::string_view s);

// The answer of a typed line: its first item. Leading blanks, TABs and line feeds are skipped; a
// double quote opens a text that runs to the next one; otherwise the item ends at a comma.
std::string first_item(std::string_view line);

// The longest line the line editor takes.
constexpr std::size_t longest_line = 255;

// The text itself, or "" when it holds a character with a code below 31.
std::string printable(std::string_view text);

// The text cut to width characters by putting "..." in place of its middle, so that its start
// and its end (a file name's last part, a question's default) stay in view.
std::string cut_middle(std::string_view text, std::size_t width);

class ScreenKeep;

class Console {
  public:
    explicit Console(Platform& platform) : platform_(platform) {}
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    Platform& platform() { return platform_; }
    Screen& screen() { return platform_.screen; }

    // Printing at the text cursor. Nothing wraps: what lies beyond the last column is cut.
    void locate(int row, int col) { screen().locate(row, col); }
    void print(std::string_view text);
    void newline() { screen().newline(); }
    void print_line(std::string_view text) {
        print(text);
        newline();
    }
    void beep() { platform_.sound.beep(); }

    // The status row: row 25, or row 30 of the 640 x 480 screen, below its plot frame.
    int status_row() { return screen().rows(); }

    // Row clearing; each leaves the cursor at the start of the cleared stretch and clears to
    // the last column that its row's writers may reach.
    void clear_prompt_row();    // row 1, columns 1-80
    void clear_prompt_right();  // row 1, columns 34-80
    void clear_status_row();    // status row, columns 1-80
    void clear_status_left();   // status row, columns 1-43
    void clear_status_right();  // status row, columns 44-80

    // Keys.
    std::string wait_key() { return platform_.keyboard.wait_key(); }
    std::string poll_key() {
        return platform_.keyboard.nothing_waiting() ? std::string() : platform_.keyboard.poll();
    }
    void wait_seconds(double seconds) { platform_.clock.sleep(seconds); }

    // Line input at the cursor: the prompt, "? ", the edited line; the cursor then moves to the
    // next row. input() answers with the first item, input_line() with the whole line.
    std::string input(std::string_view prompt);
    std::string input_line(std::string_view prompt);
    // The first item as a decimal the user gives (given_number): a single, or beyond the single
    // range the plain reading. For the few double values, read_number(input_count(prompt)).
    double input_number(std::string_view prompt);
    // input() for a number or a word: "1,5" gets the hint "Use a point for decimals: 1.5" and
    // the question again where it stood.
    std::string input_count(std::string_view prompt);
    // input() for a file name: Tab completes the name from the files of its folder.
    std::string input_file_name(std::string_view prompt);

    // The questions; all but ask_at_cursor clear the prompt row first.
    std::string ask_text(std::string_view prompt);       // upper-cased
    std::string ask_file_name(std::string_view prompt);  // ask_text() with Tab completion
    std::string ask_yes_no(std::string_view prompt);     // first character, upper-cased, or ""
    std::string ask_at_cursor();                         // asked again until something is typed
    int ask_integer(std::string_view prompt, int def);
    float ask_number(std::string_view prompt, float def);
    std::string ask_string(std::string_view prompt, std::string_view def);  // case kept
    // ask_string() for a number that may also be given as a word ("end", "L"): an answer of
    // digits, a comma and digits is refused with the hint, as in ask_number().
    std::string ask_count(std::string_view prompt, std::string_view def);
    void show_message(std::string_view message);  // appends " (<CR> to cont.)", waits for a key

    // Text placement. centre_text centres on 80 columns for the Hercules card (code 2), else 40.
    void centre_text(double row, std::string_view text, int cardtype);
    void centre_line(int row, std::string_view text);

    // The one-line viewer of a table of 200 lines, or more when given more (line i at index
    // i - 1).
    void view_lines(const std::vector<std::string>& lines);

    // The menu bar on row 1: the items up to the first empty one; returns the chosen item's
    // text, or "ESC".
    std::string menu_bar(const std::vector<std::string>& items);

  private:
    std::string edit_line(bool file_names = false);
    void complete(std::string& line, std::size_t& at, bool again,
                  std::unique_ptr<ScreenKeep>& kept);
    void paste(std::string& line, std::size_t& at);
    void clear_span(int row, int col, int count);

    Platform& platform_;
};

}  // namespace kv
