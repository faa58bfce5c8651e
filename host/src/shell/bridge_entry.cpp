// The bridge's dispatch: every page message and every file drop of the shell lands here, on the
// main thread.
//
// A page message is the page script's envelope {"module": name or null, "message": the request
// as JSON text}. It is refused at once when the page is not served from the local origin, then
// decoded (core/bridge.h). A refusal answers at once and the page-load notice gets no answer.
// A request is carried out right here, one at a time: the answers that need no window, the
// pages' event listeners and the window operations, which can only run on this thread anyway.
// Only what can block leaves it: `Shell open` hands the address to the desktop's handler as a
// task of its own on the worker pool, and answers when that task ends.
#include "shell/bridge_entry.h"

#include <gio/gio.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/bridge.h"
#include "core/bridge_answers.h"
#include "core/bridge_events.h"
#include "core/link_scope.h"
#include "core/text.h"
#include "shell/glib_ptr.h"
#include "shell/worker_pool.h"
#include "shell/window_ops.h"

namespace quillory::shell {
namespace {

namespace bridge = core::bridge;
using nlohmann::json;

// What a drop on a window is reported to its page as: an event of the shell with the dropped
// files' paths, {"paths": [...]}.
constexpr const char* kFileDropEvent = "quillory://file-drop";

constexpr const char* kMalformedEnvelope =
    "invalid bridge message: expected {\"module\": name or null, \"message\": JSON text}";

std::string jsonText(const json& value) {
    return value.dump(-1, ' ', /*ensure_ascii=*/true, json::error_handler_t::replace);
}

void answer(PageMessage& message, const bridge::Answer& a) {
    if (a.ok) {
        message.resolve(jsonText(a.result));
    } else {
        message.reject(a.error);
    }
}

// Calls the page callback of each delivery in the page of its window, at once. The page script
// keeps the callbacks; one that is gone (the page has loaded anew) is skipped there.
void deliver(const Application& app, const std::vector<bridge::EventDelivery>& deliveries) {
    for (const auto& d : deliveries) {
        auto window = app.getWindow(d.window);
        if (!window || !window->isOpen()) continue;
        const json event = {{"event", d.event}, {"id", d.eventId}, {"payload", d.payload}};
        const std::string script =
            "window.__QUILLORY_INTERNALS__ && window.__QUILLORY_INTERNALS__.runCallback(" +
            std::to_string(d.handler) + ", " + jsonText(event) + ");";
        webkit_web_view_evaluate_javascript(window->webView(), script.c_str(), -1, nullptr, nullptr,
                                            nullptr, nullptr, nullptr);
    }
}

// ---- Shell open -------------------------------------------------------------------------------

// The argument vector of a named program: the address is one argument of its own, never read by
// a command shell. The address has passed the scope, so it begins with a scheme, never "-".
std::vector<std::string> programArgv(bridge::ShellProgram program, const std::string& address) {
    switch (program) {
        case bridge::ShellProgram::Gio:
            return {"gio", "open", address};
        default:
            return {std::string(bridge::shellProgramName(program)), address};
    }
}

// On a worker: the desktop's handler may take its time.
bridge::Answer openAddress(const core::LinkScope& scope, const bridge::ShellOpenRequest& req) {
    if (!scope.matches(req.path)) return bridge::Answer::failure(scope.refusalText());
    GError* error = nullptr;
    bool opened;
    if (!req.with) {
        // GIO hands the one URI to the default handler of its scheme.
        opened = g_app_info_launch_default_for_uri(req.path.c_str(), nullptr, &error);
    } else {
        const auto args = programArgv(*req.with, req.path);
        std::vector<gchar*> argv;
        argv.reserve(args.size() + 1);
        for (const auto& a : args) argv.push_back(const_cast<gchar*>(a.c_str()));
        argv.push_back(nullptr);
        opened = g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
                               nullptr, &error);
    }
    const GErrorPtr failure(error);
    if (!opened) {
        std::string text = failure ? core::utf8Lossy(failure->message) : "unknown error";
        return bridge::Answer::failure(core::openFailureText(text));
    }
    return bridge::actionDone();
}

// ---- Requests ---------------------------------------------------------------------------------

void runWindowRequest(const Application& app, PageMessage& message,
                      const bridge::WindowRequest& req) {
    std::optional<WindowHandle> target = req.targetsSender()
                                             ? std::optional<WindowHandle>(message.sender())
                                             : app.getWindow(req.label);
    if (!target || !target->isOpen()) {
        message.reject(std::string(bridge::kWebviewNotFound));
        return;
    }
    carryOutWindowOp(*target, req.op, [&message](const bridge::Answer& a) { answer(message, a); });
}

void runRequest(const Application& app, PageMessage message, bridge::Request request) {
    const HostContext& context = app.context();
    const bridge::PackageInfo package{context.package.name, context.package.version.toString()};
    if (auto a = bridge::answerWithoutWindow(request, package, kShellVersion)) {
        answer(message, *a);
        return;
    }
    const std::string& sender = message.sender().label();
    if (const auto* w = std::get_if<bridge::WindowRequest>(&request)) {
        runWindowRequest(app, message, *w);
    } else if (auto* open = std::get_if<bridge::ShellOpenRequest>(&request)) {
        (void)spawn([app, message = std::move(message), req = std::move(*open)]() mutable {
            answer(message, openAddress(app.context().linkOpenScope, req));
        });
    } else if (const auto* listen = std::get_if<bridge::EventListenRequest>(&request)) {
        answer(message, bridge::Answer::success(app.events().listen(sender, *listen)));
    } else if (const auto* unlisten = std::get_if<bridge::EventUnlistenRequest>(&request)) {
        app.events().unlisten(sender, *unlisten);
        answer(message, bridge::actionDone());
    } else if (const auto* emit = std::get_if<bridge::EventEmitRequest>(&request)) {
        deliver(app, app.events().emit(*emit));
        answer(message, bridge::actionDone());
    } else {
        message.reject(std::string(bridge::kNotImplemented));
    }
}

}  // namespace

