// The refusals shared by the name questions of the writer, the HPGL file and the configuration.
#include "ui/output_name.h"

#include "platform/files.h"

namespace kv {

OutputName check_output_name(Console& ui, const std::string& name) {
    if (has_wildcards(name)) {
        ui.show_message("No wildcards in a name to write");
        return OutputName::refused;
    }
    const OutputNode node = output_node(name);
    if (node.kind == OutputKind::refused) {
        ui.show_message("Cannot write " + name);
        return OutputName::refused;
    }
    return node.taken ? OutputName::taken : OutputName::free;
}

}  // namespace kv
