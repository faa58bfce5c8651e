#include "shell/application.h"

#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <signal.h>
#include <webkit2/webkit2.h>

#include <cmath>
#include <cstdio>
#include <mutex>

#include "core/asset_request.h"
#include "core/text.h"
#include "shell/automation.h"
#include "shell/downloads.h"
#include "shell/file_drops.h"
#include "shell/main_loop.h"
#include "shell/page_messages.h"
#include "shell/pointer_input.h"

namespace quillory::shell {

// The shell's page script (page_script.js) and the bridge's relay (bridge_relay.js), embedded
// at build.
extern const char kPageScriptSource[];
extern const char kBridgeRelaySource[];

std::shared_ptr<PageReplyState> makePageReply(WebKitScriptMessageReply* reply, JSCContext* context,
                                              std::shared_ptr<MainLoopQueue> loop);

struct ApplicationState {
    HostContext context;
    std::shared_ptr<MainLoopQueue> loop;
    core::bridge::EventHub events;

    mutable std::mutex windowsMutex;
    std::vector<std::shared_ptr<WindowRecord>> windows;  // open windows, creation order

    // Main thread only.
    WebKitWebsiteDataManager* dataManager = nullptr;
    WebKitWebContext* webContext = nullptr;
    GMainLoop* mainLoop = nullptr;
};

namespace {
// The outcome of a download, to the page that started it.
constexpr std::string_view kDownloadFinishedEvent = "quillory://download-finished";
constexpr std::string_view kDownloadFailedEvent = "quillory://download-failed";
}  // namespace

std::string pageUrl(std::string_view page) {
    std::string url(kLocalOrigin);
    if (page == "index.html") return url + "/";
    if (!page.starts_with('/')) url += '/';
    return url.append(page);
}

std::optional<WindowHandle> Application::getWindow(std::string_view label) const {
    std::lock_guard lock(state_->windowsMutex);
    for (const auto& record : state_->windows) {
        if (record->label == label) return WindowHandle(record, state_->loop);
    }
    return std::nullopt;
}

std::vector<WindowHandle> Application::windows() const {
    std::lock_guard lock(state_->windowsMutex);
    std::vector<WindowHandle> handles;
    for (const auto& record : state_->windows) handles.emplace_back(record, state_->loop);
    return handles;
}

const HostContext& Application::context() const { return state_->context; }

core::bridge::EventHub& Application::events() const { return state_->events; }

std::optional<Error> Application::post(std::function<void()> operation) const {
    return state_->loop->post(std::move(operation));
}

WebKitWebContext* Application::webContext() const { return state_->webContext; }

Builder::Builder() : setup_([](Application&) -> std::optional<Error> { return std::nullopt; }) {}

Builder& Builder::setup(SetupStep step) {
    setup_ = std::move(step);
    return *this;
}

namespace {

// ---- The local origin -------------------------------------------------------------------------

void serveLocalRequest(WebKitURISchemeRequest* request, gpointer data) {
    const auto* state = static_cast<const ApplicationState*>(data);
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    auto response = core::serveAsset(state->context.assets, uri, kLocalOrigin,
                                     [](std::string_view line) {
                                         std::fwrite(line.data(), 1, line.size(), stderr);
                                         std::fflush(stderr);
                                     });
    if (!response) {
        GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "%s not found", uri);
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }

