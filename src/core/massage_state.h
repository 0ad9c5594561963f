// The massage menu's state.
#pragma once

#include <string>

namespace kv {

struct MassageState {
    std::string masschoice;
    std::string xory;  // "X" selects the X column, anything else Y
};

}  // namespace kv
