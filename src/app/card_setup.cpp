// The graphics-card setup.
#include "app/card_setup.h"

#include <array>
#include <new>
#include <string_view>

#include "app/startup.h"
#include "platform/error.h"
#include "platform/files.h"
#include "ui/numtext.h"

namespace kv {

namespace {

constexpr const char* card_file = "KVCARD.SET";

struct CardItem {
    std::string_view item;
    std::int16_t code;
};
constexpr std::array<CardItem, 4> card_items = {{
    {"Hercules", 2}, {"CGA", 6}, {"EGA", 5}, {"VGA", 5},  // VGA uses the 16-colour EGA screen
}};

// The first number of the file, rounded; 0 when the file cannot be read or holds no card code
// the program knows, so that the user is asked instead.
std::int16_t read_card_file() {
    try {
        TextReader in(card_file);
        double v = round_half_even(read_number(in.text()));
        if (v == 4) v = 6;
        if (v >= 1 && v <= 8) return std::int16_t(v);
    } catch (const Error&) {
    } catch (const std::bad_alloc&) {  // no card file is that large: ask
    }
    return 0;
}

}  // namespace

void card_setup(Program& p) {
    if (file_exists(card_file)) {
        p.app.cardtype = read_card_file();
        if (p.app.cardtype != 0) return;
    }
    Console& ui = p.ui;
    if (!ui.screen().is_open()) open_text_screen(p);
    ui.screen().cls();
    ui.clear_status_row();
    ui.print("Please set your graphics-card type using the above menu");

    std::vector<std::string> items;
    for (const CardItem& c : card_items) items.emplace_back(c.item);
    // Esc asks again: the program needs a screen to go on with.
    for (bool chosen = false; !chosen;) {
        std::string choice = ui.menu_bar(items);
        for (const CardItem& c : card_items)
            if (choice == c.item) {
                p.app.cardtype = c.code;
                chosen = true;
            }
    }

    if (ui.ask_yes_no("Want to save this setup<Y>") == "N") return;
    try {
        TextWriter out(card_file);
        out.line(int_text(p.app.cardtype));
        out.commit();
        ui.show_message("Graphics-card type saved in the file  KVCARD.SET  ");
    } catch (const Error&) {
        // A folder or a pipe of that name is left as it is; the choice holds for this run.
        ui.show_message(std::string("Cannot write ") + card_file);
    }
}

}  // namespace kv
