// The dialogues of the saved configuration: the file name, the overwrite question, the refusals.
#include "config/config.h"

#include <new>
#include <optional>

#include "platform/error.h"
#include "platform/files.h"
#include "ui/output_name.h"

namespace kv {

namespace {

std::string ask_name(Console& ui) {
    ui.clear_prompt_row();
    return ui.input_file_name("Configuration filename");
}

}  // namespace

void save_config(Program& p) {
    Console& ui = p.ui;
    for (;;) {
        std::string name = ask_name(ui);
        if (name.empty()) return;
        const OutputName check = check_output_name(ui, name);
        if (check == OutputName::refused) continue;
        if (check == OutputName::taken) {
            ui.beep();
            std::string answer = ui.ask_string("Verify: overwrite " + name, "N");
            if (upper(answer).substr(0, 1) != "Y") continue;
        }
        try {
            TextWriter out(name);
            out.write(config_text(p));
            out.commit();
        } catch (const std::bad_alloc&) {
            // Nothing was replaced; the session goes on as it was.
            ui.show_message("Not enough memory to write " + name);
            return;
        } catch (const Error& e) {
            // Nothing was replaced: an earlier file of that name is as it was. The recovery's
            // "Disk full" would go on at the data writer's prompt, so the name is asked here.
            if (e.code() == errcode::disk_full) {
                ui.show_message("Disk full");
            } else {
                ui.show_message("Cannot write " + name);
            }
            continue;
        }
        return;
    }
}

bool restore_config(Program& p, std::string* note) {
    Console& ui = p.ui;
    std::optional<TextReader> file;
    for (;;) {
        file.reset();
        std::string name = ask_name(ui);
        if (name.empty()) return false;
        if (!file_exists(name)) {
            ui.show_message("File not found");
            continue;
        }
        try {
            file.emplace(name);
        } catch (const std::bad_alloc&) {
            ui.show_message("Not enough memory to read " + name);
            continue;
        } catch (const Error& e) {
            if (e.code() == errcode::not_found) {
                ui.show_message("File not found");
                continue;
            }
            if (e.code() != errcode::access) throw;
            ui.show_message("Cannot read " + name);
            continue;
        }
        // A refused file leaves the session as it was; another name may be given.
        std::string refused;
        try {
            refused = config_refusal(file->text());
        } catch (const std::bad_alloc&) {
            refused = "Not enough memory to read " + name;
        }
        if (refused.empty()) break;
        ui.show_message(refused);
    }
    p.clear_all();
    ui.screen().cls();
    p.hooks.initialise_program(p, true);
    restore_config_text(p, file->text(), note);
    if (!p.store.allresident) {
        ui.clear_prompt_row();
        ui.input("WARNING! Raw data files required to be on disk! (<CR> to cont)");
    }
    return true;
}

}  // namespace kv
