// app_probe without-splashscreen|without-main|without-both|loop-ends-early|windows-only
//
// Runs the host's own setup step over its own configuration: with windows left out, to see how a
// window missing at setup ends the process; or with both windows closed right after the setup
// step, so that the start-up task finds the event loop gone, and the process kept alive until the
// task has had its time. "windows-only" runs the program's windows and pages with no start-up
// task, so that the splash stays as it is first shown for as long as a test looks at it: it
// reports "loaded.LABEL=yes" once the page of LABEL has loaded, its pictures decoded and two
// frames drawn.
#include <algorithm>
#include <chrono>
#include <thread>
#include <iostream>
#include <string>

#include "app/quillory_config.h"
#include "app/startup.h"
#include "probe.h"
#include "shell/application.h"

namespace {

// After a page's load: its pictures decoded and two frames drawn with them.
constexpr const char* kPainted =
    "await Promise.all([...document.images].map((i) => i.decode().catch(() => {})));"
    "await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));"
    "return 'yes';";

void reportLoads(const quillory::shell::Application& app) {
    for (const auto& w : app.windows()) {
        g_signal_connect_data(
            w.webView(), "load-changed",
            G_CALLBACK(+[](WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
                if (event != WEBKIT_LOAD_FINISHED) return;
                const std::string label = *static_cast<std::string*>(data);
                quillory::testing::evaluate(
                    view, std::string(quillory::testing::kAwaitLoad) + kPainted,
                    quillory::testing::PageResult::Text, [label](std::string text) {
                        quillory::testing::report("loaded." + label, text);
                    });
            }),
            new std::string(w.label()),
            [](gpointer p, GClosure*) { delete static_cast<std::string*>(p); }, GConnectFlags(0));
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    std::vector<std::string> dropped;
    if (mode == "without-splashscreen")
        dropped = {"splashscreen"};
    else if (mode == "without-main")
        dropped = {"main"};
    else if (mode == "without-both")
        dropped = {"main", "splashscreen"};
    else if (mode != "loop-ends-early" && mode != "windows-only") {
        std::cerr
            << "usage: app_probe "
               "without-splashscreen|without-main|without-both|loop-ends-early|windows-only\n";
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
    } else if (mode == "windows-only") {
        builder.setup(
            [](quillory::shell::Application& app) -> std::optional<quillory::shell::Error> {
                reportLoads(app);
                return std::nullopt;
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
