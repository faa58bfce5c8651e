#pragma once

// What the shell's probes (programs that run the shell for a display suite) share: the key=value
// lines they report, and scripts run in their pages. The suites read the lines with
// report_lines.h.
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace quillory::testing {

// Writes "key=value" on standard output, flushed: the suite reads the file while the probe runs.
void report(const std::string& key, const std::string& value);

// A finished load is reported before the document's own load event may have fired; page-side
// checks start with this to wait for it.
inline constexpr const char* kAwaitLoad =
    "if (document.readyState !== 'complete')"
    "  await new Promise((r) => addEventListener('load', r, {once: true}));";

// How a script's result is handed on.
enum class PageResult {
    Json,  // as JSON; "undefined" for undefined
    Text,  // as a string, as String() converts it
};

// Runs `body` as an async function in the page of `view` and hands its result, in the form
// `form`, to `then`; a script that throws, or cannot run, gives "error: MESSAGE".
void evaluate(WebKitWebView* view, const std::string& body, PageResult form,
              std::function<void(std::string)> then);

}  // namespace quillory::testing
