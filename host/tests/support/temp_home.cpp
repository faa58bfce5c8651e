/*
 * Creates a uniquely named folder under TMPDIR, or under /tmp when TMPDIR is unset or empty, with
 * the XDG subfolders inside it, and removes the whole tree on destruction. environment() points
 * HOME and the XDG variables at it.
 */
#include "temp_home.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace quillory::testing {

TempHome::TempHome(const std::string& name) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quillory-" + name + "-XXXXXX";
    // mkdtemp fills in the trailing X's in pattern's own buffer, so pattern holds the created path
    // afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
    path_ = pattern;
    for (const auto& dir : {dataHome(), configHome(), cacheHome(), runtimeDir()}) {
        std::filesystem::create_directories(dir);
    }
    // The runtime folder is limited to its owner, unlike the others, which keep the process's
    // default mode.
    chmod(runtimeDir().c_str(), 0700);
}

TempHome::~TempHome() {
    std::error_code ignored;
    // Errors are discarded, so the destructor never throws.
    std::filesystem::remove_all(path_, ignored);
}

EnvChanges TempHome::environment() const {
    return {{"HOME", path_},
            {"XDG_DATA_HOME", dataHome()},
            {"XDG_CONFIG_HOME", configHome()},
            {"XDG_CACHE_HOME", cacheHome()},
            {"XDG_RUNTIME_DIR", runtimeDir()}};
}

void TempHome::setDownloadFolder(const std::string& folder) const {
    std::ofstream out(configHome() + "/user-dirs.dirs");
    out << "XDG_DOWNLOAD_DIR=\"" << folder << "\"\n";
}

}  // namespace quillory::testing
