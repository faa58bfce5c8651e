// bare-view DIST: the floor for bench-startup. A bare WebKitGTK program with the start-up layout
// of the host and nothing else: one web context with a data folder, a custom scheme that reads
// the files of DIST from the disk, the hidden main window (1280 x 720, undecorated) made first,
// then the shown splash window (full screen, transparent, undecorated), and after two seconds the
// splash window closed and the main window shown. No page script, bridge, downloads or drops.
// Writes the same "bench: EVENT EPOCH-MILLISECONDS" lines as startup-probe.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <string>

#include "page_stamps.h"

namespace {

using quillory::bench::nowMs;
using quillory::bench::stamp;
using quillory::bench::stampFromPage;

// Holds the DIST folder from the command line. main sets it before the loop runs, and serve reads
// every file relative to it.
std::string gDist;

// Chooses the type by suffix only. For example, "/assets/index-a.mjs" gives text/javascript. Any
// other suffix, or none, gives application/octet-stream.
const char* mediaType(const std::string& path) {
    auto ends = [&](const char* ext) { return g_str_has_suffix(path.c_str(), ext); };
    if (ends(".html")) return "text/html";
    if (ends(".js") || ends(".mjs")) return "text/javascript";
    if (ends(".css")) return "text/css";
    if (ends(".png")) return "image/png";
    if (ends(".svg")) return "image/svg+xml";
    if (ends(".json")) return "application/json";
    return "application/octet-stream";
}

// Answers a request on the bare scheme from the disk. An empty path or "/" becomes /index.html. A
// path containing "..", or a file that cannot be read, falls back to DIST/index.html, so an
// unknown route still gets the page. The request fails with NOT_FOUND only when index.html itself
// cannot be read.
void serve(WebKitURISchemeRequest* request, gpointer) {
    std::string path = webkit_uri_scheme_request_get_path(request);
    if (path.empty() || path == "/") path = "/index.html";
    // A path of the built page only: no "..".
    gchar* file = path.find("..") == std::string::npos
                      ? g_build_filename(gDist.c_str(), path.c_str(), nullptr)
                      : nullptr;
    // Filled by g_file_get_contents. Its ownership passes to the memory stream, which frees it
    // with g_free.
    gchar* contents = nullptr;
    gsize length = 0;
    if (!file || !g_file_get_contents(file, &contents, &length, nullptr)) {
        g_free(file);
        if (!g_file_get_contents((gDist + "/index.html").c_str(), &contents, &length, nullptr)) {
            GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found");
            webkit_uri_scheme_request_finish_error(request, error);
            g_error_free(error);
            return;
        }
        // Reset so that the media type below matches the index.html actually served, not the name
        // that was asked for.
        path = "/index.html";
    } else {
        g_free(file);
    }
    GInputStream* stream = g_memory_input_stream_new_from_data(contents, length, g_free);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, length);
    webkit_uri_scheme_response_set_content_type(response, mediaType(path));
    // Sends the type again as an HTTP header, next to Access-Control-Allow-Origin "*" for the
    // CORS-enabled scheme.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", mediaType(path));
    soup_message_headers_append(headers, "Access-Control-Allow-Origin", "*");
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
}

// Builds an undecorated top-level window around a new web view on the shared context, each view
// with its own user content manager. Only the view is shown, so the caller decides when the window
// appears. The view is returned through viewOut.
GtkWidget* makeWindow(WebKitWebContext* context, int width, int height, const char* role,
                      GtkWidget** viewOut) {
    GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                              "user-content-manager",
                                              webkit_user_content_manager_new(), nullptr));
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_role(GTK_WINDOW(window), role);
    gtk_window_set_default_size(GTK_WINDOW(window), width, height);
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    gtk_container_add(GTK_CONTAINER(window), view);
    gtk_widget_show(view);
    *viewOut = view;
    return window;
}

}  // namespace

