// The host exactly as `quillory` runs it, plus timestamps of the moments the start-up benchmark
// measures, written to standard error as "bench: EVENT EPOCH-MILLISECONDS" lines:
//   splash-loaded   the splash document's load event (its picture included)
//   main-dcl        the main document's DOMContentLoaded
//   main-nav, main-response, main-interactive
//                   its navigation start, the end of its response, and domInteractive
//   main-shown      the main window mapped on the screen
//   splash-closed   the splash window destroyed (the swap)
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <string>

#include "app/quillory_config.h"
#include "app/startup.h"
#include "shell/application.h"

namespace {

void stamp(const char* event, double epochMs) {
    std::fprintf(stderr, "bench: %s %.3f\n", event, epochMs);
    std::fflush(stderr);
}

double nowMs() { return static_cast<double>(g_get_real_time()) / 1000.0; }

// Once the document has loaded, asks it when `entry` of its navigation timing happened.
void stampFromPage(WebKitWebView* view, const char* event, const char* entry) {
    struct Ask {
        const char* event;
        const char* entry;
        bool done = false;
    };
    g_signal_connect_data(
        view, "load-changed",
        G_CALLBACK(+[](WebKitWebView* v, WebKitLoadEvent load, gpointer data) {
            auto* ask = static_cast<Ask*>(data);
            if (load != WEBKIT_LOAD_FINISHED || ask->done) return;
            ask->done = true;
            const std::string body =
                std::string(
                    "if (document.readyState !== 'complete')"
                    "  await new Promise((r) => addEventListener('load', r, {once: true}));"
                    "const nav = performance.getEntriesByType('navigation')[0];"
                    "return performance.timeOrigin + nav.") +
                ask->entry + ";";
            webkit_web_view_call_async_javascript_function(
                v, body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                [](GObject* source, GAsyncResult* result, gpointer data) {
                    auto* ask = static_cast<Ask*>(data);
                    JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
                        WEBKIT_WEB_VIEW(source), result, nullptr);
                    if (value) {
                        stamp(ask->event, jsc_value_to_double(value));
                        g_object_unref(value);
                    }
                },
                ask);
        }),
        new Ask{event, entry}, [](gpointer p, GClosure*) { delete static_cast<Ask*>(p); },
        GConnectFlags(0));
}

}  // namespace

int main() {
    quillory::shell::Builder builder;
    builder.setup([](quillory::shell::Application& app) -> std::optional<quillory::shell::Error> {
        stamp("setup", nowMs());
        if (auto splash = app.getWindow("splashscreen")) {
            stampFromPage(splash->webView(), "splash-loaded", "loadEventStart");
            g_signal_connect(
                splash->nativeWindow(), "destroy",
                G_CALLBACK(+[](GtkWidget*, gpointer) { stamp("splash-closed", nowMs()); }),
                nullptr);
        }
        if (auto main = app.getWindow("main")) {
            stampFromPage(main->webView(), "main-dcl", "domContentLoadedEventStart");
            stampFromPage(main->webView(), "main-nav", "startTime");
            stampFromPage(main->webView(), "main-response", "responseEnd");
            stampFromPage(main->webView(), "main-interactive", "domInteractive");
            g_signal_connect(main->nativeWindow(), "map-event",
                             G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer) -> gboolean {
                                 stamp("main-shown", nowMs());
                                 return FALSE;
                             }),
                             nullptr);
        }
        return quillory::app::hostSetup(app);
    });
    if (auto error = builder.run(quillory::app::hostContext())) {
        std::fprintf(stderr, "start-up failed: %s\n", error->debugDescription().c_str());
        return 101;
    }
    return 0;
}
