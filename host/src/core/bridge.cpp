/*
 * Decodes one page message into a Request, a PageLoadNotice or a Refusal. decode picks the module,
 * and decodeModule parses the text (nesting is checked before parsing), requires an object with a
 * string "cmd", and hands off to one per-module decoder. That decoder returns either a request or
 * the refusal name of a command its module holds but does not allow. Every malformed input is
 * reported through fail(), which throws DecodeFailure; decode catches it and turns its message
 * into a Refusal. kOpNames and kProgramNames are indexed by enum value, so their order must follow
 * WindowOp and ShellProgram.
 */
#include "core/bridge.h"

#include <array>
#include <memory>
#include <utility>

// This must be defined before pcre2.h is included; it selects the 8-bit code-unit API that the
// byte strings below are passed to.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "core/text.h"

namespace quillory::core::bridge {

using nlohmann::json;

namespace {

// ---- Tables -----------------------------------------------------------------------------------

constexpr std::array<WindowOp, kWindowOpCount> kAllOps = {
    WindowOp::ScaleFactor,
    WindowOp::InnerPosition,
    WindowOp::OuterPosition,
    WindowOp::InnerSize,
    WindowOp::OuterSize,
    WindowOp::IsFullscreen,
    WindowOp::IsMinimized,
    WindowOp::IsMaximized,
    WindowOp::IsFocused,
    WindowOp::IsDecorated,
    WindowOp::IsResizable,
    WindowOp::IsMaximizable,
    WindowOp::IsMinimizable,
    WindowOp::IsClosable,
    WindowOp::IsVisible,
    WindowOp::Title,
    WindowOp::CurrentMonitor,
    WindowOp::PrimaryMonitor,
    WindowOp::AvailableMonitors,
    WindowOp::Theme,
    WindowOp::Maximize,
    WindowOp::Unmaximize,
    WindowOp::ToggleMaximize,
    WindowOp::Minimize,
    WindowOp::Unminimize,
    WindowOp::Show,
    WindowOp::Hide,
    WindowOp::Close,
    WindowOp::StartDragging,
    WindowOp::InternalToggleMaximize,
};

// Indexed by WindowOp.
constexpr std::array<std::string_view, kWindowOpCount> kOpNames = {
    "scaleFactor",  "innerPosition",  "outerPosition",  "innerSize",         "outerSize",
    "isFullscreen", "isMinimized",    "isMaximized",    "isFocused",         "isDecorated",
    "isResizable",  "isMaximizable",  "isMinimizable",  "isClosable",        "isVisible",
    "title",        "currentMonitor", "primaryMonitor", "availableMonitors", "theme",
    "maximize",     "unmaximize",     "toggleMaximize", "minimize",          "unminimize",
    "show",         "hide",           "close",          "startDragging",     "__toggleMaximize",
};

// Window operation types the host knows but does not serve, with their own refusal names.
// Every other unknown type is refused as "window".
constexpr std::array<std::pair<std::string_view, std::string_view>, 21> kRefusedWindowTypes = {{
    {"center", "window > center"},
    {"requestUserAttention", "window > requestUserAttention"},
    {"setResizable", "window > setResizable"},
    {"setTitle", "window > setTitle"},
    {"setDecorations", "window > setDecorations"},
    {"setAlwaysOnTop", "window > setAlwaysOnTop"},
    {"setContentProtected", "window > setContentProtected"},
    {"setSize", "window > setSize"},
    {"setMinSize", "window > setMinSize"},
    {"setMaxSize", "window > setMaxSize"},
    {"setPosition", "window > setPosition"},
    {"setFullscreen", "window > setFullscreen"},
    {"setIcon", "window > setIcon"},
    {"setSkipTaskbar", "window > setSkipTaskbar"},
    {"setCursorGrab", "window > setCursorGrab"},
    {"setCursorVisible", "window > setCursorVisible"},
    {"setCursorIcon", "window > setCursorIcon"},
    {"setCursorPosition", "window > setCursorPosition"},
    {"setIgnoreCursorEvents", "window > setIgnoreCursorEvents"},
    {"print", "window > print"},
    {"__toggleDevtools", "devtools"},
}};

// The refusal for any Window command other than "manage" and "createWebview", and for manage types
// in neither kOpNames nor kRefusedWindowTypes.
constexpr std::string_view kWindowRefusal = "window";
constexpr std::string_view kCreateWebviewRefusal = "window > create";
// One refusal name shared by the three refused Shell commands: execute, stdinWrite and killChild.
constexpr std::string_view kShellExecuteRefusal = "shell > execute or shell > sidecar";

// Indexed by ShellProgram: decodeShell casts the matching index to the enum and shellProgramName
// reads by it. It also serves as the "expected one of" list for `with`.
constexpr std::array<std::string_view, 4> kProgramNames = {"xdg-open", "gio", "firefox",
                                                           "chromium"};

// The commands each module holds, allowed or not, as named in "expected one of" messages.
constexpr std::array<std::string_view, 5> kAppCommands = {"getAppVersion", "getAppName",
                                                          "getShellVersion", "show", "hide"};
// It holds refused commands too, because it is only the list named in unknown-variant messages.
constexpr std::array<std::string_view, 4> kShellCommands = {"execute", "stdinWrite", "killChild",
                                                            "open"};
constexpr std::array<std::string_view, 3> kEventCommands = {"listen", "unlisten", "emit"};
constexpr std::array<std::string_view, 3> kNotificationCommands = {
    "isNotificationPermissionGranted", "requestNotificationPermission", "notification"};

// Arrays and objects count together, so the 129th unclosed opener is refused.
constexpr std::size_t kMaxNesting = 128;

// ---- Decoder messages -------------------------------------------------------------------------

// Thrown inside the decoder only; becomes a Refusal.
struct DecodeFailure {
    // decode copies it unchanged into Refusal::message.
    std::string message;
};

// Each decoding helper below stops through this on bad input, so a half-built request never leaves
// the decoder.
[[noreturn]] void fail(std::string message) { throw DecodeFailure{std::move(message)}; }

// At most 80 bytes of `s`, cut at a character boundary, "..." when cut.
std::string clip(std::string_view s) {
    // Backs up from byte 80 while it is a UTF-8 continuation byte, so a character crossing the
    // limit is dropped whole. For example, 100 ASCII bytes give 80 bytes plus "..."; a two-byte
    // character at bytes 79–80 gives 79 bytes plus "...".
    constexpr std::size_t kMax = 80;
    if (s.size() <= kMax) return std::string(s);
    std::size_t n = kMax;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    return std::string(s.substr(0, n)) + "...";
}

// The clipped text is made valid UTF-8 and then dumped as a JSON string, so quotes and control
// characters come out escaped. For example, a"b becomes "a\"b".
std::string jsonQuoted(std::string_view s) {
    return json(utf8Lossy(clip(s))).dump(-1, ' ', false, json::error_handler_t::replace);
}

// What a value is, for "invalid type" messages: null, boolean `true`, integer `5`,
// floating point `1.5`, string "x", sequence, map.
std::string describe(const json& v) {
    // Gives the wording used after "invalid type:". The default branch covers nlohmann's remaining
    // kinds, such as binary and discarded.
    switch (v.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return v.get<bool>() ? "boolean `true`" : "boolean `false`";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
            return "integer `" + v.dump() + "`";
        case json::value_t::number_float:
            return "floating point `" + v.dump() + "`";
        case json::value_t::string:
            return "string " + jsonQuoted(v.get_ref<const std::string&>());
        case json::value_t::array:
            return "sequence";
        case json::value_t::object:
            return "map";
        default:
            return "value";
    }
}

// An empty path adds nothing, so faults in the top-level object read "... expected X" with no
// location.
std::string where(std::string_view path) {
    return path.empty() ? std::string() : " at `" + std::string(path) + "`";
}

[[noreturn]] void failType(const json& v, std::string_view expected, std::string_view path) {
    fail("invalid type: " + describe(v) + ", expected " + std::string(expected) + where(path));
}

// Builds, for example, "unknown variant `foo`, expected one of `listen`, `unlisten`, `emit` at
// `cmd`"; the offered name is clipped and made valid UTF-8 first.
template <std::size_t N>
[[noreturn]] void failVariant(std::string_view name, const std::array<std::string_view, N>& known,
                              std::string_view path) {
    std::string m = "unknown variant `" + utf8Lossy(clip(name)) + "`, expected one of ";
    for (std::size_t i = 0; i < N; ++i) {
        if (i) m += ", ";
        m += "`";
        m += known[i];
        m += "`";
    }
    fail(m + where(path));
}

// ---- Names in Event requests -----------------------------------------------------------------

// Letters (any script), decimal digits, "-", "/", ":" and "_" only; the empty name holds none
// of anything else, so it passes. Invalid UTF-8 does not.
bool isBridgeName(std::string_view name) {
    // Compiled once, on the first call, as a function-local static. If compilation fails, code
    // stays null and every name is refused below. \A and \z anchor the class to the whole string.
    struct Compiled {
        pcre2_code* code = nullptr;
        Compiled() {
            int err = 0;
            PCRE2_SIZE offset = 0;
            static constexpr std::string_view kPattern = R"(\A[\p{L}\p{Nd}_:/-]*\z)";
            code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(kPattern.data()), kPattern.size(),
                                 PCRE2_UTF | PCRE2_UCP, &err, &offset, nullptr);
        }
        ~Compiled() { pcre2_code_free(code); }
    };
    static const Compiled compiled;
    if (!compiled.code) return false;
    // With PCRE2_UTF, a subject that is not valid UTF-8 makes pcre2_match return a negative error
    // code, so the name is refused. Because of the `*`, the empty name matches.
    std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> md(
        pcre2_match_data_create(1, nullptr), &pcre2_match_data_free);
    if (!md) return false;
    // A single class repeated: the engine runs it as one loop, so no limit is needed.
    return pcre2_match(compiled.code, reinterpret_cast<PCRE2_SPTR>(name.data()), name.size(), 0,
                       PCRE2_ANCHORED, md.get(), nullptr) >= 0;
}

// ---- Field access -----------------------------------------------------------------------------

const json* field(const json& obj, std::string_view name) {
    // The returned pointer points into obj and is valid only while obj is alive and unchanged.
    auto it = obj.find(name);
    return it == obj.end() ? nullptr : &*it;
}

// Builds dotted locations for messages, for example join("data.cmd", "type") gives
// "data.cmd.type".
std::string join(std::string_view path, std::string_view name) {
    return path.empty() ? std::string(name) : std::string(path) + "." + std::string(name);
}

// A missing field is reported at its parent's path, for example "missing field `cmd` at `data`",
// while type errors below name the field itself.
const json& required(const json& obj, std::string_view name, std::string_view path) {
    const json* v = field(obj, name);
    if (!v) fail("missing field `" + std::string(name) + "`" + where(path));
    return *v;
}

std::string requiredString(const json& obj, std::string_view name, std::string_view path) {
    const json& v = required(obj, name, path);
    if (!v.is_string()) failType(v, "a string", join(path, name));
    return v.get<std::string>();
}

// An absent field and null both mean none. `expected` lets each caller name what it accepts in the
// type message.
std::optional<std::string> optionalString(const json& obj, std::string_view name,
                                          std::string_view expected, std::string_view path) {
    const json* v = field(obj, name);
    if (!v || v->is_null()) return std::nullopt;
    if (!v->is_string()) failType(*v, expected, join(path, name));
    return v->get<std::string>();
}

// nlohmann stores non-negative integers as unsigned and negative ones as signed. So 4294967296 and
// -1 both fail as "invalid value", while 1.5 or "7" fail as "invalid type". The location is the
// bare field name, since these fields sit at the top level.
std::uint32_t requiredU32(const json& obj, std::string_view name) {
    const json& v = required(obj, name, "");
    constexpr std::string_view kExpected = "an unsigned 32-bit integer";
    if (v.is_number_unsigned()) {
        auto n = v.get<std::uint64_t>();
        if (n <= 0xFFFFFFFFu) return static_cast<std::uint32_t>(n);
        fail("invalid value: integer `" + v.dump() + "`, expected " + std::string(kExpected) +
             where(name));
    }
    if (v.is_number_integer()) {  // negative
        fail("invalid value: integer `" + v.dump() + "`, expected " + std::string(kExpected) +
             where(name));
    }
    failType(v, kExpected, name);
}

// The name must be a string first; only then are its characters checked.
std::string eventName(const json& obj) {
    std::string name = requiredString(obj, "event", "");
    if (!isBridgeName(name)) {
        fail("invalid value: string " + jsonQuoted(name) +
             ", expected an event name of letters, digits, `-`, `/`, `:` and `_` at `event`");
    }
    return name;
}

// Null and absence are accepted as none; only a present string is checked against the name rule.
std::optional<std::string> eventWindowLabel(const json& obj) {
    auto label = optionalString(obj, "windowLabel", "a window label or null", "");
    if (label && !isBridgeName(*label)) {
        fail("invalid value: string " + jsonQuoted(*label) +
             ", expected a window label of letters, digits, `-`, `/`, `:` and `_` at "
             "`windowLabel`");
    }
    return label;
}

// ---- JSON text --------------------------------------------------------------------------------

// Refuses nesting deeper than kMaxNesting before the text is parsed, so that nothing later
// (copies, dumps) recurses without bound.
void checkNesting(std::string_view text) {
    std::size_t depth = 0, line = 1, column = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        ++column;
        if (c == '\n') {
            ++line;
            column = 0;
        }
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxNesting) {
                fail("recursion limit exceeded at line " + std::to_string(line) + " column " +
                     std::to_string(column));
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
}

// Nesting is checked first, so deep text never reaches the recursive parser. Any nlohmann
// exception from parsing becomes a DecodeFailure with the "[json.exception.*] " prefix cut off.
json parseMessage(std::string_view text) {
    checkNesting(text);
    try {
        return json::parse(text);
    } catch (const json::exception& e) {
        // Syntax errors, and numbers too large for a double (out_of_range.406).
        std::string_view what = e.what();
        // "[json.exception.parse_error.101] parse error at ..." -> "parse error at ..."
        if (auto close = what.find("] ");
            what.starts_with("[json.exception.") && close != std::string_view::npos) {
            what.remove_prefix(close + 2);
        }
        fail("invalid JSON: " + utf8Lossy(what));
    }
}

// ---- Modules ----------------------------------------------------------------------------------

std::optional<Module> builtInModule(std::string_view name) {
    // Exact, case-sensitive names; anything else is reported by decode as a module that is not
    // enabled.
    if (name == "App") return Module::App;
    if (name == "Window") return Module::Window;
    if (name == "Shell") return Module::Shell;
    if (name == "Event") return Module::Event;
    if (name == "Notification") return Module::Notification;
    return std::nullopt;
}

// Outcome of one module's decoder: a request, or the refusal name of a command the module holds
// but does not allow. Decoding failures throw DecodeFailure.
using ModuleResult = std::variant<Request, std::string_view>;

// "show" and "hide" are known but refused, so they get the allowlist text rather than the
// unknown-variant message.
ModuleResult decodeApp(std::string_view cmd) {
    if (cmd == "getAppVersion") return AppRequest{AppRequest::Command::GetAppVersion};
    if (cmd == "getAppName") return AppRequest{AppRequest::Command::GetAppName};
    if (cmd == "getShellVersion") return AppRequest{AppRequest::Command::GetShellVersion};
    if (cmd == "show") return std::string_view("app > show");
    if (cmd == "hide") return std::string_view("app > hide");
    failVariant(cmd, kAppCommands, "cmd");
}

// No Window command but "manage" looks at the message, so such commands are refused even when the
// message is malformed.
ModuleResult decodeWindow(std::string_view cmd, const json& msg) {
    if (cmd == "createWebview") return kCreateWebviewRefusal;
    if (cmd != "manage") return kWindowRefusal;

    // The operation type decides first: a refused type is refused whatever else the message
    // holds. Only then are the rest of the fields checked.
    const json* data = field(msg, "data");
    // Each probe yields null for an absent or wrongly typed piece rather than failing, so that the
    // ordered checks below can give the precise message.
    const json* op = data && data->is_object() ? field(*data, "cmd") : nullptr;
    const json* type = op && op->is_object() ? field(*op, "type") : nullptr;
    std::optional<WindowOp> known;
    if (type && type->is_string()) {
        const auto& name = type->get_ref<const std::string&>();
        // The matching index is the WindowOp value, since kOpNames follows the enum's order.
        for (std::size_t i = 0; i < kWindowOpCount; ++i) {
            if (kOpNames[i] == name) known = static_cast<WindowOp>(i);
        }
        if (!known) {
            for (const auto& [refused, refusal] : kRefusedWindowTypes) {
                if (refused == name) return refusal;
            }
            return kWindowRefusal;
        }
    }

    // Reached either with known set or with type absent or not a string. In the latter case one of
    // these checks fails, so *known is always set when the request is built.
    if (!data) fail("missing field `data`");
    if (!data->is_object()) failType(*data, "a window request object", "data");
    const json& opObj = required(*data, "cmd", "data");
    if (!opObj.is_object()) failType(opObj, "a window operation object", "data.cmd");
    const json& typeVal = required(opObj, "type", "data.cmd");
    if (!typeVal.is_string()) failType(typeVal, "an operation type name", "data.cmd.type");

    // An absent, null or empty label all give "", which targets the sender's window.
    WindowRequest req{optionalString(*data, "label", "a window label or null", "data").value_or(""),
                      *known};
    return req;
}

// The path is only required to be a string here. A `with` outside the four programs fails with
// their names listed at `with`.
ModuleResult decodeShell(std::string_view cmd, const json& msg) {
    if (cmd == "execute" || cmd == "stdinWrite" || cmd == "killChild") return kShellExecuteRefusal;
    if (cmd != "open") failVariant(cmd, kShellCommands, "cmd");
    ShellOpenRequest req{requiredString(msg, "path", ""), std::nullopt};
    if (auto with = optionalString(msg, "with", "a program name or null", "")) {
        for (std::size_t i = 0; i < kProgramNames.size(); ++i) {
            if (kProgramNames[i] == *with) req.with = static_cast<ShellProgram>(i);
        }
        if (!req.with) failVariant(*with, kProgramNames, "with");
    }
    return req;
}

// msg is taken by non-const reference so that emit can move the payload out instead of copying it;
// msg is not read afterwards. Fields are checked in order (event, windowLabel, then the id), so
// the first bad one is the one reported. A missing payload leaves it null.
ModuleResult decodeEvent(std::string_view cmd, json& msg) {
    if (cmd == "listen") {
        EventListenRequest req;
        req.event = eventName(msg);
        req.windowLabel = eventWindowLabel(msg);
        req.handler = requiredU32(msg, "handler");
        return req;
    }
    if (cmd == "unlisten") {
        EventUnlistenRequest req;
        req.event = eventName(msg);
        req.eventId = requiredU32(msg, "eventId");
        return req;
    }
    if (cmd == "emit") {
        EventEmitRequest req;
        req.event = eventName(msg);
        req.windowLabel = eventWindowLabel(msg);
        if (auto it = msg.find("payload"); it != msg.end()) req.payload = std::move(*it);
        return req;
    }
    failVariant(cmd, kEventCommands, "cmd");
}

// "notification" is known but refused with the refusal name "notification > all".
ModuleResult decodeNotification(std::string_view cmd) {
    if (cmd == "isNotificationPermissionGranted") {
        return NotificationRequest{NotificationRequest::Command::IsPermissionGranted};
    }
    if (cmd == "requestNotificationPermission") {
        return NotificationRequest{NotificationRequest::Command::RequestPermission};
    }
    if (cmd == "notification") return std::string_view("notification > all");
    failVariant(cmd, kNotificationCommands, "cmd");
}

// The top level must be an object with a string "cmd" before any module-specific check runs.
Decoded decodeModule(Module module, std::string_view text) {
    json msg = parseMessage(text);
    if (!msg.is_object()) failType(msg, "a request object", "");
    const json& cmdVal = required(msg, "cmd", "");
    if (!cmdVal.is_string()) failType(cmdVal, "a command name", "cmd");
    const std::string cmd = cmdVal.get<std::string>();

    ModuleResult r = [&]() -> ModuleResult {
        switch (module) {
            case Module::App:
                return decodeApp(cmd);
            case Module::Window:
                return decodeWindow(cmd, msg);
            case Module::Shell:
                return decodeShell(cmd, msg);
            case Module::Event:
                return decodeEvent(cmd, msg);
            case Module::Notification:
                return decodeNotification(cmd);
        }
        // Only reachable for a Module value outside the enumerators.
        fail("unknown module");
    }();
    // A refusal name becomes, for example, "'app > show' not in the allowlist
    // (docs/allowlist.md)".
    if (auto* refusal = std::get_if<std::string_view>(&r)) return Refusal{notAllowedText(*refusal)};
    return std::get<Request>(std::move(r));
}

// A message with no module: only the page-load notice is known.
Decoded decodeNoModule(std::string_view text) {
    // Every failure is swallowed here, including the nesting check. Parsing without exceptions
    // yields a discarded value that is not an object, so any text other than the notice ends as
    // "not implemented". A "url" that is not a string leaves notice.url empty.
    try {
        checkNesting(text);
        json msg = json::parse(text, nullptr, /*allow_exceptions=*/false);
        if (msg.is_object()) {
            const json* cmd = field(msg, "cmd");
            if (cmd && cmd->is_string() && cmd->get_ref<const std::string&>() == "__initialized") {
                PageLoadNotice notice;
                if (const json* url = field(msg, "url"); url && url->is_string()) {
                    notice.url = url->get<std::string>();
                }
                return notice;
            }
        }
    } catch (const DecodeFailure&) {
    } catch (const json::exception&) {
    }
    return Refusal{std::string(kNotImplemented)};
}

}  // namespace

