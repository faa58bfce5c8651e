/*
 * Each download started on the web context gets a DownloadState attached to its WebKitDownload,
 * holding the shared outcome sink and the suggested name. On decide-destination, a free file name
 * in the user's download folder is reserved by creating the file exclusively, and WebKit is
 * allowed to overwrite it. A failure removes that file. Refusal, failure and finish all pass
 * through report, which calls the sink at most once per download.
 */
#include "shell/downloads.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "shell/glib_ptr.h"

namespace quillory::shell {

// Falls back to the home directory when no XDG download directory is set.
std::string downloadFolder() {
    const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    return folder ? folder : g_get_home_dir();
}

// Only '/' is replaced, so the name cannot name a path outside the folder. An empty name, "." or
// ".." becomes "download". For example, "../x" becomes ".._x".
std::string safeDownloadName(std::string_view suggested) {
    std::string name(suggested);
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    if (name.empty() || name == "." || name == "..") return "download";
    return name;
}

// Examples: ("report.pdf", 2) gives "report (2).pdf"; ("a.tar.gz", 1) gives "a.tar (1).gz";
// (".bashrc", 1) gives ".bashrc (1)" because that dot opens the name; ("a.b-c", 1) gives "a.b-c
// (1)" because '-' is not alphanumeric.
std::string numberedName(std::string_view name, unsigned n) {
    if (n == 0) return std::string(name);
    // The extension: a last "." that does not open the name, followed by letters and digits.
    std::size_t cut = name.size();
    const std::size_t dot = name.rfind('.');
    if (dot != std::string_view::npos && dot > 0 && dot + 1 < name.size()) {
        const std::string_view ext = name.substr(dot + 1);
        if (std::all_of(ext.begin(), ext.end(), [](unsigned char c) { return std::isalnum(c); })) {
            cut = dot;
        }
    }
    return std::string(name.substr(0, cut)) + " (" + std::to_string(n) + ")" +
           std::string(name.substr(cut));
}

// Tries n from 0 to 9999, so the first candidate is the plain name. The created file is closed at
// once but left empty on disk, which holds the name. Any error other than EEXIST stops the search
// immediately.
std::optional<std::string> reserveDownloadPath(const std::string& folder,
                                               std::string_view suggested, std::string* error) {
    if (g_mkdir_with_parents(folder.c_str(), 0755) != 0) {
        if (error) *error = "cannot create " + folder + ": " + std::strerror(errno);
        return std::nullopt;
    }
    const std::string name = safeDownloadName(suggested);
    for (unsigned n = 0; n < 10000; ++n) {
        const GCharPtr path(
            g_build_filename(folder.c_str(), numberedName(name, n).c_str(), nullptr));
        std::string candidate(path.get());
        // O_EXCL: the name is ours only if we created it, also against another process.
        const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            return candidate;
        }
        if (errno != EEXIST) {
            if (error) *error = "cannot create " + candidate + ": " + std::strerror(errno);
            return std::nullopt;
        }
    }
    if (error) *error = "no free name for " + name + " in " + folder;
    return std::nullopt;
}

