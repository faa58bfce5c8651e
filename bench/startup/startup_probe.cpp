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
#include "page_stamps.h"
#include "shell/application.h"

using quillory::bench::nowMs;
using quillory::bench::stamp;
using quillory::bench::stampFromPage;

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
