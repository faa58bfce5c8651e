// libFuzzer target: the bridge decoder and what the shell does next with its results.
//
// Input: the module name on the first line ("-" for none), then the message JSON text.
// Without a line break the whole input is the message of a "Window" request. Beyond "no
// crash, no sanitizer report", it checks what the shell relies on: every refusal is a
// non-empty valid UTF-8 text, decoded Event names and labels hold only allowed characters,
// decoded window operations have a name.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "core/bridge.h"
#include "core/bridge_answers.h"
#include "core/bridge_events.h"
#include "core/edge_zones.h"
#include "core/link_scope.h"
#include "core/text.h"

using namespace quillory::core;
using namespace quillory::core::bridge;

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        fprintf(stderr, "invariant broken: %s\n", what);
        abort();
    }
}

bool isValidUtf8(std::string_view s) { return utf8Lossy(s) == s; }

bool nameCharactersAllowed(std::string_view s) {
    for (unsigned char c : s) {
        if (c >= 0x80) continue;  // letters of other scripts are checked by the decoder itself
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '-' || c == '/' || c == ':' || c == '_';
        if (!ok) return false;
    }
    return true;
}

const LinkScope& scope() {
    static const LinkScope s;
    return s;
}

void exercise(const Request& request) {
    static const PackageInfo package{"Quillory", "2.0.0"};
    const auto fixed = answerWithoutWindow(request, package, "0.1.0");
    const Module module = moduleOf(request);
    check(fixed.has_value() == (module == Module::App || module == Module::Notification),
          "fixed answers exactly for App and Notification");

    if (const auto* w = std::get_if<WindowRequest>(&request)) {
        check(!windowOpName(w->op).empty(), "window operation has a name");
    } else if (const auto* open = std::get_if<ShellOpenRequest>(&request)) {
        (void)scope().matches(open->path);
        if (open->with) check(!shellProgramName(*open->with).empty(), "program has a name");
    } else if (const auto* l = std::get_if<EventListenRequest>(&request)) {
        check(nameCharactersAllowed(l->event), "listen event name");
        if (l->windowLabel) check(nameCharactersAllowed(*l->windowLabel), "listen label");
        EventHub hub;
        const auto id = hub.listen("main", *l);
        EventEmitRequest emit{l->event, l->windowLabel, nullptr};
        check(hub.emit(emit).size() == 1, "a listener hears its own event");
        hub.unlisten("main", {l->event, id});
        check(hub.size() == 0, "unlisten removes the listener");
    } else if (const auto* u = std::get_if<EventUnlistenRequest>(&request)) {
        check(nameCharactersAllowed(u->event), "unlisten event name");
    } else if (const auto* e = std::get_if<EventEmitRequest>(&request)) {
        check(nameCharactersAllowed(e->event), "emit event name");
        if (e->windowLabel) check(nameCharactersAllowed(*e->windowLabel), "emit label");
        // The shell serialises the payload to deliver it.
        (void)e->payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    std::optional<std::string_view> module = "Window";
    std::string_view message = input;
    if (const auto nl = input.find('\n'); nl != std::string_view::npos) {
        const std::string_view first = input.substr(0, nl);
        module = first == "-" ? std::nullopt : std::optional<std::string_view>(first);
        message = input.substr(nl + 1);
    }

    const Decoded decoded = decode(module, message);
    if (const auto* r = std::get_if<Refusal>(&decoded)) {
        check(!r->message.empty(), "refusal has a text");
        check(isValidUtf8(r->message), "refusal is valid UTF-8");
    } else if (const auto* req = std::get_if<Request>(&decoded)) {
        check(module.has_value(), "a request has a module");
        exercise(*req);
    } else {
        check(!module.has_value(), "the page-load notice has no module");
    }

    // The scope on arbitrary bytes, and the zone arithmetic on arbitrary numbers.
    (void)scope().matches(message);
    if (size >= 6 * sizeof(double)) {
        double v[6];
        std::memcpy(v, data, sizeof v);
        const int border = borderWidth(v[0]);
        const WindowZone z = zoneAt(v[1], v[2], OuterRect{v[3], v[4], v[5], v[5]}, border);
        (void)resizeCursorName(z);
    }
    return 0;
}
