// Completion of typed file names from the entries of the folder they name.
#include "ui/completion.h"

#include <cctype>

#include "platform/file_names.h"

namespace kv {

namespace {

// The first name's full length is the starting bound and each name can only lower it, so the list
// must not be empty. "Report.dat" and "reported" share 6.
std::size_t shared_length(const std::vector<std::string>& names) {
    std::size_t n = names.front().size();
    for (const std::string& s : names) {
        std::size_t i = 0;
        while (i < n && i < s.size() &&
               std::tolower((unsigned char)s[i]) == std::tolower((unsigned char)names.front()[i]))
            ++i;
        n = i;
    }
    return n;
}

}  // namespace

// The caret position must not lie beyond the end of the line. Candidates are returned even when
// the line itself is left alone, so the caller can still list them.
Completion complete_name(const std::string& line, std::size_t at, std::size_t max_len) {
    Completion c{line, at, {}};
    std::size_t start = 0;
    while (start < at && (line[start] == ' ' || line[start] == '\t')) ++start;
    if (start < at && line[start] == '"') ++start;
    const std::string typed = line.substr(start, at - start);
    std::string filled;
    if (typed == "~") {
        c.candidates = {"~/"};
        filled = "~/";
    } else {
        c.candidates = name_candidates(typed);
        if (c.candidates.empty()) return c;
        std::size_t slash = typed.rfind('/');
        // A candidate replaces just the part after the last slash; the folder stays as typed.
        // "data/re" with "Report.dat" and "reported" becomes "data/Report".
        std::size_t last = slash == std::string::npos ? 0 : slash + 1;
        filled =
            typed.substr(0, last) + c.candidates.front().substr(0, shared_length(c.candidates));
    }
    // The typed part is subtracted first: it is a piece of the line, so the unsigned difference
    // cannot wrap.
    if (line.size() - typed.size() + filled.size() > max_len) return c;
    c.line = line.substr(0, start) + filled + line.substr(at);
    c.at = start + filled.size();
    return c;
}

std::string candidate_row(const std::vector<std::string>& names, std::size_t width) {
    const std::string more = " ...";
    std::string row;
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string next = (row.empty() ? "" : row + "  ") + names[i];
        // While more names follow, four columns are held back for " ..."; the last name may use
        // the full width.
        std::size_t room = i + 1 < names.size() ? width - more.size() : width;
        if (next.size() > room) {
            if (row.empty()) return names[i].substr(0, room) + (i + 1 < names.size() ? more : "");
            return row + more;
        }
        row = std::move(next);
    }
    return row;
}

}  // namespace kv
