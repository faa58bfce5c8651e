/*
 * Splits probe output into key=value pairs in line order and picks out the values of one key. Only
 * the first '=' separates, so "a=b=c" gives key "a" and value "b=c".
 */
#include "report_lines.h"

#include <sstream>

namespace quillory::testing {

ReportLines reportLines(const std::string& text) {
    ReportLines lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        if (eq != std::string::npos) lines.emplace_back(line.substr(0, eq), line.substr(eq + 1));
    }
    return lines;
}

std::vector<std::string> values(const ReportLines& lines, const std::string& key) {
    std::vector<std::string> found;
    for (const auto& [k, v] : lines) {
        if (k == key) found.push_back(v);
    }
    return found;
}

}  // namespace quillory::testing
