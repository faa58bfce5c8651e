#include "shell/window_factory.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <cctype>
#include <string>
#include <vector>

#include "shell/automation.h"
#include "shell/bridge_entry.h"
#include "shell/file_drops.h"
#include "shell/glib_ptr.h"
#include "shell/page_messages.h"
#include "shell/pointer_input.h"

namespace quillory::shell {

// The shell's page script (page_script.js) and the bridge's relay (bridge_relay.js), embedded
// at build.
extern const char kPageScriptSource[];
extern const char kBridgeRelaySource[];

namespace {

// ---- Page messages ----------------------------------------------------------------------------

struct MessageSource {
    std::shared_ptr<ApplicationState> state;
    std::shared_ptr<WindowRecord> record;
};

gboolean onPageMessage(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                       gpointer data) {
    auto* source = static_cast<MessageSource*>(data);
    if (!source->record->webView) return FALSE;
    const GCharPtr json(jsc_value_to_json(value, 0));
    std::string body = json ? json.get() : "null";
    const char* url = webkit_web_view_get_uri(source->record->webView);
    PageMessage message(WindowHandle(source->record, source->state->loop), url ? url : "",
                        std::move(body),
                        makePageReply(reply, jsc_value_get_context(value), source->state->loop));
    Application app(source->state);
    handlePageMessage(app, std::move(message));
    return TRUE;
}

gboolean onFrameMessage(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                        gpointer data) {
    auto* source = static_cast<MessageSource*>(data);
    if (!source->record->webView) return FALSE;
    const GCharPtr json(jsc_value_to_json(value, 0));
    std::string body = json ? json.get() : "null";
    PageMessage message(WindowHandle(source->record, source->state->loop), std::string(),
                        std::move(body),
                        makePageReply(reply, jsc_value_get_context(value), source->state->loop));
    Application app(source->state);
    handleFrameMessage(app, std::move(message));
    return TRUE;
}

void onPageNotice(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
    auto* source = static_cast<MessageSource*>(data);
    if (!source->record->webView) return;
    const GCharPtr json(jsc_value_to_json(webkit_javascript_result_get_js_value(result), 0));
    const std::string body = json ? json.get() : "null";
    const char* url = webkit_web_view_get_uri(source->record->webView);
    Application app(source->state);
    handlePageLoadNotice(app, WindowHandle(source->record, source->state->loop), url ? url : "",
                         body);
}

// Connects `callback` to `signal`::`name` of `manager` with its own MessageSource.
void connectMessages(WebKitUserContentManager* manager, const char* signal, const char* name,
                     GCallback callback, const std::shared_ptr<ApplicationState>& state,
                     const std::shared_ptr<WindowRecord>& record) {
    g_signal_connect_data(
        manager, (std::string(signal) + "::" + name).c_str(), callback,
        new MessageSource{state, record},
        [](gpointer p, GClosure*) { delete static_cast<MessageSource*>(p); }, GConnectFlags(0));
}

// ---- Windows ----------------------------------------------------------------------------------

struct DestroyContext {
    std::shared_ptr<ApplicationState> state;
    std::shared_ptr<WindowRecord> record;
};

void onWindowDestroyed(GtkWidget*, gpointer data) {
    auto* ctx = static_cast<DestroyContext*>(data);
    bool last = false;
    {
        std::lock_guard lock(ctx->state->windowsMutex);
        auto& windows = ctx->state->windows;
        std::erase(windows, ctx->record);
        last = windows.empty();
    }
    ctx->state->events.forgetWindow(ctx->record->label);  // its page's callbacks are gone
    ctx->record->window = nullptr;
    ctx->record->webView = nullptr;
    ctx->record->contentManager = nullptr;
    if (last && ctx->state->mainLoop) g_main_loop_quit(ctx->state->mainLoop);
}

int logical(double pixels) { return static_cast<int>(std::lround(pixels)); }

// ---- A web process that ends ------------------------------------------------------------------

// When the web process of a view crashes or is killed, the window shows its page again, as a
// browser does: reloaded where it was, or its own page when nothing had loaded yet. A page that
// takes its process down again and again before it has once loaded is left after a few tries.
constexpr int kReloadsWithoutLoad = 3;

struct Revival {
    std::string page;  // the window's own page, when the view has no address
    int tries = 0;     // reloads since the last finished load
};

void onWebProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                            gpointer data) {
    auto* revival = static_cast<Revival*>(data);
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;  // ended on purpose
    if (revival->tries >= kReloadsWithoutLoad) return;
    ++revival->tries;
    const char* uri = webkit_web_view_get_uri(view);
    if (uri && *uri) {
        webkit_web_view_reload(view);
    } else {
        webkit_web_view_load_uri(view, revival->page.c_str());
    }
}

void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    if (event == WEBKIT_LOAD_FINISHED) static_cast<Revival*>(data)->tries = 0;
}

