/*
 * Checks how decode turns an optional module name and a JSON message into a Decoded value: a
 * Refusal carrying exact user-facing text, a Request holding one typed request per module, or a
 * PageLoadNotice. The helpers refusal and decodedAs unwrap that variant. The first returns the
 * refusal text, and the second returns one request type and records a failure on any other
 * outcome. Refusal texts are pinned in one parameterised table. The other tests cover size and
 * depth limits, NUL and invalid UTF-8 handling, every window operation, accepted request fields,
 * the page-load notice and the origin helpers.
 */
#include "core/bridge.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace quillory::core::bridge;

namespace {

// The refusal text of a decoded message, or "<not refused>".
std::string refusal(std::optional<std::string_view> module, std::string_view message) {
    // decode runs afresh for each check, so no state carries between cases. A result that is not a
    // refusal returns a placeholder no expected text equals, so the caller's EXPECT_EQ fails
    // visibly.
    Decoded d = decode(module, message);
    if (auto* r = std::get_if<Refusal>(&d)) return r->message;
    return "<not refused>";
}

// Uses ADD_FAILURE rather than ASSERT_* because gtest's fatal assertions compile only in functions
// returning void. The test then goes on with a default-constructed T, so T must be
// default-constructible, and later field checks fail instead of crashing.
template <class T>
T decodedAs(std::optional<std::string_view> module, std::string_view message) {
    Decoded d = decode(module, message);
    // A refusal is reported with its text and then also trips the mismatch check below, so one bad
    // message gives two failures.
    if (auto* r = std::get_if<Refusal>(&d)) ADD_FAILURE() << message << " refused: " << r->message;
    auto* req = std::get_if<Request>(&d);
    if (!req || !std::holds_alternative<T>(*req)) {
        ADD_FAILURE() << message << " did not decode to the expected request";
        return T{};
    }
    return std::get<T>(*req);
}

// Builds a Window manage message for window "main". extra is pasted right after the closing quote
// of the type, so it must begin with a comma. For example manage("setTitle",
// R"(,"payload":"Novo")") yields
// {"cmd":"manage","data":{"label":"main","cmd":{"type":"setTitle","payload":"Novo"}}}.
std::string manage(std::string_view type, std::string_view extra = "") {
    return R"({"cmd":"manage","data":{"label":"main","cmd":{"type":")" + std::string(type) + "\"" +
           std::string(extra) + "}}}";
}

// One table row. A std::nullopt module is a message sent with no module at all, which decode
// handles differently from an empty name, as the "" row shows.
struct RefusalCase {
    std::optional<std::string_view> module;
    std::string message;
    std::string expected;
};

// gtest finds this overload by argument-dependent lookup and uses it to print a failing parameter
// readably instead of as raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << (c.module ? std::string(*c.module) : "<no module>") << " " << c.message;
}

// Fixture for the refusal table; each instance runs HaveTheirExactText on one RefusalCase.
class Refusals : public testing::TestWithParam<RefusalCase> {};

TEST_P(Refusals, HaveTheirExactText) {
    const auto& c = GetParam();
    EXPECT_EQ(refusal(c.module, c.message), c.expected) << c.message;
}

// Follows "The `<module>`" when decode does not know the module name. Names match
// case-sensitively, as the "window" row shows.
const std::string kEnabledTail =
    " module is not enabled. You must enable one of its APIs in the allowlist.";

// The refusal of a command that the allowlist does not hold, by the name it is listed under.
std::string notAllowed(std::string_view listed) {
    // For example, notAllowed("app > show") yields 'app > show' not in the allowlist
    // (docs/allowlist.md).
    return "'" + std::string(listed) + "' not in the allowlist (docs/allowlist.md)";
}

// The refusal of `name` in the `event` field.
std::string badEventName(std::string_view name) {
    // Window labels are refused with the same character set; only the field path and the words
    // "window label" differ.
    return "invalid value: string \"" + std::string(name) +
           "\", expected an event name of letters, digits, `-`, `/`, `:` and `_` at `event`";
}

