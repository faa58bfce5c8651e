// The test build's automation hook (quillory-automation): WebDriver sessions drive the first
// window.
#include "shell/automation.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <string>

namespace quillory::shell::automation {

namespace {

// The data shared by every session on the context: the name and version reported to the WebDriver
// client, and the callback that yields the driven view. It is allocated once in allowSessions and
// freed by the destroy notify when that signal handler goes.
struct SessionSource {
    std::string name;
    guint64 major = 0, minor = 0, micro = 0;
    std::function<WebKitWebView*()> drivenView;
};

// Per-session state, freed by its own handler's destroy notify. Because each session gets a fresh
// instance, a later session can again receive the view.
struct SessionState {
    const SessionSource* source;
    bool handedOut = false;
};

// The session's browsing context: the driven window's view, once. A second request (a new window
// or tab asked for by the client) gets none.
WebKitWebView* onCreateWebView(WebKitAutomationSession*, gpointer data) {
    auto* session = static_cast<SessionState*>(data);
    // handedOut is set only when a view was actually returned, so a request made while the driven
    // window does not exist can be answered by a later request.
    if (session->handedOut) return nullptr;
    WebKitWebView* view = session->source->drivenView();
    if (view) session->handedOut = true;
    return view;
}

void onAutomationStarted(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
    const auto* source = static_cast<const SessionSource*>(data);
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, source->name.c_str());
    webkit_application_info_set_version(info, source->major, source->minor, source->micro);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect_data(
        session, "create-web-view", G_CALLBACK(onCreateWebView), new SessionState{source},
        [](gpointer p, GClosure*) { delete static_cast<SessionState*>(p); }, GConnectFlags(0));
}

void onViewClose(WebKitWebView*, gpointer window) { gtk_widget_destroy(GTK_WIDGET(window)); }

}  // namespace

// This compares addresses, not labels. Only the very object at config.windows.front() counts; a
// copy of it, or another definition with the same label, does not.
bool drives(const HostConfig& config, const WindowDefinition& window) {
    return !config.windows.empty() && &window == &config.windows.front();
}

void allowSessions(WebKitWebContext* context, const HostConfig& config,
                   std::function<WebKitWebView*()> drivenView) {
    auto* source = new SessionSource{config.productName, 0, 0, 0, std::move(drivenView)};
    unsigned long major = 0, minor = 0, micro = 0;
    // Parses "major.minor.micro" and leaves any missing part at 0. For example, "2.5" gives 2.5.0,
    // and an unparsable version gives 0.0.0.
    std::sscanf(config.version.c_str(), "%lu.%lu.%lu", &major, &minor, &micro);
    source->major = major;
    source->minor = minor;
    source->micro = micro;
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect_data(
        context, "automation-started", G_CALLBACK(onAutomationStarted), source,
        [](gpointer p, GClosure*) { delete static_cast<SessionSource*>(p); }, GConnectFlags(0));
}

void closeWithSession(WebKitWebView* view, GtkWindow* window) {
    // Only views created under automation get the close handler. The window pointer is passed
    // without taking a reference.
    if (webkit_web_view_is_controlled_by_automation(view)) {
        g_signal_connect(view, "close", G_CALLBACK(onViewClose), window);
    }
}

}  // namespace quillory::shell::automation
