// The home folder of typed names and the candidates of a partly typed one.
#include "platform/file_names.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/files.h"

namespace kv {

namespace {

// Turns a typed "~" name into a path under the home folder, and lists what a partly typed name
// could become. name_candidates cuts the name at its last slash, has resolve_name find the folder,
// and filters that folder's entries by the rest. No state is kept between calls.
std::string home_folder() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return "";
}

bool starts_ignoring_case(std::string_view name, std::string_view prefix) {
    if (prefix.size() > name.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower((unsigned char)name[i]) != std::tolower((unsigned char)prefix[i]))
            return false;
    return true;
}

}  // namespace

std::string home_name(std::string_view typed) {
    if (typed.empty() || typed[0] != '~' || (typed.size() > 1 && typed[1] != '/'))
        return std::string(typed);
    std::string home = home_folder();
    if (home.empty()) return std::string(typed);
    // With the home "/home/u", "~" gives "/home/u" and "~/" gives "/home/u/"; from three
    // characters on, what follows "~/" is appended below.
    if (typed.size() <= 2) return typed.size() == 1 ? home : home + "/";
    if (home.back() != '/') home += '/';
    return home + std::string(typed.substr(2));
}

std::vector<std::string> name_candidates(std::string_view typed) {
    std::size_t slash = typed.rfind('/');
    std::string folder_part =
        slash == std::string_view::npos ? "" : std::string(typed.substr(0, slash + 1));
    // For "DOCS/re" the folder part is "DOCS/" and the last part "re"; the results hold entry
    // names alone, without the folder.
    std::string_view last = slash == std::string_view::npos ? typed : typed.substr(slash + 1);
    std::string folder = folder_part.empty() ? "." : resolve_name(folder_part);
    std::vector<std::string> found;
    DIR* d = opendir(folder.c_str());
    if (!d) return found;
    while (dirent* e = readdir(d)) {
        std::string_view name = e->d_name;
        if (name == "." || name == "..") continue;
        if (name[0] == '.' && (last.empty() || last[0] != '.')) continue;
        if (!starts_ignoring_case(name, last)) continue;
        std::string path = folder + (folder.back() == '/' ? "" : "/") + std::string(name);
        struct stat st;
        // stat follows links, so a link to a folder gets its "/", and a dangling link is left out.
        if (stat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode))
            found.push_back(std::string(name) + "/");
        else if (S_ISREG(st.st_mode))
            found.emplace_back(name);
    }
    closedir(d);
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace kv
