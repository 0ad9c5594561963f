// The whole screen kept aside and put back exactly: pixels, text cells, text cursor and colour.
#pragma once

#include <string>
#include <vector>

#include "platform/screen.h"

namespace kv {

// The cells of a text row, one byte a cell, blanks to its end.
std::string row_cells(const Screen& screen, int row);

class ScreenKeep {
  public:
    explicit ScreenKeep(Screen& screen);
    ScreenKeep(const ScreenKeep&) = delete;
    ScreenKeep& operator=(const ScreenKeep&) = delete;

    // Puts it back without a word in the transcript; may be called more than once.
    void restore();

  private:
    Screen& screen_;
    Image pixels_;
    std::vector<std::string> rows_;  // the cells of each row, one byte a cell
    int row_, col_, colour_;
};

}  // namespace kv