int main(int argc, char** argv) {
    // Without DIST the program exits with code 2 before initialising GTK.
    if (argc < 2) {
        std::fprintf(stderr, "usage: bare-view DIST\n");
        return 2;
    }
    gDist = argv[1];
    gtk_init(&argc, &argv);

    // Data and cache go to "bare-view" folders under the user's data and cache directories, so
    // every run uses the same profile location.
    gchar* dataDir = g_build_filename(g_get_user_data_dir(), "bare-view", nullptr);
    gchar* cacheDir = g_build_filename(g_get_user_cache_dir(), "bare-view", nullptr);
    auto* manager = WEBKIT_WEBSITE_DATA_MANAGER(
        g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", dataDir,
                     "base-cache-directory", cacheDir, nullptr));
    g_free(dataDir);
    g_free(cacheDir);
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
    // The scheme is registered on the context before either view loads. Marking it secure and
    // CORS-enabled gives its pages a secure origin and lets cross-origin requests reach it.
    webkit_web_context_register_uri_scheme(context, "bare", serve, nullptr, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, "bare");
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "bare");

    // Static so that the capture-less lambdas, turned into plain function pointers with "+", can
    // reach it without user data. The same holds for mainWindow and splash.
    static GMainLoop* loop = g_main_loop_new(nullptr, FALSE);

    GtkWidget* mainView = nullptr;
    // The main window is made first and its page stamps are hooked before its load starts, so no
    // load-changed event is missed. It stays hidden until the timer fires.
    static GtkWidget* mainWindow = makeWindow(context, 1280, 720, "main", &mainView);
    stampFromPage(WEBKIT_WEB_VIEW(mainView), "main-dcl", "domContentLoadedEventStart");
    stampFromPage(WEBKIT_WEB_VIEW(mainView), "main-nav", "startTime");
    stampFromPage(WEBKIT_WEB_VIEW(mainView), "main-response", "responseEnd");
    stampFromPage(WEBKIT_WEB_VIEW(mainView), "main-interactive", "domInteractive");
    // Stamps main-shown when the window is actually mapped. Returning FALSE lets other handlers
    // see the event.
    g_signal_connect(mainWindow, "map-event",
                     G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer) -> gboolean {
                         stamp("main-shown", nowMs());
                         return FALSE;
                     }),
                     nullptr);
    // Destroying the main window quits the loop, which ends the program with 0.
    g_signal_connect(mainWindow, "destroy",
                     G_CALLBACK(+[](GtkWidget*, gpointer) { g_main_loop_quit(loop); }), nullptr);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(mainView), "bare://localhost/");

    GtkWidget* splashView = nullptr;
    // Made after the main window. Its 400 x 200 size is requested before the window is set to full
    // screen.
    static GtkWidget* splash = makeWindow(context, 400, 200, "splashscreen", &splashView);
    GdkScreen* screen = gtk_widget_get_screen(splash);
    // An RGBA visual exists only on a compositing screen. Without one the splash window stays
    // opaque.
    if (GdkVisual* visual = gdk_screen_get_rgba_visual(screen))
        gtk_widget_set_visual(splash, visual);
    gtk_widget_set_app_paintable(splash, TRUE);
    const GdkRGBA clear{0, 0, 0, 0};
    // A fully transparent view background lets any transparency in the splash page show through
    // the window.
    webkit_web_view_set_background_color(WEBKIT_WEB_VIEW(splashView), &clear);
    gtk_window_set_resizable(GTK_WINDOW(splash), FALSE);
    gtk_window_fullscreen(GTK_WINDOW(splash));
    stampFromPage(WEBKIT_WEB_VIEW(splashView), "splash-loaded", "loadEventStart");
    g_signal_connect(splash, "destroy",
                     G_CALLBACK(+[](GtkWidget*, gpointer) { stamp("splash-closed", nowMs()); }),
                     nullptr);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(splashView), "bare://localhost/splashscreen.html");
    gtk_widget_show(splash);

    // After 2000 ms the splash window is destroyed, which stamps splash-closed, and only then is
    // the main window shown. G_SOURCE_REMOVE makes the timer fire once.
    g_timeout_add(
        2000,
        +[](gpointer) -> gboolean {
            gtk_widget_destroy(splash);
            gtk_widget_show(mainWindow);
            return G_SOURCE_REMOVE;
        },
        nullptr);

    g_main_loop_run(loop);
    return 0;
}
