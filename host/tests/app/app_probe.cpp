// app_probe without-splashscreen|without-main|without-both
//
// Runs the host's own setup step over its own configuration with windows left out, to see how a
// window missing at setup ends the process.
#include <algorithm>
#include <iostream>
#include <string>

#include "app/config.h"
#include "app/startup.h"
#include "shell/application.h"

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    std::vector<std::string> dropped;
    if (mode == "without-splashscreen") dropped = {"splashscreen"};
    else if (mode == "without-main") dropped = {"main"};
    else if (mode == "without-both") dropped = {"main", "splashscreen"};
    else {
        std::cerr << "usage: app_probe without-splashscreen|without-main|without-both\n";
        return 2;
    }
    quillory::shell::HostContext context = quillory::app::hostContext();
    std::erase_if(context.config.windows, [&](const quillory::shell::WindowDefinition& w) {
        return std::find(dropped.begin(), dropped.end(), w.label) != dropped.end();
    });
    // With no window at all the shell has nothing to create; keep one that the setup step does
    // not look for.
    if (context.config.windows.empty()) {
        quillory::shell::WindowDefinition other;
        other.label = "other";
        context.config.windows.push_back(other);
    }
    quillory::shell::Builder builder;
    builder.setup(quillory::app::hostSetup);
    if (auto error = builder.run(std::move(context))) {
        std::cerr << "run failed: " << error->debugDescription() << "\n";
        return 1;
    }
    return 0;
}
