/*
 * Builder::run starts GTK without arguments, builds one ApplicationState that every later step
 * shares, and creates a website data manager and web context under per-identifier data and cache
 * folders. It then attaches the local origin, the download handling and the automation hook to
 * that context, creates each configured window and calls the setup step. The event loop runs only
 * if some window is still open. Once the state exists, a ScopeGuard destroys the windows, closes
 * the post queue and releases the natives on every way out, error returns included. Application is
 * a thin handle over the same state, and its window lookups take windowsMutex.
 */
#include "shell/application.h"

// The application's lifecycle: the shared web context, the windows in list order, the setup
// step, the event loop, and the teardown that follows it or a failed start.

#include <gtk/gtk.h>
#include <signal.h>
#include <webkit2/webkit2.h>

#include <mutex>

#include "core/text.h"
#include "shell/application_state.h"
#include "shell/automation.h"
#include "shell/bridge_entry.h"
#include "shell/downloads.h"
#include "shell/glib_ptr.h"
#include "shell/local_origin.h"
#include "shell/main_loop.h"
#include "shell/window_factory.h"

namespace quillory::shell {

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

// A linear scan under the lock that returns the first record with the label, so when two windows
// share a label the one created earlier wins.
std::optional<WindowHandle> Application::getWindow(std::string_view label) const {
    std::lock_guard lock(state_->windowsMutex);
    for (const auto& record : state_->windows) {
        if (record->label == label) return WindowHandle(record, state_->loop);
    }
    return std::nullopt;
}

// A snapshot taken under the lock: windows opened or closed afterwards do not show in the returned
// vector.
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

// The default step succeeds without doing anything, so run() works even if setup() was never
// called.
Builder::Builder() : setup_([](Application&) -> std::optional<Error> { return std::nullopt; }) {}

Builder& Builder::setup(SetupStep step) {
    setup_ = std::move(step);
    return *this;
}

namespace {

// The list is copied under the lock and the windows are destroyed outside it. No lock is held
// while GTK runs each window's destroy handling, and later changes to state.windows cannot disturb
// the loop. Records without a GTK window are skipped.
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

// Nulling each pointer after its unref keeps a repeated call from releasing the same object twice.
void releaseNatives(ApplicationState& state) {
    if (state.mainLoop) g_main_loop_unref(state.mainLoop);
    if (state.webContext) g_object_unref(state.webContext);
    if (state.dataManager) g_object_unref(state.dataManager);
    state.mainLoop = nullptr;
    state.webContext = nullptr;
    state.dataManager = nullptr;
}

// The icon is ignored unless both sizes are positive and the pixel data is exactly width*height*4
// bytes. A 16x16 icon, for example, needs 1024 bytes. Rows are width*4 bytes, 8 bits per channel,
// with alpha.
void setDefaultIcon(const Icon& icon) {
    if (icon.width <= 0 || icon.height <= 0 ||
        icon.rgba.size() != static_cast<std::size_t>(icon.width) * icon.height * 4) {
        return;
    }
    const GBytesPtr bytes(g_bytes_new(icon.rgba.data(), icon.rgba.size()));
    const GObjectPtr<GdkPixbuf> pixbuf(gdk_pixbuf_new_from_bytes(
        bytes.get(), GDK_COLORSPACE_RGB, TRUE, 8, icon.width, icon.height, icon.width * 4));
    gtk_window_set_default_icon(pixbuf.get());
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
        // The environment is consulted only when GDK names no display. DISPLAY is tried first,
        // then WAYLAND_DISPLAY, and the loop stops at the first non-empty value. For example, with
        // DISPLAY unset and WAYLAND_DISPLAY "wayland-0" the error reads "cannot open display
        // wayland-0".
        for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
            if (name && *name) break;
            name = g_getenv(variable);
        }
        return Error{"DisplayUnavailable",
                     std::string("cannot open display ") + (name && *name ? name : "(none given)")};
    }
    // A closed standard output must not end the process.
    signal(SIGPIPE, SIG_IGN);

