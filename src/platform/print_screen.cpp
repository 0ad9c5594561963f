// Print screen into the current folder.
#include "platform/print_screen.h"

#include "platform/cp437.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "platform/error.h"
#include "platform/files.h"
#include "platform/png_file.h"

namespace kv {

namespace {

std::string picture_name(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "KVSCR%03d.PNG", n);
    return name;
}

// Said on the status row over whatever the program shows; the text cursor stays where it was.
void say_on_status_row(Screen& screen, const std::string& text) {
    const int row = screen.cursor_row(), col = screen.cursor_col();
    const int colour = screen.text_colour();
    screen.set_text_colour(screen.foreground());
    screen.locate(screen.rows(), 1);
    screen.echo(std::string(std::size_t(screen.cols() - 2), ' '));
    screen.locate(screen.rows(), 1);
    screen.print(text.substr(0, std::size_t(screen.cols() - 2)));
    screen.set_text_colour(colour);
    screen.locate(row, col);
}

// A row's text as the screen's cells hold it, one byte each (text_row gives UTF-8).
std::string held_cells(const std::string& utf8) {
    return cp437_from_utf8(utf8);
}

// The pixels from the first row of the status row's band down, wide enough for every mode's
// cell height.
constexpr int band = 32;

}  // namespace

bool PrintScreenKey::press(Screen& screen) {
    before_key(screen);  // a second press: the row as it was, then the next note
    if (!screen.is_open()) return false;
    const std::string saved = print_screen(screen);
    if (saved.empty()) return false;
    top_ = std::max(0, screen.height() - band);
    under_ = screen.get_image_px(0, top_, screen.width() - 1, screen.height() - 1);
    under_text_ = screen.text_row(screen.rows());
    say_on_status_row(screen, "Saved " + saved);
    note_ = screen.get_image_px(0, top_, screen.width() - 1, screen.height() - 1);
    note_text_ = screen.text_row(screen.rows());
    shown_ = true;
    return true;
}

void PrintScreenKey::before_key(Screen& screen) {
    if (!shown_) return;
    shown_ = false;
    if (!screen.is_open() || screen.text_row(screen.rows()) != note_text_ ||
        screen.get_image_px(0, top_, screen.width() - 1, screen.height() - 1).px != note_.px)
        return;  // drawn on since: what is there now stays
    // The text cells the note took, then the pixels under them exactly as they were.
    const int row = screen.cursor_row(), col = screen.cursor_col();
    std::string text = held_cells(under_text_).substr(0, std::size_t(screen.cols() - 2));
    text.resize(std::size_t(screen.cols() - 2), ' ');
    screen.locate(screen.rows(), 1);
    screen.echo(text);
    screen.put_image_px(0, top_, under_, PutMode::overwrite);
    screen.locate(row, col);
}

std::string print_screen(Screen& screen) {
    if (!screen.is_open()) return "";
    std::vector<std::uint32_t> palette;
    for (int i = 0; i < 16; ++i) palette.push_back(screen.rgb(i));
    std::string picture;
    int n = 1;
    // A name that exists in any form (a dangling link too) is skipped, also when it appears
    // while the picture is written: nothing of that name is ever opened.
    for (; n <= 999; ++n) {
        const std::string name = picture_name(n);
        if (name_taken(name)) continue;
        try {
            if (picture.empty())
                picture =
                    encode_png_indexed(screen.width(), screen.height(), screen.pixels(), palette);
            CarefulFile out(name, CarefulFile::Mode::create_new);
            out.write(picture);
            out.commit();
            return name;
        } catch (const Error& e) {
            if (e.code() == errcode::already_exists) continue;
            say_on_status_row(screen, "Cannot write " + name);
            return "";
        } catch (const std::runtime_error&) {
            say_on_status_row(screen, "Cannot write " + name);
            return "";
        }
    }
    return "";
}

}  // namespace kv