// ---- Public -----------------------------------------------------------------------------------

std::string_view moduleName(Module m) {
    // An out-of-range value gives the empty name.
    switch (m) {
        case Module::App:
            return "App";
        case Module::Window:
            return "Window";
        case Module::Shell:
            return "Shell";
        case Module::Event:
            return "Event";
        case Module::Notification:
            return "Notification";
    }
    return "";
}

// A view of a namespace-scope constexpr array, so it stays valid for the whole program.
std::span<const WindowOp> allWindowOps() { return kAllOps; }

// The bounds check gives an empty name for values outside the table rather than reading past it.
std::string_view windowOpName(WindowOp op) {
    const auto i = static_cast<std::size_t>(op);
    return i < kOpNames.size() ? kOpNames[i] : std::string_view();
}

// Relies on every query coming before every action in WindowOp, with Theme as the last query.
bool isWindowQuery(WindowOp op) { return op <= WindowOp::Theme; }

std::string_view shellProgramName(ShellProgram p) {
    const auto i = static_cast<std::size_t>(p);
    return i < kProgramNames.size() ? kProgramNames[i] : std::string_view();
}

// The three Event request types all map to Module::Event.
Module moduleOf(const Request& r) {
    struct Visitor {
        Module operator()(const AppRequest&) const { return Module::App; }
        Module operator()(const WindowRequest&) const { return Module::Window; }
        Module operator()(const ShellOpenRequest&) const { return Module::Shell; }
        Module operator()(const EventListenRequest&) const { return Module::Event; }
        Module operator()(const EventUnlistenRequest&) const { return Module::Event; }
        Module operator()(const EventEmitRequest&) const { return Module::Event; }
        Module operator()(const NotificationRequest&) const { return Module::Notification; }
    };
    return std::visit(Visitor{}, r);
}