void reviveAfterWebProcessEnds(WebKitWebView* view, std::string page) {
    auto* revival = new Revival{std::move(page), 0};
    g_object_set_data_full(G_OBJECT(view), "quillory-revival", revival,
                           [](gpointer p) { delete static_cast<Revival*>(p); });
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(onWebProcessTerminated), revival);
    g_signal_connect(view, "load-changed", G_CALLBACK(onLoadChanged), revival);
}

// The page script with the window's label, and the bridge's relay in a world of its own, each
// message handler of the bridge connected to its dispatch.
GObjectPtr<WebKitUserContentManager> makeContentManager(
    const std::shared_ptr<ApplicationState>& state, const std::shared_ptr<WindowRecord>& record) {
    GObjectPtr<WebKitUserContentManager> contentManager(webkit_user_content_manager_new());
    WebKitUserContentManager* manager = contentManager.get();

    const nlohmann::json windowData = {{"windowLabel", record->label}};
    // The page script is one function expression, called here with the window's data; the
    // statement's own ";" (and the file's last newline) go before the call is appended.
    std::string_view function = kPageScriptSource;
    while (!function.empty() &&
           (function.back() == ';' || std::isspace(static_cast<unsigned char>(function.back())))) {
        function.remove_suffix(1);
    }
    const std::string script =
        std::string(function) + "(" +
        windowData.dump(-1, ' ', /*ensure_ascii=*/true, nlohmann::json::error_handler_t::replace) +
        ");";
    WebKitUserScript* userScript =
        webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, userScript);
    webkit_user_script_unref(userScript);
    // The bridge itself: the relay, in the top frame only, in a world of its own.
    WebKitUserScript* relay = webkit_user_script_new_for_world(
        kBridgeRelaySource, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kBridgeWorld, nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, relay);
    webkit_user_script_unref(relay);

    // The bridge's two handlers exist in the relay's world alone; the pages' world has only the
    // handler that refuses what frames send.
    webkit_user_content_manager_register_script_message_handler_with_reply(
        manager, kPageMessageHandler, kBridgeWorld);
    webkit_user_content_manager_register_script_message_handler_in_world(
        manager, kPageNoticeHandler, kBridgeWorld);
    webkit_user_content_manager_register_script_message_handler_with_reply(
        manager, kFrameMessageHandler, nullptr);
    connectMessages(manager, "script-message-with-reply-received", kPageMessageHandler,
                    G_CALLBACK(onPageMessage), state, record);
    connectMessages(manager, "script-message-received", kPageNoticeHandler,
                    G_CALLBACK(onPageNotice), state, record);
    connectMessages(manager, "script-message-with-reply-received", kFrameMessageHandler,
                    G_CALLBACK(onFrameMessage), state, record);
    return contentManager;
}

// Title, role, size, position and flags of the native window, as `def` gives them. True when
// GTK keeps the window resizable only so that the window manager can make it full screen.
bool applyDefinition(GtkWindow* window, const WindowDefinition& def) {
    gtk_window_set_title(window, def.title ? def.title->c_str() : kDefaultWindowTitle.data());
    gtk_window_set_role(window, def.label.c_str());  // the label, readable as WM_WINDOW_ROLE
    gtk_window_set_default_size(window, logical(def.width), logical(def.height));
    if (def.x && def.y) gtk_window_move(window, logical(*def.x), logical(*def.y));
    if (def.center) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    GdkGeometry geometry{};
    int hints = 0;
    if (def.minWidth || def.minHeight) {
        geometry.min_width = def.minWidth ? logical(*def.minWidth) : -1;
        geometry.min_height = def.minHeight ? logical(*def.minHeight) : -1;
        hints |= GDK_HINT_MIN_SIZE;
    }
    if (def.maxWidth || def.maxHeight) {
        geometry.max_width = def.maxWidth ? logical(*def.maxWidth) : G_MAXSHORT;
        geometry.max_height = def.maxHeight ? logical(*def.maxHeight) : G_MAXSHORT;
        hints |= GDK_HINT_MAX_SIZE;
    }
    if (hints) gtk_window_set_geometry_hints(window, nullptr, &geometry, GdkWindowHints(hints));
    // GTK fixes the size of a window that is not resizable, and a window manager then refuses to
    // make it full screen. A full-screen window that is not resizable keeps GTK's resizing and
    // loses the window manager's resize function instead (restrictFrameFunctions).
    const bool fixedByWindowManager = def.fullscreen && !def.resizable;
    gtk_window_set_resizable(window, def.resizable || fixedByWindowManager);
    gtk_window_set_deletable(window, def.closable);
    gtk_window_set_accept_focus(window, def.focus);
    gtk_window_set_focus_on_map(window, def.focus);
    gtk_window_set_decorated(window, def.decorations);
    gtk_window_set_keep_above(window, def.alwaysOnTop);
    gtk_window_set_skip_taskbar_hint(window, def.skipTaskbar);
    if (def.maximized) gtk_window_maximize(window);
    if (def.fullscreen) gtk_window_fullscreen(window);
    return fixedByWindowManager;
}