    auto* body = new std::vector<std::uint8_t>(std::move(response->body));
    GBytes* bytes = g_bytes_new_with_free_func(
        body->data(), body->size(),
        [](gpointer p) { delete static_cast<std::vector<std::uint8_t>*>(p); }, body);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* reply =
        webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
    webkit_uri_scheme_response_set_status(reply, response->status, nullptr);
    webkit_uri_scheme_response_set_content_type(reply, response->mediaType.c_str());
    // The content type given above does not show in the response's headers; name it there too.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", response->mediaType.c_str());
    for (const auto& [name, value] : response->headers) {
        soup_message_headers_append(headers, name.c_str(), value.c_str());
    }
    webkit_uri_scheme_response_set_http_headers(reply, headers);  // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, reply);
    g_object_unref(reply);
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

// ---- Page messages ----------------------------------------------------------------------------

struct MessageSource {
    std::shared_ptr<ApplicationState> state;
    std::shared_ptr<WindowRecord> record;
};

gboolean onPageMessage(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                       gpointer data) {
    auto* source = static_cast<MessageSource*>(data);
    if (!source->record->webView) return FALSE;
    gchar* json = jsc_value_to_json(value, 0);
    std::string body = json ? json : "null";
    g_free(json);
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
    gchar* json = jsc_value_to_json(value, 0);
    std::string body = json ? json : "null";
    g_free(json);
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
    gchar* json = jsc_value_to_json(webkit_javascript_result_get_js_value(result), 0);
    const std::string body = json ? json : "null";
    g_free(json);
    const char* url = webkit_web_view_get_uri(source->record->webView);
    Application app(source->state);
    handlePageLoadNotice(app, WindowHandle(source->record, source->state->loop), url ? url : "",
                         body);
}

// Connects `callback` to `signal`::`name` of `manager` with its own MessageSource.
void connectMessages(WebKitUserContentManager* manager, const char* signal, const char* name,
                     GCallback callback, const std::shared_ptr<ApplicationState>& state,
                     const std::shared_ptr<WindowRecord>& record) {
    g_signal_connect_data(manager, (std::string(signal) + "::" + name).c_str(), callback,
                          new MessageSource{state, record},
                          [](gpointer p, GClosure*) { delete static_cast<MessageSource*>(p); },
                          GConnectFlags(0));
}

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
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

std::optional<Error> createWindow(const std::shared_ptr<ApplicationState>& state,
                                  const WindowDefinition& def) {
    WebKitUserContentManager* contentManager = webkit_user_content_manager_new();

    const std::string script = std::string(kPageScriptSource) + "({windowLabel: " +
                               jsonString(def.label) + "});";
    WebKitUserScript* userScript = webkit_user_script_new(
        script.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(contentManager, userScript);
    webkit_user_script_unref(userScript);
    // The bridge itself: the relay, in the top frame only, in a world of its own.
    WebKitUserScript* relay = webkit_user_script_new_for_world(
        kBridgeRelaySource, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kBridgeWorld, nullptr, nullptr);
    webkit_user_content_manager_add_script(contentManager, relay);
    webkit_user_script_unref(relay);

    GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context",
                                              state->webContext, "user-content-manager",
                                              contentManager, "is-controlled-by-automation",
                                              gboolean(automation::drives(state->context.config, def)),
                                              nullptr));
    g_object_unref(contentManager);  // the view holds it
    if (!view) return Error{"WebViewCreation", "the web view of \"" + def.label + "\" could not be created"};
    g_object_ref_sink(view);

    GtkWidget* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    if (!widget) {
        g_object_unref(view);
        return Error{"WindowCreation", "the window \"" + def.label + "\" could not be created"};
    }
    GtkWindow* window = GTK_WINDOW(widget);

    auto record = std::make_shared<WindowRecord>();
    record->label = def.label;
    record->definition = def;
    record->window = window;
    record->webView = WEBKIT_WEB_VIEW(view);
    record->contentManager = contentManager;

    // The bridge's two handlers exist in the relay's world alone; the pages' world has only the
    // handler that refuses what frames send.
    webkit_user_content_manager_register_script_message_handler_with_reply(
        contentManager, kPageMessageHandler, kBridgeWorld);
    webkit_user_content_manager_register_script_message_handler_in_world(
        contentManager, kPageNoticeHandler, kBridgeWorld);
    webkit_user_content_manager_register_script_message_handler_with_reply(
        contentManager, kFrameMessageHandler, nullptr);
    connectMessages(contentManager, "script-message-with-reply-received", kPageMessageHandler,
                    G_CALLBACK(onPageMessage), state, record);
    connectMessages(contentManager, "script-message-received", kPageNoticeHandler,
                    G_CALLBACK(onPageNotice), state, record);
    connectMessages(contentManager, "script-message-with-reply-received", kFrameMessageHandler,
                    G_CALLBACK(onFrameMessage), state, record);
    trackPointer(record);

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
    // loses the window manager's resize function instead (below).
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

