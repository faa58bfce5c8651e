#pragma once

#include "shell/host_config.h"

namespace quillory::app {

// The application configuration, compiled in.
shell::HostConfig hostConfig();

// What the host hands to the shell: the configuration, the page files, the default window icon,
// the package information and the compiled link-open scope.
shell::HostContext hostContext();

}  // namespace quillory::app
