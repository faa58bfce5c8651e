#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/bridge_events.h"
#include "shell/host_config.h"
#include "shell/error.h"
#include "shell/window.h"

typedef struct _WebKitWebContext WebKitWebContext;

namespace quillory::shell {

// The local origin every window's pages are served from.
inline constexpr std::string_view kLocalScheme = "quillory";
inline constexpr std::string_view kLocalOrigin = "quillory://localhost";

// The version of this web-view shell (the bridge's App getShellVersion).
inline constexpr std::string_view kShellVersion = "1.0.0";

// The title of a window whose definition names none.
inline constexpr std::string_view kDefaultWindowTitle = "Web view application";

// `page` joined to the local origin; "index.html" gives the origin root.
std::string pageUrl(std::string_view page);

struct ApplicationState;

// The running application, as the setup step and the tasks it starts see it. A cheap copyable
// handle; lookups and posts are safe from any thread.
class Application {
public:
    explicit Application(std::shared_ptr<ApplicationState> state) : state_(std::move(state)) {}

    // The open window with `label`, if any (the window table is locked briefly).
    std::optional<WindowHandle> getWindow(std::string_view label) const;
    // The open windows, in creation order.
    std::vector<WindowHandle> windows() const;

    const HostContext& context() const;

    // The pages' event listeners (bridge module Event); safe from any thread.
    core::bridge::EventHub& events() const;

    // Posts `operation` to the main loop (see WindowHandle for the order and the failure).
    std::optional<Error> post(std::function<void()> operation) const;

    // Main thread only: the web context all windows share.
    WebKitWebContext* webContext() const;

private:
    std::shared_ptr<ApplicationState> state_;
};

// Called once on the main thread after every window exists and before the event loop runs.
using SetupStep = std::function<std::optional<Error>(Application&)>;

class Builder {
public:
    Builder();  // the shell's defaults: a setup step that does nothing

    Builder& setup(SetupStep step);

    // Builds the application from `context`, creates its windows in list order (each with its web
    // view, its page requested), calls the setup step, then runs the event loop until the last
    // window has closed, and returns nothing. An error when the application cannot start (no
    // display, a window or web view that cannot be created) or the setup step fails; no window is
    // left then.
    std::optional<Error> run(HostContext context);

private:
    SetupStep setup_;
};

}  // namespace quillory::shell
