// Keeping the screen: the text cells are put back first, then the pixels over them.
#include "ui/screen_keep.h"

namespace kv {

namespace {

// A row as the screen hands it out (its cells above 127 in UTF-8), back to one byte a cell.
std::string cells_of(const std::string& utf8, int cols) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        unsigned char b = utf8[i];
        if (b >= 0xC0 && i + 1 < utf8.size()) {
            out += char(((b & 0x1F) << 6) | (utf8[i + 1] & 0x3F));
            ++i;
        } else {
            out += char(b);
        }
    }
    out.resize(std::size_t(cols), ' ');
    return out;
}

}  // namespace

std::string row_cells(const Screen& screen, int row) {
    return cells_of(screen.text_row(row), screen.cols());
}

ScreenKeep::ScreenKeep(Screen& screen)
    : screen_(screen),
      row_(screen.cursor_row()),
      col_(screen.cursor_col()),
      colour_(screen.text_colour()) {
    if (!screen.is_open()) return;
    pixels_ = screen.get_image_px(0, 0, screen.width() - 1, screen.height() - 1);
    for (int r = 1; r <= screen.rows(); ++r) rows_.push_back(row_cells(screen, r));
}

void ScreenKeep::restore() {
    if (screen_.is_open() && !rows_.empty()) {
        for (int r = 1; r <= int(rows_.size()); ++r) {
            screen_.locate(r, 1);
            screen_.echo(rows_[std::size_t(r - 1)]);
        }
        screen_.put_image_px(0, 0, pixels_, PutMode::overwrite);
    }
    screen_.locate(row_, col_);
    screen_.set_text_colour(colour_);
}

}  // namespace kv
