/*
 * Runs the application: a builder with hostSetup as its setup step is run on the compiled context.
 * A failure's description, prefixed with kStartupFailure, goes to fatalError.
 */
#include "app/host_main.h"

#include <string>

#include "app/quillory_config.h"
#include "app/startup.h"
#include "shell/application.h"
#include "shell/report.h"

namespace quillory::app {

namespace {
constexpr const char* kStartupFailure = "Running the Quillory application failed";
}

int hostMain() {
    shell::Builder builder;
    builder.setup(hostSetup);
    shell::HostContext context = hostContext();
    if (auto error = builder.run(std::move(context))) {
        shell::fatalError(std::string(kStartupFailure) + ": " + error->debugDescription());
    }
    return 0;
}

}  // namespace quillory::app
