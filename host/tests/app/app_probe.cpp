// app_probe without-splashscreen|without-main|without-both|loop-ends-early
//
// Runs the host's own setup step over its own configuration: with windows left out, to see how a
// window missing at setup ends the process; or with both windows closed right after the setup
// step, so that the start-up task finds the event loop gone, and the process kept alive until the
// task has had its time.
#include <algorithm>
#include <chrono>
#include <thread>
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
    else if (mode != "loop-ends-early") {
        std::cerr << "usage: app_probe without-splashscreen|without-main|without-both|loop-ends-early\n";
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
    if (mode == "loop-ends-early") {
        builder.setup([](quillory::shell::Application& app) {
            auto result = quillory::app::hostSetup(app);
            for (const auto& window : app.windows()) window.close();
            return result;
        });
    } else {
        builder.setup(quillory::app::hostSetup);
    }
    if (auto error = builder.run(std::move(context))) {
        std::cerr << "run failed: " << error->debugDescription() << "\n";
        return 1;
    }
    if (mode == "loop-ends-early") {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        std::cerr << "probe: task had its time\n";
    }
    return 0;
}
