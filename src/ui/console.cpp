// The dialogue toolkit: row clearing, the line editor, questions, messages and the viewer.
#include "ui/console.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>

#include "platform/keys.h"
#include "ui/completion.h"
#include "ui/key_summary.h"
#include "ui/number_answer.h"
#include "ui/numtext.h"
#include "ui/screen_keep.h"

namespace kv {

namespace {

constexpr std::size_t max_line = longest_line;

}  // namespace

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return out;
}

std::string first_item(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\n')) ++i;
    line.remove_prefix(i);
    if (!line.empty() && line[0] == '"') {
        // Commas inside the quotes belong to the item, so "a,b",c gives a,b. Without a closing
        // quote the rest of the line is taken.
        std::size_t close = line.find('"', 1);
        return std::string(
            line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    }
    // Without a comma, find gives npos and substr takes the whole rest; 12,5 gives 12.
    return std::string(line.substr(0, line.find(',')));
}

std::string printable(std::string_view text) {
    for (unsigned char c : text)
        if (c < 31) return "";
    return std::string(text);
}

std::string cut_middle(std::string_view text, std::size_t width) {
    if (text.size() <= width) return std::string(text);
    if (width <= 3) return std::string(text.substr(0, width));
    // The three dots come out of the width, and an odd remainder favours the end. At width 10,
    // keep is 7: 3 characters from the start and 4 from the end.
    const std::size_t keep = width - 3, head = keep / 2;
    return std::string(text.substr(0, head)) + "..." +
           std::string(text.substr(text.size() - (keep - head)));
}

void Console::print(std::string_view text) {
    // The screen would wrap what passes the last column onto the next row, over the plot.
    Screen& s = screen();
    const int start = s.cursor_col();
    int col = start;
    std::size_t n = 0;
    while (n < text.size()) {
        // Stops lie at columns 9, 17, 25 and so on: a TAB at column 1 or at column 8 leads to 9.
        // The variable next is the column after the character, so one that ends exactly in the
        // last column still fits.
        int next = text[n] == '\t' ? col + 8 - (col - 1) % 8 : col + 1;  // TABs at their stops
        if (next - 1 > s.cols()) break;
        col = next;
        ++n;
    }
    if (n == text.size()) {
        s.print(text);
    } else if (s.cursor_row() == 1) {
        // A question or message too long for the prompt row gives up its middle and ends by
        // column 68, so that its end (the default, the continuation prompt) stays in view and
        // an answer typed after it has room.
        constexpr int answer_columns = 12;
        // With 80 columns and a start at column 1, room is 68. Further right it can go negative,
        // and the max keeps the cast to an unsigned size from turning that into a huge width.
        const int room = s.cols() + 1 - start - answer_columns;
        s.print(cut_middle(text, std::size_t(std::max(room, 0))));
    } else {
        s.print(text.substr(0, n));
    }
}

// Clearing is drawing, not text: it is kept out of the transcript.
void Console::clear_span(int row, int col, int count) {
    screen().locate(row, col);
    screen().echo(std::string(std::size_t(count), ' '));
    screen().locate(row, col);
}

void Console::clear_prompt_row() {
    clear_span(1, 1, 80);
}
void Console::clear_prompt_right() {
    clear_span(1, 34, 47);
}
void Console::clear_status_row() {
    clear_span(status_row(), 1, 80);
}
void Console::clear_status_left() {
    clear_span(status_row(), 1, 43);
}
void Console::clear_status_right() {
    clear_span(status_row(), 44, 37);
}

// Each round draws the visible stretch of the line, waits for a key and changes the line or the
// caret; Enter alone ends the loop. The line stays within max_line here, in complete() and in
// paste(), which relies on it.
std::string Console::edit_line(bool file_names) {
    Screen& s = screen();
    const int row = s.cursor_row(), col = s.cursor_col();
    const int width = std::max(1, 80 - col);  // column 80 stays free, so nothing wraps
    std::string line;
    std::size_t at = 0, first = 0;     // caret position, first character shown
    std::unique_ptr<ScreenKeep> kept;  // the screen before a list of names covered row 25
    bool tabbed = false;               // the key before was Tab
    // Scrolls just far enough to keep the caret in the field. From column 10 the width is 70: with
    // the caret at 75 and first at 0, first becomes 6 and the caret stands in column 79.
    auto show = [&](bool with_caret) {
        if (at < first) first = at;
        if (at >= first + std::size_t(width)) first = at - std::size_t(width) + 1;
        std::string field = line.substr(first, std::size_t(width));
        // The padding wipes characters left over from a longer text.
        field.resize(std::size_t(width), ' ');
        s.locate(row, col);
        s.echo(field);
        if (with_caret) s.caret(row, col + int(at - first));
    };
    for (;;) {
        show(true);
        std::string k = key::unshifted(wait_key());
        // The flag is taken and cleared before the key is looked at, so any key between two Tabs
        // breaks the pair.
        const bool again = tabbed;
        tabbed = false;
        if (key::is_extended(k)) {
            switch (key::last(k)) {
                case key::left:
                    if (at > 0) --at;
                    break;
                case key::right:
                    if (at < line.size()) ++at;
                    break;
                case key::home:
                    at = 0;
                    break;
                case key::end:
                    at = line.size();
                    break;
                case key::del:
                    if (at < line.size()) line.erase(at, 1);
                    break;
                default:
                    break;
            }
            continue;
        }
        if (k.size() != 1) continue;
        unsigned char c = k[0];
        if (c == key::enter) break;
        if (c == key::tab && file_names) {
            complete(line, at, again, kept);
            tabbed = true;
        } else if (c == key::paste) {
            paste(line, at);
        } else if (c == key::esc) {
            // Esc empties the line but stays in the question.
            line.clear();
            at = first = 0;
        } else if (c == key::backspace) {
            // The caret steps back first, so the character before it is the one erased.
            if (at > 0) line.erase(--at, 1);
        } else if (c >= 32 && c != 127 && line.size() < max_line) {
            line.insert(at++, 1, char(c));
        }
    }
    // The saved screen holds the answer as it was when the list appeared. It must come back before
    // the last drawing of the line, or later edits would vanish from view.
    if (kept) kept->restore();
    // The finished answer is shown from its start, without a caret. The drawing went through echo,
    // so record() puts the whole line into the transcript once, including what the field could not
    // show.
    at = first = 0;
    show(false);
    s.record(row, col, line);
    s.newline();
    return line;
}

// A Tab in a file-name question: the name is filled in as far as its candidates agree; a second
// Tab in a row lists them on row 25, which gets back what it showed when the line is ended.
void Console::complete(std::string& line, std::size_t& at, bool again,
                       std::unique_ptr<ScreenKeep>& kept) {
    Completion c = complete_name(line, at, max_line);
    // Compared before the move below empties c.line.
    const bool changed = c.line != line;
    line = std::move(c.line);
    at = c.at;
    // A single candidate is never listed. A first Tab that adds nothing beeps, even when several
    // names match; the next one then lists them.
    if (c.candidates.size() > 1 && again) {
        // Saved for the first list only: a later save would keep the earlier list instead of what
        // the row showed before. Printing moves the cursor, but edit_line places it again at its
        // next drawing.
        if (!kept) kept = std::make_unique<ScreenKeep>(screen());
        clear_status_row();
        print(candidate_row(c.candidates, 78));
    } else if (!changed) {
        beep();
    }
}

// The clipboard's first line at the caret, without control characters, as far as the line's
// limit leaves room.
void Console::paste(std::string& line, std::size_t& at) {
    std::string text = platform_.keyboard.clipboard();
    // Leading line breaks are skipped, so a clipboard that starts with an empty line still gives
    // its first text. With nothing but breaks the index is npos and the loop does not run.
    std::size_t i = text.find_first_not_of("\r\n");
    std::string add;
    for (; i < text.size() && text[i] != '\r' && text[i] != '\n'; ++i) {
        unsigned char c = text[i];
        if (c >= 32 && c != 127) add += char(c);
    }
    // The line never exceeds max_line, so the subtraction cannot wrap; after 250 characters, 5
    // more are taken.
    add.resize(std::min(add.size(), max_line - line.size()));
    line.insert(at, add);
    at += add.size();
}

std::string Console::input_line(std::string_view prompt) {
    print(std::string(prompt) + "? ");
    return edit_line();
}

std::string Console::input_file_name(std::string_view prompt) {
    print(std::string(prompt) + "? ");
    // A name that contains a comma has to be typed in double quotes, or first_item cuts it there.
    return first_item(edit_line(true));
}

// The first item of the answer to a numeric question. "1,5" would be cut at the comma; it is
// refused with the hint "1.5", and the question is put again where it stood.
std::string Console::input_count(std::string_view prompt) {
    const int row = screen().cursor_row(), col = screen().cursor_col();
    // What stands left of the question is remembered because show_message clears row 1, which may
    // be this very row.
    const std::string before = row_cells(screen(), row).substr(0, std::size_t(col - 1));
    for (;;) {
        std::string line = input_line(prompt);
        std::string hint = decimal_comma(line);
        if (hint.empty()) return first_item(line);
        show_message("Use a point for decimals: " + hint);
        if (row == 1) clear_prompt_row();
        locate(row, 1);
        // The remembered text is col - 1 characters long, so printing it from column 1 brings the
        // cursor back to col. If it was blank, moving the cursor is enough.
        if (before.find_first_not_of(' ') == std::string::npos)
            locate(row, col);
        else
            print(before);
    }
}

std::string Console::input(std::string_view prompt) {
    return first_item(input_line(prompt));
}

double Console::input_number(std::string_view prompt) {
    return given_number(input_count(prompt));
}

std::string Console::ask_text(std::string_view prompt) {
    clear_prompt_row();
    return upper(input(prompt));
}

std::string Console::ask_file_name(std::string_view prompt) {
    clear_prompt_row();
    return upper(input_file_name(prompt));
}

std::string Console::ask_yes_no(std::string_view prompt) {
    std::string a = ask_text(prompt);
    return a.substr(0, 1);
}

std::string Console::ask_at_cursor() {
    const int row = screen().cursor_row(), col = screen().cursor_col();
    for (;;) {
        std::string a = upper(input(""));
        if (!a.empty()) return a;
        // The line editor has moved to the next row, so the cursor is put back and the question
        // mark is drawn over the old one.
        locate(row, col);
    }
}

int Console::ask_integer(std::string_view prompt, int def) {
    for (;;) {
        clear_prompt_row();
        std::string a = input_count(std::string(prompt) + " <" + printed_number(def) + ">");
        if (a.empty()) return def;
        // Rounding comes before the range test: 32767.4 is accepted as 32767, while 32767.5 goes
        // to the even 32768 and is refused. An empty answer has already returned the default,
        // which is not checked.
        double v = round_half_even(read_number(a));
        if (v >= -32768 && v <= 32767) return int(v);
        show_message("Please give a whole number from -32768 to 32767");
    }
}

float Console::ask_number(std::string_view prompt, float def) {
    for (;;) {
        clear_prompt_row();
        std::string a = input_count(std::string(prompt) + " <" + num_text(def) + ">");
        // Enter gives back def itself, not the number read from its printed form, so no digits are
        // lost.
        if (a.empty()) return def;
        double v = given_number(a);
        // Tested while still a double, because converting a value beyond the float range is
        // undefined. A NaN fails the comparison too and is asked for again.
        if (std::fabs(v) <= FLT_MAX) return float(v);
        show_message("Number too large");
    }
}

std::string Console::ask_string(std::string_view prompt, std::string_view def) {
    clear_prompt_row();
    std::string text(prompt);
    if (!def.empty()) text += " <" + std::string(def) + ">";
    std::string a = input(text);
    // An empty item, even one typed as "", means the default, so a default cannot be replaced by
    // an empty text here. A caller needs a word for that, as choose_symbol does with ".".
    return a.empty() ? std::string(def) : a;
}

std::string Console::ask_count(std::string_view prompt, std::string_view def) {
    clear_prompt_row();
    std::string text(prompt);
    if (!def.empty()) text += " <" + std::string(def) + ">";
    std::string a = input_count(text);
    return a.empty() ? std::string(def) : a;
}

// Any key goes on, not just Enter. The message stays on row 1 until the next writer clears it. A
// long message loses its middle in print(), so the request for a key stays in view.
void Console::show_message(std::string_view message) {
    clear_prompt_row();
    print(std::string(message) + " (<CR> to cont.)");
    wait_key();
}

void Console::centre_text(double row, std::string_view text, int cardtype) {
    int w = cardtype == 2 ? 80 : 40;
    int r = int(round_half_even(row));
    // Centred by halves, rounded towards the left: in 40 columns, 4 characters start at column 19
    // and 5 at column 18.
    locate(r, int(std::floor(1 + (w - int(text.size())) / 2.0)));
    print(text);
}

void Console::centre_line(int row, std::string_view text) {
    clear_span(row, 1, 80);
    locate(row, int(std::floor(1 + (80 - int(text.size())) / 2.0)));
    print(text);
}

void Console::view_lines(const std::vector<std::string>& lines) {
    // The viewer's table has 200 lines; a longer one (a set's comments) can be seen to its end.
    const int last_line = std::max(200, int(lines.size()));
    auto line = [&](int i) -> std::string {
        // An index outside the given lines reads as an empty line, so the keys can move through
        // the whole table however few lines are filled.
        return i >= 1 && i <= int(lines.size()) ? lines[std::size_t(i - 1)] : std::string();
    };
    clear_prompt_row();
    print_line("Scroll by using the keypad (arrow keys, Pg Dn, etc.), exit with 'E'");
    int i = 1;
    for (;;) {
        clear_status_row();
        print(line(i));
        std::string k = key::unshifted(wait_key());
        if (k == "E" || k == "e") return;
        if (!key::is_extended(k)) continue;
        switch (key::last(k)) {
            case key::home:
                i = 1;
                break;
            case key::end:
                // Searches forward from the top for the first empty line and steps back one: with
                // 3 lines it stops at 4 and shows 3. A blank line in the middle therefore ends the
                // search. In a completely filled table it stays on the last line.
                i = 1;
                while (!line(i).empty() && i < last_line) ++i;
                if (i < last_line) --i;
                break;
            case key::up:
                i = std::max(i - 1, 1);
                break;
            case key::down:
                i = std::min(i + 1, last_line);
                break;
            case key::pgup:
                i = std::max(i - 20, 1);
                break;
            case key::pgdn:
                i = std::min(i + 20, last_line);
                break;
            default:
                break;
        }
    }
}

// Draws the bar once, then loops: scroll if needed, mark the current item, wait for a key, unmark.
// A first letter chooses at once, the arrows move, Enter takes the marked item. The answer is the
// item's text, so callers compare it with the strings they passed.
std::string Console::menu_bar(const std::vector<std::string>& items) {
    std::size_t n = 0;
    while (n < items.size() && !items[n].empty()) ++n;
    clear_prompt_row();
    std::string bar = "  ";
    std::vector<int> column(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Columns count from 1 and refer to the unscrolled bar. Two blanks between items give each
        // its own marker cells: "Line" at columns 3 to 6 has markers at 2 and 7, and the next
        // item's left marker is at 8.
        column[i] = int(bar.size()) + 1;
        bar += items[i] + "  ";
    }
    // A bar wider than the row (the read options take 88 columns) shows the stretch of it that
    // holds the chosen item, instead of wrapping onto row 2.
    constexpr int width = 79;
    int shift = 0;
    auto show_bar = [&] {
        std::string part = bar.substr(std::size_t(shift), std::size_t(width));
        screen().locate(1, 1);
        screen().echo(part + std::string(std::size_t(width) - part.size(), ' '));
    };
    screen().record(1, 1, bar);  // the transcript has the whole bar
    show_bar();
    // Without items the bar is blank, and whatever key is pressed counts as leaving.
    if (n == 0) {
        wait_key();
        return "ESC";
    }
    std::size_t p = 0;
    auto marker = [&](int col, char c) {
        screen().locate(1, col - shift);
        screen().echo(std::string(1, c));
    };
    for (;;) {
        int left = column[p] - 1, right = column[p] + int(items[p].size());
        // Scrolls only when a marker would fall outside the row. With markers at 78 and 88 the
        // shift becomes 9, which puts them at 69 and 79. It then stays at 9 until an item reaches
        // past the right edge or its left marker is at 9 or less, which returns to 0.
        int want = right > width ? right - width : left <= shift ? 0 : shift;
        // An item of 78 characters or more cannot show both markers; its start takes precedence.
        if (left - want < 1) want = std::max(0, left - 1);
        if (want != shift) {
            shift = want;
            show_bar();
        }
        marker(left, '>');
        marker(right, '<');
        std::string k = wait_key();
        // Both markers go before the key is handled, because p or shift may change and their cells
        // could no longer be found.
        marker(left, ' ');
        marker(right, ' ');
        if (k.size() == 1 && k[0] == key::esc) return "ESC";
        if (key::is_extended(k) && key::last(k) == key::f1) {
            show_key_summary(*this);
            continue;
        }
        k = key::unshifted(k);
        bool chosen = false;
        // The first item with that letter wins, in either case and without Enter. A later item
        // with the same letter can be reached with the arrows only. Enter is kept out so that it
        // falls through to the test below.
        if (k.size() == 1 && k[0] != key::enter) {
            std::string uk = upper(k);
            for (std::size_t i = 0; i < n; ++i)
                if (upper(items[i].substr(0, 1)) == uk) {
                    p = i;
                    chosen = true;
                    break;
                }
        }
        if (!chosen) {
            // The arrows wrap around: with four items, left from 0 goes to 3 and right from 3 to
            // 0. The index is unsigned, so 0 is tested before subtracting.
            int last = key::last(k);
            if (key::is_extended(k) && last == key::left)
                p = p == 0 ? n - 1 : p - 1;
            else if (key::is_extended(k) && last == key::right)
                p = p + 1 == n ? 0 : p + 1;
            else if (k.size() == 1 && k[0] == key::enter)
                chosen = true;
        }
        if (chosen) {
            poll_key();  // a key typed ahead is thrown away
            // A scrolled bar is put back to its start, so row 1 is left showing the same stretch
            // whichever item was chosen.
            if (shift != 0) {
                shift = 0;
                show_bar();
            }
            return items[p];
        }
    }
}

}  // namespace kv
