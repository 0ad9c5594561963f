// Typed names beyond the folder they are typed in: the home folder's "~", and the entries a
// partly typed name may go on to.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kv {

// A leading "~" or "~/" stands for the home folder ($HOME, else the user's entry in the password
// file); any other name, "~user" included, is returned as it is.
std::string home_name(std::string_view typed);

// The entries of the folder a partly typed name names whose names begin with its last part,
// compared without regard to case: plain files and folders (a folder's name ends in "/"), hidden
// ones only when the last part begins with ".", in name order.
std::vector<std::string> name_candidates(std::string_view typed);

}  // namespace kv
