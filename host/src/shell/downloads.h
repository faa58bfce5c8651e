#pragma once

#include <optional>
#include <string>
#include <string_view>

typedef struct _WebKitWebContext WebKitWebContext;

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
std::optional<std::string> reserveDownloadPath(const std::string& folder, std::string_view suggested,
                                               std::string* error = nullptr);

// Routes every download of `context` into downloadFolder() through reserveDownloadPath().
void handleDownloads(WebKitWebContext* context);

}  // namespace quillory::shell
