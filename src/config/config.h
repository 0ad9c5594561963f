// The saved configuration: the whole plot state, with the data, in a text file.
#pragma once

#include <string>
#include <string_view>

#include "core/program.h"

namespace kv {

// "Plot/config-save": asks for the file name and writes the configuration.
void save_config(Program& p);

// "Restore-plot/config": asks for the file name until one names a file that can be restored;
// only then is the program reset, initialised and given the file's configuration. False when the
// question was answered empty: the program is as it was. A note for the status row, once the
// plot is drawn, goes to *note (a last set the file holds only part of).
bool restore_config(Program& p, std::string* note = nullptr);

// The configuration file of the program's present state.
std::string config_text(Program& p);

// Reads a configuration file's text into the program. "" when it was read; otherwise the message
// that says why it was refused, and the program is as it was. The note of restore_config goes to
// *note, which is left alone when there is none.
std::string restore_config_text(Program& p, std::string_view text, std::string* note = nullptr);

// Why a configuration file's text would be refused, or "" when it would be read.
std::string config_refusal(std::string_view text);

}  // namespace kv