namespace {

// The module and the message text of a page message's envelope, or nothing when it has not
// that shape.
struct Envelope {
    std::optional<std::string> module;
    std::string text;
};

std::optional<Envelope> envelopeOf(const json& envelope) {
    const json* module = nullptr;
    const json* text = nullptr;
    if (envelope.is_object()) {
        if (auto it = envelope.find("module"); it != envelope.end()) module = &*it;
        if (auto it = envelope.find("message"); it != envelope.end()) text = &*it;
    }
    if (!text || !text->is_string() || (module && !module->is_string() && !module->is_null())) {
        return std::nullopt;
    }
    Envelope e{std::nullopt, text->get<std::string>()};
    if (module && module->is_string()) e.module = module->get<std::string>();
    return e;
}

}  // namespace

void handleFrameMessage(Application&, PageMessage message) {
    // The address is the frame's own word: it only goes back into the frame's own refusal.
    const json envelope = json::parse(message.body(), nullptr, /*allow_exceptions=*/false);
    std::string url;
    if (envelope.is_object()) {
        if (auto it = envelope.find("url"); it != envelope.end() && it->is_string()) url = *it;
    }
    message.reject(bridge::foreignOriginText(message.sender().label(), url));
}

void handlePageLoadNotice(Application& app, const WindowHandle& window, const std::string& pageUrl,
                          const std::string& body) {
    if (!bridge::isOwnOrigin(pageUrl, kLocalOrigin)) return;
    const auto e = envelopeOf(json::parse(body, nullptr, /*allow_exceptions=*/false));
    if (!e || e->module) return;
    if (std::holds_alternative<bridge::PageLoadNotice>(bridge::decode(std::nullopt, e->text))) {
        // A new page in the window: the old page's callbacks are gone. There is no further
        // page-load hook.
        app.events().forgetWindow(window.label());
    }
}

void handlePageMessage(Application& app, PageMessage message) {
    const std::string& label = message.sender().label();
    if (!bridge::isOwnOrigin(message.pageUrl(), kLocalOrigin)) {
        message.reject(bridge::foreignOriginText(label, message.pageUrl()));
        return;
    }

    const auto envelope =
        envelopeOf(json::parse(message.body(), nullptr, /*allow_exceptions=*/false));
    if (!envelope) {
        message.reject(kMalformedEnvelope);
        return;
    }
    std::optional<std::string_view> moduleName;
    if (envelope->module) moduleName = *envelope->module;

    bridge::Decoded decoded = bridge::decode(moduleName, envelope->text);
    if (auto* refusal = std::get_if<bridge::Refusal>(&decoded)) {
        message.reject(refusal->message);
        return;
    }
    if (std::holds_alternative<bridge::PageLoadNotice>(decoded)) {
        // The relay posts the notice to its own handler (handlePageLoadNotice); here it can only
        // have been sent as a request, and it still gets no answer.
        app.events().forgetWindow(label);
        return;
    }
    runRequest(app, std::move(message), std::get<bridge::Request>(std::move(decoded)));
}

void emitToWindow(Application& app, const WindowHandle& window, std::string_view event,
                  nlohmann::json payload) {
    bridge::EventEmitRequest req{std::string(event), window.label(), std::move(payload)};
    auto deliveries = app.events().emit(req);
    std::erase_if(deliveries,
                  [&](const bridge::EventDelivery& d) { return d.window != window.label(); });
    deliver(app, deliveries);
}

void handleFileDrop(Application& app, const WindowHandle& window,
                    const std::vector<std::string>& paths) {
    json list = json::array();
    for (const auto& p : paths) list.push_back(core::utf8Lossy(p));
    bridge::EventEmitRequest drop{kFileDropEvent, window.label(), {{"paths", std::move(list)}}};
    deliver(app, app.events().emit(drop));
}

}  // namespace quillory::shell