// The web view's looks that `def` sets: a transparent background, its own user agent.
void applyViewLooks(GtkWidget* widget, WebKitWebView* view, const WindowDefinition& def) {
    if (def.transparent) {
        GdkScreen* screen = gtk_widget_get_screen(widget);
        if (GdkVisual* visual = gdk_screen_get_rgba_visual(screen)) {
            gtk_widget_set_visual(widget, visual);
        }
        gtk_widget_set_app_paintable(widget, TRUE);
        const GdkRGBA clear{0, 0, 0, 0};
        webkit_web_view_set_background_color(view, &clear);
    }
    if (def.userAgent) {
        webkit_settings_set_user_agent(webkit_web_view_get_settings(view), def.userAgent->c_str());
    }
}

// Maximize, minimize and close buttons of the frame, for a window manager that offers them.
void restrictFrameFunctions(GtkWidget* widget, const WindowDefinition& def,
                            bool fixedByWindowManager) {
    if (def.maximizable && def.minimizable && def.closable && !fixedByWindowManager) return;
    gtk_widget_realize(widget);
    int functions = GDK_FUNC_MOVE | (def.resizable ? GDK_FUNC_RESIZE : 0);
    if (def.minimizable) functions |= GDK_FUNC_MINIMIZE;
    if (def.maximizable) functions |= GDK_FUNC_MAXIMIZE;
    if (def.closable) functions |= GDK_FUNC_CLOSE;
    gdk_window_set_functions(gtk_widget_get_window(widget), GdkWMFunction(functions));
}

}  // namespace

std::optional<Error> createWindow(const std::shared_ptr<ApplicationState>& state,
                                  const WindowDefinition& def) {
    auto record = std::make_shared<WindowRecord>();
    record->label = def.label;
    record->definition = def;
    const GObjectPtr<WebKitUserContentManager> contentManager = makeContentManager(state, record);

    // Floating references sunk at once: this scope owns one of each until the window holds them.
    GtkWidget* view = GTK_WIDGET(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", state->webContext, "user-content-manager",
                     contentManager.get(), "is-controlled-by-automation",
                     gboolean(automation::drives(state->context.config, def)), nullptr));
    if (!view)
        return Error{"WebViewCreation",
                     "the web view of \"" + def.label + "\" could not be created"};
    const GObjectPtr<GtkWidget> ownedView(GTK_WIDGET(g_object_ref_sink(view)));

    GtkWidget* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    if (!widget)
        return Error{"WindowCreation", "the window \"" + def.label + "\" could not be created"};
    GtkWindow* window = GTK_WINDOW(widget);

    record->window = window;
    record->webView = WEBKIT_WEB_VIEW(view);
    record->contentManager = contentManager.get();  // the view holds it
    trackPointer(record);

    const bool fixedByWindowManager = applyDefinition(window, def);
    applyViewLooks(widget, WEBKIT_WEB_VIEW(view), def);

    if (def.fileDropEnabled) {
        takeFileDrops(view, [state, record](const std::vector<std::string>& paths) {
            Application app(state);
            handleFileDrop(app, WindowHandle(record, state->loop), paths);
        });
    }

    gtk_container_add(GTK_CONTAINER(window), view);  // the window holds the view from here
    automation::closeWithSession(WEBKIT_WEB_VIEW(view), window);
    gtk_widget_show(view);
    restrictFrameFunctions(widget, def, fixedByWindowManager);

    {
        std::lock_guard lock(state->windowsMutex);
        state->windows.push_back(record);
    }
    g_signal_connect_data(
        widget, "destroy", G_CALLBACK(onWindowDestroyed), new DestroyContext{state, record},
        [](gpointer p, GClosure*) { delete static_cast<DestroyContext*>(p); }, GConnectFlags(0));

    reviveAfterWebProcessEnds(WEBKIT_WEB_VIEW(view), pageUrl(def.page));
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), pageUrl(def.page).c_str());
    if (def.visible) gtk_widget_show(widget);
    return std::nullopt;
}

}  // namespace quillory::shell