namespace {

// What the shell keeps of one download, from its start to its one outcome.
struct DownloadState {
    std::shared_ptr<DownloadOutcomeSink> sink;
    std::string suggested;
    bool reported = false;  // WebKit emits `finished` after `failed` too
};

DownloadState* stateOf(WebKitDownload* download) {
    return static_cast<DownloadState*>(g_object_get_data(G_OBJECT(download), "quillory-download"));
}

std::string destinationPath(WebKitDownload* download) {
    const char* destination = webkit_download_get_destination(download);
    if (!destination) return {};
    const GCharPtr path(g_str_has_prefix(destination, "file:")
                            ? g_filename_from_uri(destination, nullptr, nullptr)
                            : g_strdup(destination));
    return path ? path.get() : "";
}

// The reported flag makes the first outcome, whether refusal, failure or finish, the only one the
// sink sees. The suggested name is filled in here so both kinds of outcome carry it. An empty sink
// is skipped.
void report(WebKitDownload* download, DownloadOutcome outcome) {
    DownloadState* st = stateOf(download);
    if (!st || st->reported) return;
    st->reported = true;
    outcome.name = st->suggested;
    if (*st->sink) (*st->sink)(webkit_download_get_web_view(download), outcome);
}

void fail(WebKitDownload* download, std::string reason) {
    DownloadOutcome outcome;
    outcome.folder = downloadFolder();
    outcome.reason = std::move(reason);
    report(download, std::move(outcome));
}

// The destination is removed only when lstat finds a regular file there, so a symlink at that path
// is neither followed nor deleted.
void onDownloadFailed(WebKitDownload* download, GError* failure, gpointer) {
    // The reserved file is ours: leave nothing of a download that did not finish.
    const std::string path = destinationPath(download);
    struct stat st {};
    if (!path.empty() && lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) unlink(path.c_str());
    DownloadState* state = stateOf(download);
    if (state && state->reported) return;  // refused already, and said so
    const std::string reason = failure ? failure->message : "unknown error";
    std::fprintf(stderr, "Download failed: %s\n", reason.c_str());
    std::fflush(stderr);
    fail(download, reason);
}

void onDownloadFinished(WebKitDownload* download, gpointer) {
    DownloadState* st = stateOf(download);
    if (!st || st->reported) return;
    DownloadOutcome outcome;
    outcome.finished = true;
    outcome.path = destinationPath(download);
    report(download, std::move(outcome));
}

// Both branches return TRUE, meaning this handler has chosen. On refusal the outcome is reported
// before the cancel, so the sink receives the reservation error.
gboolean onDecideDestination(WebKitDownload* download, gchar* suggested, gpointer) {
    if (DownloadState* st = stateOf(download)) st->suggested = suggested ? suggested : "";
    std::string error;
    const auto path = reserveDownloadPath(downloadFolder(), suggested ? suggested : "", &error);
    if (!path) {
        std::fprintf(stderr, "Download refused: %s\n", error.c_str());
        std::fflush(stderr);
        fail(download, error);
        webkit_download_cancel(download);
        return TRUE;
    }
    // The reserved (empty) file is ours to replace.
    webkit_download_set_allow_overwrite(download, TRUE);
    const GCharPtr uri(g_filename_to_uri(path->c_str(), nullptr, nullptr));
    webkit_download_set_destination(download, uri.get());
    return TRUE;
}

// The state is freed together with the download object through the destroy notify. It holds its
// own copy of the shared sink pointer.
void onDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer data) {
    auto* st =
        new DownloadState{*static_cast<std::shared_ptr<DownloadOutcomeSink>*>(data), {}, false};
    g_object_set_data_full(G_OBJECT(download), "quillory-download", st,
                           [](gpointer p) { delete static_cast<DownloadState*>(p); });
    g_signal_connect(download, "decide-destination", G_CALLBACK(onDecideDestination), nullptr);
    g_signal_connect(download, "failed", G_CALLBACK(onDownloadFailed), nullptr);
    g_signal_connect(download, "finished", G_CALLBACK(onDownloadFinished), nullptr);
}

}  // namespace

// The sink sits in a heap shared_ptr owned by the signal connection, and each download copies that
// pointer, so a download keeps its sink even if it outlives the connection.
void handleDownloads(WebKitWebContext* context, DownloadOutcomeSink sink) {
    g_signal_connect_data(
        context, "download-started", G_CALLBACK(onDownloadStarted),
        new std::shared_ptr<DownloadOutcomeSink>(
            std::make_shared<DownloadOutcomeSink>(std::move(sink))),
        [](gpointer p, GClosure*) { delete static_cast<std::shared_ptr<DownloadOutcomeSink>*>(p); },
        GConnectFlags(0));
}

}  // namespace quillory::shell
