#pragma once

// The page-to-host bridge: the request model, the decoder with its built-in allow list, and the
// refusal texts. No GTK here; the shell hands in what a page sent and acts on what comes out.
//
// A page sends a module name (or none) and one JSON message. `decode` turns the pair into
//   - a `Request` of one of the five modules (App, Window, Shell, Event, Notification): run it
//     and answer the page once, with a result or an error text;
//   - a `PageLoadNotice`: the page's "__initialized" notice; it gets no answer at all;
//   - a `Refusal`: answer the page's error slot with `Refusal::message`, and do nothing else.
//
// Refusals are applied in this order: a module that is not built in; a command that its module
// holds but does not allow; for `Window`, any other command or operation type (mapped to its
// refusal name); any other decoding failure, with the decoder's own message. A request with no
// module other than the page-load notice is "not implemented".

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

namespace quillory::core::bridge {

// ---- The five modules ---------------------------------------------------------------------

enum class Module { App, Window, Shell, Event, Notification };

// "App", "Window", "Shell", "Event", "Notification".
std::string_view moduleName(Module m);

// ---- Window operations (module `Window`, command `manage`) -----------------------------------

// Every operation type the host serves. Queries answer a value; actions answer null once the
// operation has been handed to the window.
enum class WindowOp : std::uint8_t {
    // queries
    ScaleFactor,    // number
    InnerPosition,  // {x, y} of the client area's top-left corner, physical pixels
    OuterPosition,  // {x, y} of the window's top-left corner, physical pixels
    InnerSize,      // {width, height} of the client area, physical pixels
    OuterSize,      // {width, height} of the whole window, physical pixels
    IsFullscreen,   // boolean
    IsMinimized,
    IsMaximized,
    IsFocused,
    IsDecorated,
    IsResizable,
    IsMaximizable,
    IsMinimizable,
    IsClosable,
    IsVisible,
    Title,              // text
    CurrentMonitor,     // monitor or null
    PrimaryMonitor,     // monitor or null
    AvailableMonitors,  // list of monitors
    Theme,              // "light" or "dark"
    // actions
    Maximize,
    Unmaximize,
    ToggleMaximize,  // restore when maximised, else maximise; ignores resizability
    Minimize,
    Unminimize,
    Show,
    Hide,
    Close,
    StartDragging,           // window-manager move from the current pointer
    InternalToggleMaximize,  // "__toggleMaximize": ToggleMaximize, but nothing on a window
                             // that is not resizable
};

inline constexpr std::size_t kWindowOpCount = 30;

// All operations, queries first, in the order above.
std::span<const WindowOp> allWindowOps();

// The type name the page sends in `cmd.type` ("scaleFactor", ..., "__toggleMaximize").
std::string_view windowOpName(WindowOp op);

// True for the twenty queries, false for the ten actions.
bool isWindowQuery(WindowOp op);

// ---- Requests --------------------------------------------------------------------------------

struct AppRequest {
    enum class Command { GetAppVersion, GetAppName, GetShellVersion };
    Command command;
};

struct WindowRequest {
    // The target window's label; empty when the page named none (or an empty one): then the
    // request is for the window of the page that sent it.
    std::string label;
    WindowOp op;
    bool targetsSender() const { return label.empty(); }
};

// The programs a `Shell` `open` request may name instead of the default handler.
enum class ShellProgram { XdgOpen, Gio, Firefox, Chromium };

// "xdg-open", "gio", "firefox", "chromium".
std::string_view shellProgramName(ShellProgram p);

struct ShellOpenRequest {
    std::string path;                  // the address to open; check it with LinkScope first
    std::optional<ShellProgram> with;  // none: the system's default handler for the scheme
};

// Event names and window labels here hold only letters, digits, "-", "/", ":" and "_".
struct EventListenRequest {
    std::string event;
    std::optional<std::string> windowLabel;  // listen only to events for this window
    std::uint32_t handler;                   // the page's callback id
};

struct EventUnlistenRequest {
    std::string event;
    std::uint32_t eventId;  // the id that `listen` answered
};

// nlohmann::json's moves do not throw; the check follows the invariant assertion inside them.
// NOLINTNEXTLINE(bugprone-exception-escape)
struct EventEmitRequest {
    std::string event;
    std::optional<std::string> windowLabel;  // none: for every window
    nlohmann::json payload;                  // null when the page sent none
};

struct NotificationRequest {
    enum class Command { IsPermissionGranted, RequestPermission };
    Command command;
};

using Request = std::variant<AppRequest, WindowRequest, ShellOpenRequest, EventListenRequest,
                             EventUnlistenRequest, EventEmitRequest, NotificationRequest>;

Module moduleOf(const Request& r);

// The page-load notice ("__initialized", no module). It has no effect and gets no answer.
struct PageLoadNotice {
    std::string url;  // the message's "url" when it holds a string, else empty
};

// A refused request: send `message` to the page's error slot.
struct Refusal {
    std::string message;
};

using Decoded = std::variant<Request, PageLoadNotice, Refusal>;

// Decodes one message. `module` is the module name the page gave (none for a command with no
// module); `messageJson` the message object as JSON text. Never throws (bar allocation
// failure); any input gives one of the three results. Nesting deeper than 128 arrays/objects is
// refused with the decoder's message.
Decoded decode(std::optional<std::string_view> module, std::string_view messageJson);

// ---- Texts -----------------------------------------------------------------------------------

// The documentation link of the "not in the allowlist" refusals: the page of this repository
// that lists the allow list.
inline constexpr std::string_view kAllowlistLink = "docs/allowlist.md";

inline constexpr std::string_view kNotImplemented = "not implemented";

// A window operation whose label names no open window.
inline constexpr std::string_view kWebviewNotFound =
    "webview not found: invalid label or it was closed";

// "The `<module>` module is not enabled. You must enable one of its APIs in the allowlist."
std::string moduleNotEnabledText(std::string_view module);

// "'<refusalName>' not in the allowlist (docs/allowlist.md)"
std::string notAllowedText(std::string_view refusalName);

// The refusal of a request from a page not served from the host's own origin; names the
// window's label and the page's address.
std::string foreignOriginText(std::string_view windowLabel, std::string_view pageUrl);

// Whether `pageUrl` is served from `origin` (e.g. "quillory://localhost"): it is the origin
// itself or the origin followed by "/", "?" or "#". "quillory://localhost.other/" is not.
bool isOwnOrigin(std::string_view pageUrl, std::string_view origin);

}  // namespace quillory::core::bridge
