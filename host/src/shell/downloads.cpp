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

namespace quillory::shell {

std::string downloadFolder() {
    const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    return folder ? folder : g_get_home_dir();
}

std::string safeDownloadName(std::string_view suggested) {
    std::string name(suggested);
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    if (name.empty() || name == "." || name == "..") return "download";
    return name;
}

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

std::optional<std::string> reserveDownloadPath(const std::string& folder, std::string_view suggested,
                                               std::string* error) {
    if (g_mkdir_with_parents(folder.c_str(), 0755) != 0) {
        if (error) *error = "cannot create " + folder + ": " + std::strerror(errno);
        return std::nullopt;
    }
    const std::string name = safeDownloadName(suggested);
    for (unsigned n = 0; n < 10000; ++n) {
        gchar* path = g_build_filename(folder.c_str(), numberedName(name, n).c_str(), nullptr);
        std::string candidate(path);
        g_free(path);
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

void onDownloadFailed(WebKitDownload* download, GError* failure, gpointer) {
    // Leave no empty reserved file behind for a download that never wrote anything.
    if (const char* destination = webkit_download_get_destination(download)) {
        gchar* path = g_str_has_prefix(destination, "file:")
                          ? g_filename_from_uri(destination, nullptr, nullptr)
                          : g_strdup(destination);
        struct stat st {};
        if (path && stat(path, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0) unlink(path);
        g_free(path);
    }
    std::fprintf(stderr, "Download failed: %s\n", failure ? failure->message : "unknown error");
    std::fflush(stderr);
}

gboolean onDecideDestination(WebKitDownload* download, gchar* suggested, gpointer) {
    std::string error;
    const auto path = reserveDownloadPath(downloadFolder(), suggested ? suggested : "", &error);
    if (!path) {
        std::fprintf(stderr, "Download refused: %s\n", error.c_str());
        std::fflush(stderr);
        webkit_download_cancel(download);
        return TRUE;
    }
    // The reserved (empty) file is ours to replace.
    webkit_download_set_allow_overwrite(download, TRUE);
    gchar* uri = g_filename_to_uri(path->c_str(), nullptr, nullptr);
    webkit_download_set_destination(download, uri);
    g_free(uri);
    return TRUE;
}

void onDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer) {
    g_signal_connect(download, "decide-destination", G_CALLBACK(onDecideDestination), nullptr);
    g_signal_connect(download, "failed", G_CALLBACK(onDownloadFailed), nullptr);
}

}  // namespace

void handleDownloads(WebKitWebContext* context) {
    g_signal_connect(context, "download-started", G_CALLBACK(onDownloadStarted), nullptr);
}

}  // namespace quillory::shell