// Rows are grouped by which check refuses first. An unknown module is refused before the message
// is even parsed, as "not json at all" shows. Next comes a command the module holds but the
// allowlist lacks, then ordinary decode errors with their field path, such as data.cmd.type. With
// no module, every message except a well-formed __initialized gives "not implemented", including
// trailing garbage, a non-object and a number overflow. Test names are the row index, since the
// messages hold characters gtest names do not allow.
INSTANTIATE_TEST_SUITE_P(
    Table, Refusals,
    testing::Values(
        // A module that is not built in, whatever the message holds.
        RefusalCase{"Dialog", R"({"cmd":"open"})", "The `Dialog`" + kEnabledTail},
        RefusalCase{"Fs", "not json at all", "The `Fs`" + kEnabledTail},
        RefusalCase{"window", manage("minimize"), "The `window`" + kEnabledTail},
        RefusalCase{"", "{}", "The ``" + kEnabledTail},
        // Commands that their module holds but does not allow, with or without arguments.
        RefusalCase{"Window", R"({"cmd":"createWebview","data":{"label":"x"}})",
                    notAllowed("window > create")},
        RefusalCase{"App", R"({"cmd":"show"})", notAllowed("app > show")},
        RefusalCase{"App", R"({"cmd":"hide"})", notAllowed("app > hide")},
        RefusalCase{"Shell", R"({"cmd":"execute","program":"sh","args":["-c","id"]})",
                    notAllowed("shell > execute or shell > sidecar")},
        RefusalCase{"Shell", R"({"cmd":"stdinWrite"})",
                    notAllowed("shell > execute or shell > sidecar")},
        RefusalCase{"Shell", R"({"cmd":"killChild","pid":1})",
                    notAllowed("shell > execute or shell > sidecar")},
        RefusalCase{"Notification", R"({"cmd":"notification","options":{"title":"x"}})",
                    notAllowed("notification > all")},
        // Window operation types with their own refusal names.
        RefusalCase{"Window", manage("setTitle", R"(,"payload":"Novo")"),
                    notAllowed("window > setTitle")},
        RefusalCase{"Window", manage("center"), notAllowed("window > center")},
        RefusalCase{"Window", manage("requestUserAttention"),
                    notAllowed("window > requestUserAttention")},
        RefusalCase{"Window", manage("setResizable", R"(,"payload":false)"),
                    notAllowed("window > setResizable")},
        RefusalCase{"Window", manage("setSize"), notAllowed("window > setSize")},
        RefusalCase{"Window", manage("setFullscreen"), notAllowed("window > setFullscreen")},
        RefusalCase{"Window", manage("setCursorIcon"), notAllowed("window > setCursorIcon")},
        RefusalCase{"Window", manage("setIgnoreCursorEvents"),
                    notAllowed("window > setIgnoreCursorEvents")},
        RefusalCase{"Window", manage("print"), notAllowed("window > print")},
        RefusalCase{"Window", manage("__toggleDevtools"), notAllowed("devtools")},
        // Every other window type and command: "window".
        RefusalCase{"Window", manage("setFocus"), notAllowed("window")},
        RefusalCase{"Window", manage("setMaximizable"), notAllowed("window")},
        RefusalCase{"Window", manage("setClosable"), notAllowed("window")},
        RefusalCase{"Window", manage("Minimize"), notAllowed("window")},
        RefusalCase{"Window", R"({"cmd":"destroy"})", notAllowed("window")},
        // The operation type decides before the other fields are checked.
        RefusalCase{"Window", R"({"cmd":"manage","data":{"label":5,"cmd":{"type":"setTitle"}}})",
                    notAllowed("window > setTitle")},
        // Anything else that does not decode: the decoder's own message.
        RefusalCase{"App", R"({"cmd":"foo"})",
                    "unknown variant `foo`, expected one of `getAppVersion`, `getAppName`, "
                    "`getShellVersion`, `show`, `hide` at `cmd`"},
        RefusalCase{"Notification", R"({"cmd":"requestPermission"})",
                    "unknown variant `requestPermission`, expected one of "
                    "`isNotificationPermissionGranted`, `requestNotificationPermission`, "
                    "`notification` at `cmd`"},
        RefusalCase{"Shell", R"({"cmd":"open"})", "missing field `path`"},
        RefusalCase{"Shell", R"({"cmd":"open","path":5})",
                    "invalid type: integer `5`, expected a string at `path`"},
        RefusalCase{"Shell", R"({"cmd":"open","path":"https://a.b","with":"bash"})",
                    "unknown variant `bash`, expected one of `xdg-open`, `gio`, `firefox`, "
                    "`chromium` at `with`"},
        RefusalCase{"Shell", R"({"cmd":"open","path":"https://a.b","with":true})",
                    "invalid type: boolean `true`, expected a program name or null at `with`"},
        RefusalCase{"Shell", R"({"cmd":"spawn"})",
                    "unknown variant `spawn`, expected one of `execute`, `stdinWrite`, "
                    "`killChild`, `open` at `cmd`"},
        RefusalCase{"Event", R"({"cmd":"listen","event":"a b","handler":1})", badEventName("a b")},
        RefusalCase{"Event", R"({"cmd":"emit","event":"x.y"})", badEventName("x.y")},
        RefusalCase{"Event", R"({"cmd":"emit","event":"a×😀"})", badEventName("a×😀")},
        RefusalCase{"Event", R"({"cmd":"emit","event":"x","windowLabel":"main window"})",
                    "invalid value: string \"main window\", expected a window label of letters, "
                    "digits, `-`, `/`, `:` and `_` at `windowLabel`"},
        RefusalCase{"Event", R"({"cmd":"listen","event":"x","handler":"3"})",
                    "invalid type: string \"3\", expected an unsigned 32-bit integer at `handler`"},
        RefusalCase{
            "Event", R"({"cmd":"listen","event":"x","handler":-1})",
            "invalid value: integer `-1`, expected an unsigned 32-bit integer at `handler`"},
        RefusalCase{"Event", R"({"cmd":"listen","event":"x","handler":4294967296})",
                    "invalid value: integer `4294967296`, expected an unsigned 32-bit integer at "
                    "`handler`"},
        RefusalCase{"Event", R"({"cmd":"listen","event":"x","handler":1.5})",
                    "invalid type: floating point `1.5`, expected an unsigned 32-bit integer at "
                    "`handler`"},
        RefusalCase{"Event", R"({"cmd":"unlisten","event":"x"})", "missing field `eventId`"},
        RefusalCase{"Event", R"({"cmd":"listen","handler":1})", "missing field `event`"},
        RefusalCase{"Window", R"({"cmd":"manage"})", "missing field `data`"},
        RefusalCase{"Window", R"({"cmd":"manage","data":[]})",
                    "invalid type: sequence, expected a window request object at `data`"},
        RefusalCase{"Window", R"({"cmd":"manage","data":{"label":"main"}})",
                    "missing field `cmd` at `data`"},
        RefusalCase{"Window", R"({"cmd":"manage","data":{"cmd":{}}})",
                    "missing field `type` at `data.cmd`"},
        RefusalCase{"Window", R"({"cmd":"manage","data":{"cmd":{"type":null}}})",
                    "invalid type: null, expected an operation type name at `data.cmd.type`"},
        RefusalCase{"Window", R"({"cmd":"manage","data":{"label":5,"cmd":{"type":"minimize"}}})",
                    "invalid type: integer `5`, expected a window label or null at `data.label`"},
        RefusalCase{"App", "[1,2]", "invalid type: sequence, expected a request object"},
        RefusalCase{"App", R"({"command":"getAppName"})", "missing field `cmd`"},
        RefusalCase{"App", R"({"cmd":7})",
                    "invalid type: integer `7`, expected a command name at `cmd`"},
        RefusalCase{"App", R"({"cmd":"getAppName")",
                    "invalid JSON: parse error at line 1, column 20: syntax error while parsing "
                    "object - unexpected end of input; expected '}'"},
        RefusalCase{"Event", R"({"cmd":"listen","event":"x","handler":1e999})",
                    "invalid JSON: number overflow parsing '1e999'"},
        // No module: only the page-load notice is known.
        RefusalCase{std::nullopt, R"({"cmd":"greet","name":"x"})", "not implemented"},
        RefusalCase{std::nullopt, R"({"cmd":"plugin:fs|read"})", "not implemented"},
        RefusalCase{std::nullopt,
                    R"({"cmd":"__initialized"})"
                    "garbage",
                    "not implemented"},
        RefusalCase{std::nullopt, "[]", "not implemented"},
        RefusalCase{std::nullopt, R"({"cmd":"__initialized","n":1e999})", "not implemented"}),
    [](const testing::TestParamInfo<RefusalCase>& param) { return std::to_string(param.index); });

