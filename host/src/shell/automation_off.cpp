// The released program's automation hook: automation is never allowed.
#include "shell/automation.h"

namespace quillory::shell::automation {

bool drives(const HostConfig&, const WindowDefinition&) { return false; }

// The signature of automation_on.cpp's, which keeps the function.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
void allowSessions(WebKitWebContext*, const HostConfig&, std::function<WebKitWebView*()>) {}

void closeWithSession(WebKitWebView*, GtkWindow*) {}

}  // namespace quillory::shell::automation
