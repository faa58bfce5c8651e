#pragma once

#include <string>

#include "process.h"

namespace quillory::testing {

// A fresh home folder with its own XDG folders, removed when the object goes away.
class TempHome {
public:
    explicit TempHome(const std::string& name);
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;
    ~TempHome();

    const std::string& path() const { return path_; }
    std::string dataHome() const { return path_ + "/.local/share"; }
    std::string configHome() const { return path_ + "/.config"; }
    std::string cacheHome() const { return path_ + "/.cache"; }
    std::string runtimeDir() const { return path_ + "/.run"; }

    // HOME and the XDG folders pointing here.
    EnvChanges environment() const;

    // Names `folder` as the user's Downloads folder (in user-dirs.dirs); it need not exist.
    void setDownloadFolder(const std::string& folder) const;

private:
    std::string path_;
};

}  // namespace quillory::testing
