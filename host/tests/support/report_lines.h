#pragma once

#include <string>
#include <utility>
#include <vector>

namespace quillory::testing {

// What a probe reports on standard output: "key=value" lines, in order.
using ReportLines = std::vector<std::pair<std::string, std::string>>;

// The key=value lines of `text`; a line without "=" is passed over.
ReportLines reportLines(const std::string& text);

// The values of every line with `key`, in order.
std::vector<std::string> values(const ReportLines& lines, const std::string& key);

}  // namespace quillory::testing