// Only DecodeFailure is caught here; parsing errors have already been turned into one by
// parseMessage. An unknown module name is made valid UTF-8 before it is put into the refusal text.
Decoded decode(std::optional<std::string_view> module, std::string_view messageJson) {
    if (!module) return decodeNoModule(messageJson);
    auto built = builtInModule(*module);
    if (!built) return Refusal{moduleNotEnabledText(utf8Lossy(*module))};
    try {
        return decodeModule(*built, messageJson);
    } catch (const DecodeFailure& f) {
        return Refusal{f.message};
    }
}

std::string moduleNotEnabledText(std::string_view module) {
    return "The `" + std::string(module) +
           "` module is not enabled. You must enable one of its APIs in the allowlist.";
}

std::string notAllowedText(std::string_view refusalName) {
    return "'" + std::string(refusalName) + "' not in the allowlist (" +
           std::string(kAllowlistLink) + ")";
}

// Both the label and the address are made valid UTF-8 before they are placed in the text.
std::string foreignOriginText(std::string_view windowLabel, std::string_view pageUrl) {
    return "request refused: the page `" + utf8Lossy(pageUrl) + "` in window `" +
           utf8Lossy(windowLabel) + "` is not served from the application's own origin";
}

bool isOwnOrigin(std::string_view pageUrl, std::string_view origin) {
    if (origin.empty() || !pageUrl.starts_with(origin)) return false;
    const std::string_view rest = pageUrl.substr(origin.size());
    return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

}  // namespace quillory::core::bridge
