/*
 * Loads the list of accepted failures from a text file and decides whether a finding is on it.
 * Screen, key and check have to be equal in full; the wildcard works for language and size alone.
 */
#include "Check.h"

#include <fstream>
#include <sstream>

namespace screens {

bool Expected::matches(const Finding& f) const {
    return screen == f.screen && (language == "*" || language == f.language) && (size == "*" || size == f.size) &&
           key == f.key && check == f.check;
}

bool readExpected(const std::string& path, std::vector<Expected>& out, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Blank and comment lines count too, so the number matches the file's own lines.
        ++number;
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') {
            continue;
        }
        std::istringstream fields(line);
        Expected e;
        e.line = number;
        // The fields split at white space, so a key cannot contain a space; the reason takes the
        // rest.
        fields >> e.screen >> e.language >> e.size >> e.key >> e.check;
        std::getline(fields, e.reason);
        const auto start = e.reason.find_first_not_of(" \t");
        e.reason = start == std::string::npos ? "" : e.reason.substr(start);
        if (e.check.empty() || e.reason.empty()) {
            error = path + ":" + std::to_string(number) +
                    ": an entry is: screen language size key check reason";
            // Entries read before the bad line stay in out.
            return false;
        }
        out.push_back(e);
    }
    return true;
}

} // namespace screens