    if (def.transparent) {
        GdkScreen* screen = gtk_widget_get_screen(widget);
        if (GdkVisual* visual = gdk_screen_get_rgba_visual(screen)) {
            gtk_widget_set_visual(widget, visual);
        }
        gtk_widget_set_app_paintable(widget, TRUE);
        const GdkRGBA clear{0, 0, 0, 0};
        webkit_web_view_set_background_color(WEBKIT_WEB_VIEW(view), &clear);
    }
    if (def.userAgent) {
        webkit_settings_set_user_agent(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)),
                                       def.userAgent->c_str());
    }

    if (def.fileDropEnabled) {
        takeFileDrops(view, [state, record](std::vector<std::string> paths) {
            Application app(state);
            handleFileDrop(app, WindowHandle(record, state->loop), std::move(paths));
        });
    }

    gtk_container_add(GTK_CONTAINER(window), view);
    g_object_unref(view);  // the window holds it
    automation::closeWithSession(WEBKIT_WEB_VIEW(view), window);
    gtk_widget_show(view);

    // Maximize, minimize and close buttons of the frame, for a window manager that offers them.
    if (!def.maximizable || !def.minimizable || !def.closable || fixedByWindowManager) {
        gtk_widget_realize(widget);
        int functions = GDK_FUNC_MOVE | (def.resizable ? GDK_FUNC_RESIZE : 0);
        if (def.minimizable) functions |= GDK_FUNC_MINIMIZE;
        if (def.maximizable) functions |= GDK_FUNC_MAXIMIZE;
        if (def.closable) functions |= GDK_FUNC_CLOSE;
        gdk_window_set_functions(gtk_widget_get_window(widget), GdkWMFunction(functions));
    }

    {
        std::lock_guard lock(state->windowsMutex);
        state->windows.push_back(record);
    }
    g_signal_connect_data(widget, "destroy", G_CALLBACK(onWindowDestroyed),
                          new DestroyContext{state, record},
                          [](gpointer p, GClosure*) { delete static_cast<DestroyContext*>(p); },
                          GConnectFlags(0));

    reviveAfterWebProcessEnds(WEBKIT_WEB_VIEW(view), pageUrl(def.page));
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), pageUrl(def.page).c_str());
    if (def.visible) gtk_widget_show(widget);
    return std::nullopt;
}

void destroyAllWindows(ApplicationState& state) {
    std::vector<std::shared_ptr<WindowRecord>> windows;
    {
        std::lock_guard lock(state.windowsMutex);
        windows = state.windows;
    }
    for (const auto& record : windows) {
        if (record->window) gtk_widget_destroy(GTK_WIDGET(record->window));
    }
}

void releaseNatives(ApplicationState& state) {
    if (state.mainLoop) g_main_loop_unref(state.mainLoop);
    if (state.webContext) g_object_unref(state.webContext);
    if (state.dataManager) g_object_unref(state.dataManager);
    state.mainLoop = nullptr;
    state.webContext = nullptr;
    state.dataManager = nullptr;
}

void setDefaultIcon(const Icon& icon) {
    if (icon.width <= 0 || icon.height <= 0 ||
        icon.rgba.size() != static_cast<std::size_t>(icon.width) * icon.height * 4) {
        return;
    }
    GBytes* bytes = g_bytes_new(icon.rgba.data(), icon.rgba.size());
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, icon.width,
                                                  icon.height, icon.width * 4);
    g_bytes_unref(bytes);
    gtk_window_set_default_icon(pixbuf);
    g_object_unref(pixbuf);
}

}  // namespace

