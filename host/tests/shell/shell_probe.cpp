// shell_probe SCENARIO [ARG]
//
// Runs the shell alone, with a fixture HostContext over the pages of tests/shell/pages, and reports
// what it sees as "key=value" lines on standard output. The suite in shell_tests.cpp drives it.
//
//   windows          four windows; reports their creation at setup, then posts show/close from a
//                    worker and reports the order the main loop carried them out in
//   storage VALUE    stores VALUE in the page's local storage (VALUE "-": stores nothing), reports
//                    what the storage holds once the page has loaded, and closes
//   pages            reports what a module page and a reloaded route page got from the local origin
//   download         saves a Blob twice through a download link and waits to be closed
//   drop WHO         a page to drop files on, taken by the shell (WHO "shell") or left to the web
//                    view ("webview"); reports every committed load and the address at close
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <functional>
#include <iostream>
#include <mutex>
#include <string>
#include <vector>

#include "core/embedded_assets.h"
#include "probe.h"
#include "shell/application.h"
#include "shell/worker_pool.h"

using quillory::shell::Application;
using quillory::shell::Error;
using quillory::shell::WindowDefinition;
using quillory::shell::WindowHandle;
using namespace quillory::testing;

namespace {

WindowDefinition window(std::string label, std::string page, bool visible = true) {
    WindowDefinition def;
    def.label = std::move(label);
    def.page = std::move(page);
    def.width = 320;
    def.height = 240;
    def.visible = visible;
    return def;
}

quillory::shell::HostContext fixtureContext(std::vector<WindowDefinition> windows) {
    quillory::shell::HostContext context;
    context.config.productName = "Shell probe";
    context.config.version = "0.1.0";
    context.config.identifier = "org.example.shellprobe";
    context.config.windows = std::move(windows);
    context.assets = quillory::core::builtAssetTable();
    context.package.name = "Shell probe";
    context.package.version = *quillory::shell::SemanticVersion::parse("0.1.0");
    return context;
}

// Runs `then` at every finished load of the web view until it returns true.
void onLoaded(WebKitWebView* view, std::function<bool(WebKitWebView*)> then) {
    struct Wait {
        std::function<bool(WebKitWebView*)> then;
        bool done = false;
    };
    auto* wait = new Wait{std::move(then)};
    g_signal_connect_data(
        view, "load-changed",
        G_CALLBACK(+[](WebKitWebView* v, WebKitLoadEvent event, gpointer data) {
            auto* w = static_cast<Wait*>(data);
            if (event != WEBKIT_LOAD_FINISHED || w->done) return;
            w->done = w->then(v);
        }),
        wait, [](gpointer p, GClosure*) { delete static_cast<Wait*>(p); }, GConnectFlags(0));
}

void closeWindow(Application& app, const std::string& label) {
    if (auto w = app.getWindow(label)) w->close();
}

// ---- windows ----------------------------------------------------------------------------------

int runWindows() {
    const std::vector<std::string> labels = {"zeta", "alpha", "mid", "beta"};
    std::vector<WindowDefinition> defs;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        defs.push_back(window(labels[i], i == 0 ? "index.html" : "storage.html", i == 0));
    }

    std::vector<std::string> log;  // main thread only
    int setupCalls = 0;
    std::optional<WindowHandle> kept;

    quillory::shell::Builder builder;
    builder.setup([&](Application& app) -> std::optional<Error> {
        ++setupCalls;
        std::vector<WindowHandle> handles = app.windows();
        for (const WindowHandle& w : handles) {
            const char* uri = webkit_web_view_get_uri(w.webView());
            GtkWidget* widget = GTK_WIDGET(w.nativeWindow());
            gtk_widget_realize(widget);
            report("created", w.label() + " xid=" +
                                  std::to_string(GDK_WINDOW_XID(gtk_widget_get_window(widget))) +
                                  " uri=" + (uri ? uri : "") +
                                  " mapped=" + (gtk_widget_get_mapped(widget) ? "yes" : "no"));
            auto* logp = &log;
            struct Ev {
                std::vector<std::string>* log;
                std::string entry;
            };
            g_signal_connect_data(
                widget, "map", G_CALLBACK(+[](GtkWidget*, gpointer d) {
                    auto* e = static_cast<Ev*>(d);
                    e->log->push_back(e->entry);
                }),
                new Ev{logp, "show " + w.label()},
                [](gpointer p, GClosure*) { delete static_cast<Ev*>(p); }, GConnectFlags(0));
            g_signal_connect_data(
                widget, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer d) {
                    auto* e = static_cast<Ev*>(d);
                    e->log->push_back(e->entry);
                }),
                new Ev{logp, "close " + w.label()},
                [](gpointer p, GClosure*) { delete static_cast<Ev*>(p); }, GConnectFlags(0));
        }
        kept = handles.front();
        report("setup", "labels=" + std::to_string(handles.size()));

        // From a worker: walk the row of windows, showing the next before closing the last one,
        // and close the first one twice (the second does nothing).
        (void)quillory::shell::spawn([handles] {
            std::vector<std::string> posted;
            for (std::size_t i = 1; i < handles.size(); ++i) {
                handles[i].show();
                posted.push_back("show " + handles[i].label());
                handles[i - 1].close();
                posted.push_back("close " + handles[i - 1].label());
            }
            handles[0].close();
            handles.back().close();
            posted.push_back("close " + handles.back().label());
            std::string joined;
            for (const auto& p : posted) joined += (joined.empty() ? "" : ",") + p;
            report("posted", joined);
        });
        return std::nullopt;
    });
    auto error = builder.run(fixtureContext(defs));
    if (error) {
        report("error", error->debugDescription());
        return 1;
    }
    std::string joined;
    for (const auto& e : log) joined += (joined.empty() ? "" : ",") + e;
    report("carried-out", joined);
    report("setup-calls", std::to_string(setupCalls));
    // The loop has ended: a post can no longer be made, and says so.
    auto late = kept->show();
    report("post-after-end", late ? late->debugDescription() : "accepted");
    return 0;
}

