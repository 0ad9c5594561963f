// Tab completion of the file name being typed in a file-name question.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kv {

struct Completion {
    std::string line;                     // the line with the name filled in as far as it goes
    std::size_t at = 0;                   // the caret after it
    std::vector<std::string> candidates;  // the names the typed one may go on to
};

// Completes the name that runs from the start of the answer (after blanks and an opening double
// quote) to the caret: its last part becomes the longest part all candidates share, compared
// without regard to case and spelled as the first of them spells it; a lone folder gets its "/".
// A bare "~" becomes "~/". The line is left as it is when that would pass max_len.
Completion complete_name(const std::string& line, std::size_t at, std::size_t max_len);

// As many of the names as fit in width columns, two blanks apart, with " ..." when some are left
// out.
std::string candidate_row(const std::vector<std::string>& names, std::size_t width);

}  // namespace kv
