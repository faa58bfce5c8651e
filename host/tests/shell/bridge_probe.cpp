// bridge_probe SCENARIO COMMANDS
//
// Runs the shell alone with fixture windows over the pages of tests/shell/pages and lets a test
// act in those pages. SCENARIO picks the windows:
//   ops      "main" (no frame, resizable) and "other" (framed, not resizable), on bridge.html
//   pointer  "main" alone
//   splash   "splashscreen": full screen, transparent, no frame, not resizable, as a splash is
//   links    "main" on bridge.html and "base" on base.html (a <base target="_blank">)
//   downloads "main" on download-events.html, which listens to the download outcomes
// The web views show no context menu, so that a secondary press leaves nothing open.
// It reports "key=value" lines on standard output: "loaded.LABEL=yes" once a window's page has
// loaded, "started.LABEL=URI" for every load a web view starts, and for every line
// "LABEL<TAB>BODY" that the test appends to the file COMMANDS, BODY run as an async function in
// that window's page, "result.N=TEXT" (its result as JSON) with N counting the lines from 1. The
// BODY "!foreign" instead loads a page from another origin (https://example.org/foreign.html) in
// the window and answers "loading" (as JSON). The process ends when the last window has closed.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "core/embedded_assets.h"
#include "probe.h"
#include "shell/application.h"

using quillory::shell::Application;
using quillory::shell::Error;
using quillory::shell::WindowDefinition;
using namespace quillory::testing;

namespace {

WindowDefinition window(std::string label, std::string page, int x, int y, int width, int height) {
    WindowDefinition def;
    def.label = std::move(label);
    def.page = std::move(page);
    def.title = "Bridge " + def.label;
    def.x = x;
    def.y = y;
    def.width = width;
    def.height = height;
    return def;
}

std::vector<WindowDefinition> windowsOf(const std::string& scenario) {
    WindowDefinition main = window("main", "bridge.html", 200, 150, 480, 360);
    main.decorations = false;
    if (scenario == "ops") {
        WindowDefinition other = window("other", "bridge.html", 900, 150, 320, 240);
        other.resizable = false;
        return {main, other};
    }
    if (scenario == "pointer") return {main};
    if (scenario == "splash") {
        WindowDefinition splash = window("splashscreen", "bridge.html", 0, 0, 400, 200);
        splash.decorations = false;
        splash.resizable = false;
        splash.fullscreen = true;
        splash.transparent = true;
        return {splash};
    }
    if (scenario == "links") return {main, window("base", "base.html", 900, 150, 400, 300)};
    if (scenario == "downloads") {
        main.page = "download-events.html";
        return {main};
    }
    return {};
}

// Follows the command file: reads what has been appended since the last look.
struct Commands {
    Application app;
    std::string path;
    std::streamoff offset = 0;
    std::string partial;
    int count = 0;

    void poll() {
        std::ifstream in(path, std::ios::binary);
        if (!in) return;
        in.seekg(offset);
        std::string chunk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        offset += static_cast<std::streamoff>(chunk.size());
        partial += chunk;
        for (auto nl = partial.find('\n'); nl != std::string::npos; nl = partial.find('\n')) {
            run(partial.substr(0, nl));
            partial.erase(0, nl + 1);
        }
    }

    void run(const std::string& line) {
        const int n = ++count;
        const auto tab = line.find('\t');
        auto window = tab == std::string::npos ? std::nullopt : app.getWindow(line.substr(0, tab));
        if (!window || !window->isOpen()) {
            report("result." + std::to_string(n), "error: no such window");
            return;
        }
        if (line.substr(tab + 1) == "!foreign") {
            webkit_web_view_load_html(window->webView(), "<p>foreign</p>",
                                      "https://example.org/foreign.html");
            report("result." + std::to_string(n), "\"loading\"");
            return;
        }
        evaluate(window->webView(), line.substr(tab + 1), PageResult::Json,
                 [n](std::string text) { report("result." + std::to_string(n), text); });
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || windowsOf(argv[1]).empty()) {
        std::cerr << "usage: bridge_probe ops|pointer|splash|links|downloads COMMANDS\n";
        return 2;
    }
    quillory::shell::HostContext context;
    context.config.productName = "Bridge probe";
    context.config.version = "0.3.0";
    context.config.identifier = "org.example.bridgeprobe";
    context.config.windows = windowsOf(argv[1]);
    context.assets = quillory::core::builtAssetTable();
    context.package.name = "Bridge probe";
    context.package.version = *quillory::shell::SemanticVersion::parse("0.3.0");

    Commands* commands = nullptr;
    quillory::shell::Builder builder;
    builder.setup([&](Application& app) -> std::optional<Error> {
        for (const auto& w : app.windows()) {
            g_object_set(webkit_web_view_get_settings(w.webView()),
                         "enable-write-console-messages-to-stdout", TRUE, nullptr);
            g_signal_connect(w.webView(), "context-menu",
                             G_CALLBACK(+[](WebKitWebView*, WebKitContextMenu*, GdkEvent*,
                                            WebKitHitTestResult*, gpointer) { return TRUE; }),
                             nullptr);
            auto* label = new std::string(w.label());
            g_signal_connect_data(
                w.webView(), "load-changed",
                G_CALLBACK(+[](WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
                    const auto& windowLabel = *static_cast<std::string*>(data);
                    if (event == WEBKIT_LOAD_STARTED) {
                        report("started." + windowLabel, webkit_web_view_get_uri(view));
                    } else if (event == WEBKIT_LOAD_FINISHED) {
                        evaluate(view, std::string(kAwaitLoad) + "return 'yes';", PageResult::Json,
                                 [windowLabel](std::string text) {
                                     report("loaded." + windowLabel, text);
                                 });
                    }
                }),
                label, [](gpointer p, GClosure*) { delete static_cast<std::string*>(p); },
                GConnectFlags(0));
        }
        commands = new Commands{app, argv[2], 0, {}, 0};
        g_timeout_add(
            30,
            [](gpointer data) -> gboolean {
                static_cast<Commands*>(data)->poll();
                return G_SOURCE_CONTINUE;
            },
            commands);
        return std::nullopt;
    });
    if (auto error = builder.run(std::move(context))) {
        report("error", error->debugDescription());
        return 1;
    }
    report("ended", "yes");
    return 0;
}