// A 10,000-character command name appears in the refusal as its first 80 characters followed by
// "...", which keeps the whole text under 300 bytes.
TEST(BridgeDecode, LongUnknownNamesAreCutInMessages) {
    const std::string name(10'000, 'x');
    const std::string text = refusal("App", R"({"cmd":")" + name + "\"}");
    EXPECT_LT(text.size(), 300u);
    EXPECT_TRUE(text.starts_with("unknown variant `" + std::string(80, 'x') + "...`")) << text;
}

// The payload nests 200,000 arrays, and decode refuses it with an error instead of recursing that
// deep. The reported column 164 falls on the 128th `[`, since the text before the payload is 36
// characters long.
TEST(BridgeDecode, DeepNestingIsRefusedNotRecursed) {
    const std::size_t depth = 200'000;
    const std::string deep = R"({"cmd":"emit","event":"x","payload":)" + std::string(depth, '[') +
                             std::string(depth, ']') + "}";
    EXPECT_EQ(refusal("Event", deep), "recursion limit exceeded at line 1 column 164");
    // No module: the same input is simply not implemented.
    EXPECT_EQ(refusal(std::nullopt, deep), "not implemented");
    // Brackets inside strings do not count, and 120 levels of payload are fine.
    const std::string ok = R"({"cmd":"emit","event":"x","payload":[")" + std::string(1000, '[') +
                           "\"," + std::string(120, '[') + std::string(120, ']') + "]}";
    // The payload's first element is the 1000-bracket string, decoded intact.
    auto emit = decodedAs<EventEmitRequest>("Event", ok);
    EXPECT_EQ(emit.payload.at(0).get<std::string>(), std::string(1000, '['));
}