    // The state is built only after GTK started. This shared_ptr is what every Application handle
    // keeps, and the download callback keeps it only weakly.
    auto state = std::make_shared<ApplicationState>();
    state->context = std::move(context);
    state->loop = MainLoopQueue::create();
    const HostConfig& cfg = state->context.config;

    // Set before any window is created, so each window without an icon of its own takes this one.
    setDefaultIcon(state->context.defaultWindowIcon);

    // Whatever way this ends: no window left, no operation carried out any more, the natives
    // released.
    ScopeGuard teardown([&state] {
        // The windows go first, before the web context and data manager they were built on are
        // unreffed.
        destroyAllWindows(*state);
        state->loop->close();
        releaseNatives(*state);
    });

    // Each application gets its own folders under the user's XDG data and cache directories, named
    // by its identifier.
    const GCharPtr dataDir(
        g_build_filename(g_get_user_data_dir(), cfg.identifier.c_str(), nullptr));
    const GCharPtr cacheDir(
        g_build_filename(g_get_user_cache_dir(), cfg.identifier.c_str(), nullptr));
    state->dataManager = WEBKIT_WEBSITE_DATA_MANAGER(
        g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", dataDir.get(),
                     "base-cache-directory", cacheDir.get(), nullptr));
    state->webContext = webkit_web_context_new_with_website_data_manager(state->dataManager);
    // On this return the teardown still runs and releases the data manager that was already
    // created.
    if (!state->webContext) {
        return Error{"WebContextCreation", "the web view environment could not be created"};
    }

    serveLocalOrigin(*state);
    // Each download's outcome goes to the page of the window that started it.
    handleDownloads(state->webContext, [weak = std::weak_ptr<ApplicationState>(state)](
                                           WebKitWebView* view, const DownloadOutcome& outcome) {
        // Because the callback holds only a weak reference, an outcome arriving after the state is
        // gone is dropped. So is one from a web view that no window record owns.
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
        // Every text field goes through utf8Lossy, because file names need not be valid UTF-8 and
        // the payload is JSON. A finished download at "/d/a (1).pdf" gives fileName "a (1).pdf".
        if (outcome.finished) {
            const GCharPtr base(g_path_get_basename(outcome.path.c_str()));
            payload = {{"name", core::utf8Lossy(outcome.name)},
                       {"path", core::utf8Lossy(outcome.path)},
                       {"fileName", core::utf8Lossy(base.get())}};
        } else {
            payload = {{"name", core::utf8Lossy(outcome.name)},
                       {"folder", core::utf8Lossy(outcome.folder)},
                       {"reason", core::utf8Lossy(outcome.reason)}};
        }
        // emitToWindow hands the event only to listeners in the window that started the download.
        Application app(live);
        emitToWindow(app, WindowHandle(record, live->loop),
                     outcome.finished ? kDownloadFinishedEvent : kDownloadFailedEvent,
                     std::move(payload));
    });
    // The driven view is looked up anew on each call, by the label of the first configured window.
    // It comes back null once that window's record has left the list.
    automation::allowSessions(state->webContext, cfg, [state = state.get()]() -> WebKitWebView* {
        const std::string& label = state->context.config.windows.front().label;
        std::lock_guard lock(state->windowsMutex);
        for (const auto& record : state->windows) {
            if (record->label == label) return record->webView;
        }
        return nullptr;
    });

    // Windows are created in configuration order. The first failure returns at once, and the
    // teardown then destroys the ones already made.
    for (const WindowDefinition& def : cfg.windows) {
        if (auto error = createWindow(state, def)) return error;
    }

    Application app(state);
    if (auto error = setup_(app)) return error;

    bool anyOpen;
    {
        std::lock_guard lock(state->windowsMutex);
        anyOpen = !state->windows.empty();
    }
    // If no window is left after creation and setup, the loop is never started and run returns
    // straight away. Otherwise g_main_loop_run blocks until the loop is quit.
    if (anyOpen) {
        state->mainLoop = g_main_loop_new(nullptr, FALSE);
        g_main_loop_run(state->mainLoop);
    }
    // The loop has ended: nothing posted from now on is carried out, not even while the windows
    // left go (the teardown).
    state->loop->close();
    return std::nullopt;
}

}  // namespace quillory::shell
