#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitWebView WebKitWebView;

namespace quillory::shell {

// The folder downloads go to: the user's Downloads folder, or the home folder when none is
// configured.
std::string downloadFolder();

// `suggested` made safe as one file name: every "/" becomes "_"; an empty name, "." and ".."
// become "download".
std::string safeDownloadName(std::string_view suggested);

// The n-th name tried for `name`: the name itself for 0, else " (n)" put before its extension
// ("a.docx" → "a (1).docx"). The extension is what follows the last "." when that is letters and
// digits only and the "." does not open the name; a name without one gets the number at its end.
std::string numberedName(std::string_view name, unsigned n);

// Creates `folder` when missing and reserves in it the first free name of the series above by
// creating that file empty; the full path, or nothing (with `error` set) when nothing could be
// created.
std::optional<std::string> reserveDownloadPath(const std::string& folder,
                                               std::string_view suggested,
                                               std::string* error = nullptr);

// How one download ended, for the page that started it: exactly one of these per download.
struct DownloadOutcome {
    bool finished = false;  // the whole file is in place
    std::string name;    // the name the web view suggested (what the page gave, after its last "/")
    std::string path;    // finished: the full saved path
    std::string folder;  // failed: the folder it was to go to
    std::string reason;  // failed: why
};

// Called on the main thread with the web view that started the download (nothing when WebKit
// names none).
using DownloadOutcomeSink = std::function<void(WebKitWebView* view, const DownloadOutcome&)>;

// Routes every download of `context` into downloadFolder() through reserveDownloadPath(), and
// tells `sink` how each one ended. A download that does not finish leaves no file behind.
void handleDownloads(WebKitWebContext* context, DownloadOutcomeSink sink);

}  // namespace quillory::shell