TEST(BridgeDecode, NamesHoldingNulAreCarriedWholeIntoRefusalsAndRequests) {
    using namespace std::string_literals;
    EXPECT_EQ(refusal("App\0"s, "{}"), "The `App\0`"s + kEnabledTail);
    EXPECT_TRUE(refusal("App", R"({"cmd":"get\u0000x"})")
                    .starts_with("unknown variant `get\0x`, expected"s));
    // The address reaches the request whole, for the scope to judge (it refuses it).
    const auto open =
        decodedAs<ShellOpenRequest>("Shell", R"({"cmd":"open","path":"https://a\u0000 --flag"})");
    EXPECT_EQ(open.path, "https://a\0 --flag"s);
}

// The 0xFF byte in the module name comes back as the UTF-8 replacement character U+FFFD. In the
// malformed JSON case, the stray 0xC3 byte must not appear in the message at all.
TEST(BridgeDecode, RefusalsAreValidUtf8) {
    // Invalid UTF-8 in the module name and in the JSON text.
    EXPECT_EQ(refusal("Dia\xFFlog", "{}"), "The `Dia\xEF\xBF\xBDlog`" + kEnabledTail);
    const std::string text = refusal("App", "{\"cmd\":\xC3}");
    EXPECT_TRUE(text.starts_with("invalid JSON: ")) << text;
    EXPECT_EQ(text.find('\xC3'), std::string::npos);
}

// Every type of the window table, by its literal name, decodes to an operation of its kind.
TEST(BridgeDecode, EveryAllowedWindowTypeDecodes) {
    // 20 query names and 10 action names. Each must map to a distinct WindowOp whose windowOpName
    // gives the same literal back.
    const std::vector<std::string_view> queries = {
        "scaleFactor",  "innerPosition",  "outerPosition",  "innerSize",         "outerSize",
        "isFullscreen", "isMinimized",    "isMaximized",    "isFocused",         "isDecorated",
        "isResizable",  "isMaximizable",  "isMinimizable",  "isClosable",        "isVisible",
        "title",        "currentMonitor", "primaryMonitor", "availableMonitors", "theme"};
    const std::vector<std::string_view> actions = {
        "maximize", "unmaximize", "toggleMaximize", "minimize",      "unminimize",
        "show",     "hide",       "close",          "startDragging", "__toggleMaximize"};
    std::set<WindowOp> seen;
    // The outer loop picks the list, so isWindowQuery can be checked against the list each name
    // came from.
    for (bool query : {true, false}) {
        for (auto type : query ? queries : actions) {
            auto req = decodedAs<WindowRequest>("Window", manage(type));
            EXPECT_EQ(windowOpName(req.op), type);
            EXPECT_EQ(isWindowQuery(req.op), query) << type;
            EXPECT_EQ(req.label, "main");
            seen.insert(req.op);
        }
    }
    // 30 distinct ops are seen, and allWindowOps lists exactly as many. So the two lists together
    // cover the whole table, and no two names share an op.
    EXPECT_EQ(seen.size(), queries.size() + actions.size());
    EXPECT_EQ(allWindowOps().size(), seen.size());
    // Spot-checks that startDragging and the double-underscore __toggleMaximize map to their named
    // enumerators.
    EXPECT_EQ(decodedAs<WindowRequest>("Window", manage("startDragging")).op,
              WindowOp::StartDragging);
    EXPECT_EQ(decodedAs<WindowRequest>("Window", manage("__toggleMaximize")).op,
              WindowOp::InternalToggleMaximize);
}

// A label that is missing, empty or null decodes to an empty label, and targetsSender is true
// exactly when the label is empty.
TEST(BridgeDecode, WindowTargetLabel) {
    struct Case {
        std::string message;
        std::string label;
    } cases[] = {
        {R"({"cmd":"manage","data":{"label":"splashscreen","cmd":{"type":"close"}}})",
         "splashscreen"},
        {R"({"cmd":"manage","data":{"cmd":{"type":"startDragging"}}})", ""},
        {R"({"cmd":"manage","data":{"label":"","cmd":{"type":"minimize"}}})", ""},
        {R"({"cmd":"manage","data":{"label":null,"cmd":{"type":"minimize"}}})", ""},
        // A payload beside a type that takes none is left unread.
        {R"({"cmd":"manage","data":{"label":"main","cmd":{"type":"minimize","payload":{"a":1}}}})",
         "main"},
    };
    for (const auto& c : cases) {
        auto req = decodedAs<WindowRequest>("Window", c.message);
        EXPECT_EQ(req.label, c.label) << c.message;
        EXPECT_EQ(req.targetsSender(), c.label.empty());
    }
}

// Accepted shapes beyond the window table. Unknown extra fields such as "extra":1 are ignored, and
// a null or absent with leaves the optional empty. 4294967295, the largest unsigned 32-bit value,
// is a valid handler, while the table refuses 4294967296. Event names may hold non-ASCII letters,
// and an absent payload decodes to JSON null with no window label.
TEST(BridgeDecode, OtherAllowedRequests) {
    EXPECT_EQ(decodedAs<AppRequest>("App", R"({"cmd":"getAppVersion"})").command,
              AppRequest::Command::GetAppVersion);
    EXPECT_EQ(decodedAs<AppRequest>("App", R"({"cmd":"getAppName","extra":1})").command,
              AppRequest::Command::GetAppName);
    EXPECT_EQ(decodedAs<AppRequest>("App", R"({"cmd":"getShellVersion"})").command,
              AppRequest::Command::GetShellVersion);
    EXPECT_EQ(decodedAs<NotificationRequest>("Notification",
                                             R"({"cmd":"isNotificationPermissionGranted"})")
                  .command,
              NotificationRequest::Command::IsPermissionGranted);
    EXPECT_EQ(
        decodedAs<NotificationRequest>("Notification", R"({"cmd":"requestNotificationPermission"})")
            .command,
        NotificationRequest::Command::RequestPermission);

    auto open = decodedAs<ShellOpenRequest>(
        "Shell", R"({"cmd":"open","path":"https://exemplo.com.br/a","with":null})");
    EXPECT_EQ(open.path, "https://exemplo.com.br/a");
    EXPECT_FALSE(open.with);
    open = decodedAs<ShellOpenRequest>("Shell", R"({"cmd":"open","path":"mailto:ab"})");
    EXPECT_FALSE(open.with);
    open =
        decodedAs<ShellOpenRequest>("Shell", R"({"cmd":"open","path":"tel:1","with":"xdg-open"})");
    ASSERT_TRUE(open.with);
    EXPECT_EQ(shellProgramName(*open.with), "xdg-open");

    auto listen = decodedAs<EventListenRequest>(
        "Event",
        R"({"cmd":"listen","event":"ação-1/x:y_z","windowLabel":"main","handler":4294967295})");
    EXPECT_EQ(listen.event, "ação-1/x:y_z");
    EXPECT_EQ(listen.windowLabel, "main");
    EXPECT_EQ(listen.handler, 4294967295u);
    listen = decodedAs<EventListenRequest>(
        "Event", R"({"cmd":"listen","event":"x","windowLabel":null,"handler":3})");
    EXPECT_FALSE(listen.windowLabel);

    auto unlisten =
        decodedAs<EventUnlistenRequest>("Event", R"({"cmd":"unlisten","event":"x","eventId":7})");
    EXPECT_EQ(unlisten.event, "x");
    EXPECT_EQ(unlisten.eventId, 7u);

    auto emit = decodedAs<EventEmitRequest>(
        "Event",
        R"({"cmd":"emit","event":"x","windowLabel":"splashscreen","payload":{"n":[1,2]}})");
    EXPECT_EQ(emit.windowLabel, "splashscreen");
    EXPECT_EQ(emit.payload, nlohmann::json::parse(R"({"n":[1,2]})"));
    emit = decodedAs<EventEmitRequest>("Event", R"({"cmd":"emit","event":"x"})");
    EXPECT_TRUE(emit.payload.is_null());
    EXPECT_FALSE(emit.windowLabel);
}

// __initialized is decoded only when no module is given, and its url defaults to an empty string
// when absent. Under the App module the same command is an unknown variant.
TEST(BridgeDecode, PageLoadNoticeGetsNoAnswer) {
    Decoded d = decode(std::nullopt, R"({"cmd":"__initialized","url":"quillory://localhost/"})");
    ASSERT_TRUE(std::holds_alternative<PageLoadNotice>(d));
    EXPECT_EQ(std::get<PageLoadNotice>(d).url, "quillory://localhost/");
    d = decode(std::nullopt, R"({"cmd":"__initialized"})");
    ASSERT_TRUE(std::holds_alternative<PageLoadNotice>(d));
    EXPECT_EQ(std::get<PageLoadNotice>(d).url, "");
    // Only without a module.
    EXPECT_TRUE(refusal("App", R"({"cmd":"__initialized"})")
                    .starts_with("unknown variant `__initialized`"));
}

// foreignOriginText must quote both the window label and the URL in backticks. In the isOwnOrigin
// table, a URL counts as own only when it equals the origin or goes on with /, ? or #. A longer
// host, a port, a user-info @ or another scheme makes it foreign.
TEST(BridgeTexts, ForeignOriginAndOwnOrigin) {
    const std::string text = foreignOriginText("main", "https://example.org/x");
    EXPECT_NE(text.find("`main`"), std::string::npos) << text;
    EXPECT_NE(text.find("`https://example.org/x`"), std::string::npos) << text;

    constexpr std::string_view origin = "quillory://localhost";
    struct Case {
        std::string_view url;
        bool own;
    } cases[] = {
        {"quillory://localhost", true},
        {"quillory://localhost/", true},
        {"quillory://localhost/splashscreen.html", true},
        {"quillory://localhost?x", true},
        {"quillory://localhost#y", true},
        {"quillory://localhost.evil/", false},
        {"quillory://localhost:8080/", false},
        {"quillory://localhost@evil/", false},
        {"https://localhost/", false},
        {"about:blank", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isOwnOrigin(c.url, origin), c.own) << c.url;
}

}  // namespace