std::optional<Error> Builder::run(HostContext context) {
    const HostConfig& config = context.config;
    // The window class and the name the desktop shows follow the application.
    g_set_prgname(config.identifier.c_str());
    g_set_application_name(config.productName.c_str());

    // Arguments are not ours to read: GTK gets none.
    if (!gtk_init_check(nullptr, nullptr)) {
        // The display tried: none comes from arguments here, so the environment's.
        const char* name = gdk_get_display_arg_name();
        for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
            if (name && *name) break;
            name = g_getenv(variable);
        }
        return Error{"DisplayUnavailable",
                     std::string("cannot open display ") + (name && *name ? name : "(none given)")};
    }
    // A closed standard output must not end the process.
    signal(SIGPIPE, SIG_IGN);

    auto state = std::make_shared<ApplicationState>();
    state->context = std::move(context);
    state->loop = MainLoopQueue::create();
    const HostConfig& cfg = state->context.config;

    setDefaultIcon(state->context.defaultWindowIcon);

    gchar* dataDir = g_build_filename(g_get_user_data_dir(), cfg.identifier.c_str(), nullptr);
    gchar* cacheDir = g_build_filename(g_get_user_cache_dir(), cfg.identifier.c_str(), nullptr);
    state->dataManager = WEBKIT_WEBSITE_DATA_MANAGER(g_object_new(
        WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", dataDir, "base-cache-directory",
        cacheDir, nullptr));
    g_free(dataDir);
    g_free(cacheDir);
    state->webContext = webkit_web_context_new_with_website_data_manager(state->dataManager);
    if (!state->webContext) {
        releaseNatives(*state);
        return Error{"WebContextCreation", "the web view environment could not be created"};
    }

    const std::string scheme(kLocalScheme);
    webkit_web_context_register_uri_scheme(state->webContext, scheme.c_str(), serveLocalRequest,
                                           state.get(), nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(state->webContext);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
    // Each download's outcome goes to the page of the window that started it.
    handleDownloads(state->webContext, [weak = std::weak_ptr<ApplicationState>(state)](
                                           WebKitWebView* view, const DownloadOutcome& outcome) {
        auto live = weak.lock();
        if (!live || !view) return;
        std::shared_ptr<WindowRecord> record;
        {
            std::lock_guard lock(live->windowsMutex);
            for (const auto& r : live->windows) {
                if (r->webView == view) record = r;
            }
        }
        if (!record) return;
        nlohmann::json payload;
        if (outcome.finished) {
            gchar* base = g_path_get_basename(outcome.path.c_str());
            payload = {{"name", core::utf8Lossy(outcome.name)},
                       {"path", core::utf8Lossy(outcome.path)},
                       {"fileName", core::utf8Lossy(base)}};
            g_free(base);
        } else {
            payload = {{"name", core::utf8Lossy(outcome.name)},
                       {"folder", core::utf8Lossy(outcome.folder)},
                       {"reason", core::utf8Lossy(outcome.reason)}};
        }
        Application app(live);
        emitToWindow(app, WindowHandle(record, live->loop),
                     outcome.finished ? kDownloadFinishedEvent : kDownloadFailedEvent,
                     std::move(payload));
    });
    automation::allowSessions(state->webContext, cfg, [state = state.get()]() -> WebKitWebView* {
        const std::string& label = state->context.config.windows.front().label;
        std::lock_guard lock(state->windowsMutex);
        for (const auto& record : state->windows) {
            if (record->label == label) return record->webView;
        }
        return nullptr;
    });

    for (const WindowDefinition& def : cfg.windows) {
        if (auto error = createWindow(state, def)) {
            destroyAllWindows(*state);
            state->loop->close();
            releaseNatives(*state);
            return error;
        }
    }

    Application app(state);
    if (auto error = setup_(app)) {
        destroyAllWindows(*state);
        state->loop->close();
        releaseNatives(*state);
        return error;
    }

    bool anyOpen;
    {
        std::lock_guard lock(state->windowsMutex);
        anyOpen = !state->windows.empty();
    }
    if (anyOpen) {
        state->mainLoop = g_main_loop_new(nullptr, FALSE);
        g_main_loop_run(state->mainLoop);
    }
    state->loop->close();
    destroyAllWindows(*state);
    releaseNatives(*state);
    return std::nullopt;
}

}  // namespace quillory::shell
