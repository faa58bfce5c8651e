#pragma once

// WebDriver support, for the test build only.
//
// Linked with automation_on.cpp (the `quillory-automation` program), the shell lets a WebDriver
// session (WebKitWebDriver, which starts the program and names its inspector server in
// WEBKIT_INSPECTOR_SERVER) drive the application's first window: that window's web view is
// created controlled by automation, and the session's request for a browsing context gets that
// very view, so that the session works on the real window with its pages, its injected script,
// its bridge, its storage and its downloads. A driven view that the session closes closes its
// window. The windows, their pages and the start-up otherwise run as in the released program.
//
// Linked with automation_off.cpp (the released program and the shell's own tests) nothing here has
// any effect: automation is never allowed, whatever the environment. Each program links exactly
// one of the two.

#include <functional>

#include "shell/host_config.h"

typedef struct _GtkWindow GtkWindow;
typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitWebView WebKitWebView;

namespace quillory::shell::automation {

// Whether the web view of `window`, one of `config`'s windows, is created controlled by
// automation: in the test build, the first window of the configuration.
bool drives(const HostConfig& config, const WindowDefinition& window);

// Main thread. Lets sessions start on `context`; each session's first browsing context is the
// view that `drivenView` gives (null once that window has gone).
void allowSessions(WebKitWebContext* context, const HostConfig& config,
                   std::function<WebKitWebView*()> drivenView);

// Main thread. A driven `view` that its session closes destroys `window`.
void closeWithSession(WebKitWebView* view, GtkWindow* window);

}  // namespace quillory::shell::automation
