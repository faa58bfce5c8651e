/*
 * Writes the "bench:" stamp lines for startup-probe and bare-view. stamp writes one line and
 * flushes it, and nowMs gives wall-clock milliseconds. stampFromPage waits for a view's first
 * finished load, then asks the document for one navigation-timing entry and stamps
 * performance.timeOrigin plus that entry, an epoch time comparable with nowMs.
 */
#pragma once
// The "bench: EVENT EPOCH-MILLISECONDS" lines that startup-probe and bare-view write to standard
// error, read by bench-startup.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <string>

namespace quillory::bench {

// Flushed at once because bench-startup polls the file while the program runs.
inline void stamp(const char* event, double epochMs) {
    std::fprintf(stderr, "bench: %s %.3f\n", event, epochMs);
    std::fflush(stderr);
}

// Converts g_get_real_time microseconds to milliseconds.
inline double nowMs() { return static_cast<double>(g_get_real_time()) / 1000.0; }

// Once the document has loaded, asks it when `entry` of its navigation timing happened.
inline void stampFromPage(WebKitWebView* view, const char* event, const char* entry) {
    // Owned by the signal connection and deleted by its destroy notifier. done limits the query to
    // the first WEBKIT_LOAD_FINISHED.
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
            // Waits for the load event when needed, because load-timing entries are 0 before it.
            // For example, entry "responseEnd" returns performance.timeOrigin + nav.responseEnd.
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
                    // If the script fails there is no value, nothing is stamped, and the reader
                    // sees the event missing.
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

}  // namespace quillory::bench