// ---- storage ----------------------------------------------------------------------------------

int runStorage(const std::string& value) {
    const std::string page = value == "-" ? "storage.html" : "storage.html?value=" + value;
    quillory::shell::Builder builder;
    builder.setup([](Application& app) -> std::optional<Error> {
        auto w = app.getWindow("storage");
        onLoaded(w->webView(), [app](WebKitWebView* view) mutable {
            evaluate(view,
                     std::string(kAwaitLoad) + "return String(localStorage.getItem('probe'));",
                     PageResult::Text, [app](std::string stored) mutable {
                         report("stored", stored);
                         closeWindow(app, "storage");
                     });
            return true;
        });
        return std::nullopt;
    });
    auto error = builder.run(fixtureContext({window("storage", page)}));
    if (error) {
        report("error", error->debugDescription());
        return 1;
    }
    return 0;
}

// ---- pages ------------------------------------------------------------------------------------

int runPages() {
    quillory::shell::Builder builder;
    builder.setup([](Application& app) -> std::optional<Error> {
        for (const auto& w : app.windows()) {
            g_object_set(webkit_web_view_get_settings(w.webView()),
                         "enable-write-console-messages-to-stdout", TRUE, nullptr);
        }
        onLoaded(app.getWindow("modules")->webView(), [app](WebKitWebView* view) mutable {
            evaluate(view, std::string(kAwaitLoad) + "return await window.__ready;",
                     PageResult::Text, [app](std::string result) mutable {
                         report("modules", result);
                         closeWindow(app, "modules");
                     });
            return true;
        });
        // The main document moves itself to /leads and reloads there; what counts is the
        // document of the reload.
        onLoaded(app.getWindow("reload")->webView(), [app](WebKitWebView* view) mutable {
            evaluate(view,
                     std::string(kAwaitLoad) +
                         "if (performance.getEntriesByType('navigation')[0].type !== 'reload')"
                         "  return '';"
                         "return JSON.stringify({path: location.pathname,"
                         " doc: document.body.dataset.doc, seenAtStart: window.__seenAtStart,"
                         " label: window.__QUILLORY_INTERNALS__.windowLabel,"
                         " handler: typeof window.__QUILLORY_INTERNALS__.invoke});",
                     PageResult::Text, [app](std::string result) mutable {
                         if (result.empty() || result.starts_with("error:")) return;
                         report("reload", result);
                         closeWindow(app, "reload");
                     });
            return false;  // the reload's own load ends it, through the close
        });
        return std::nullopt;
    });
    auto error = builder.run(
        fixtureContext({window("modules", "modules.html"), window("reload", "index.html")}));
    if (error) {
        report("error", error->debugDescription());
        return 1;
    }
    return 0;
}

// ---- drop -------------------------------------------------------------------------------------

int runDrop(bool shellTakesDrops) {
    quillory::shell::Builder builder;
    builder.setup([](Application& app) -> std::optional<Error> {
        auto w = app.getWindow("drop");
        g_signal_connect(w->webView(), "load-changed",
                         G_CALLBACK(+[](WebKitWebView* v, WebKitLoadEvent event, gpointer) {
                             if (event == WEBKIT_LOAD_COMMITTED) {
                                 report("committed", webkit_web_view_get_uri(v));
                             }
                         }),
                         nullptr);
        onLoaded(w->webView(), [](WebKitWebView*) {
            report("loaded", "yes");
            return true;
        });
        g_signal_connect(w->nativeWindow(), "delete-event",
                         G_CALLBACK(+[](GtkWidget* win, GdkEvent*, gpointer) -> gboolean {
                             WebKitWebView* v = WEBKIT_WEB_VIEW(gtk_bin_get_child(GTK_BIN(win)));
                             report("final-uri", webkit_web_view_get_uri(v));
                             return FALSE;
                         }),
                         nullptr);
        return std::nullopt;
    });
    WindowDefinition def = window("drop", "drop.html");
    def.fileDropEnabled = shellTakesDrops;
    auto error = builder.run(fixtureContext({def}));
    if (error) {
        report("error", error->debugDescription());
        return 1;
    }
    return 0;
}

// ---- download ---------------------------------------------------------------------------------

int runDownload() {
    quillory::shell::Builder builder;
    auto error = builder.run(fixtureContext({window("download", "download.html")}));
    if (error) {
        report("error", error->debugDescription());
        return 1;
    }
    report("ended", "yes");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string scenario = argc > 1 ? argv[1] : "";
    if (scenario == "windows") return runWindows();
    if (scenario == "storage" && argc > 2) return runStorage(argv[2]);
    if (scenario == "pages") return runPages();
    if (scenario == "download") return runDownload();
    if (scenario == "drop" && argc > 2) return runDrop(std::string(argv[2]) == "shell");
    std::cerr << "usage: shell_probe windows|storage VALUE|pages|download|drop shell|webview\n";
    return 2;
}
