/*
 * Answers and carries out the bridge's window operations on one GTK window, from the main thread.
 * carryOutWindowOp sends each query to query, which reads GTK/GDK state or the window's definition
 * and turns GDK's logical pixels into physical ones through the window's scale factor. Actions
 * call GTK directly, or hand a move to the pointer code. Every operation answers through `reply`
 * exactly once. "close" answers before it asks the window to close.
 */
#include "shell/window_ops.h"

#include <gtk/gtk.h>

#include <cctype>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/pointer_input.h"
#include "shell/glib_ptr.h"

namespace quillory::shell {
namespace {

using core::bridge::Answer;
using core::bridge::WindowOp;
using nlohmann::json;

GdkWindow* gdkWindowOf(GtkWindow* window) { return gtk_widget_get_window(GTK_WIDGET(window)); }

int scaleOf(GtkWindow* window) { return gtk_widget_get_scale_factor(GTK_WIDGET(window)); }

// A window with no GDK window yet has no state bits, so the full-screen and minimised queries
// answer false until it is realised.
bool hasState(GtkWindow* window, GdkWindowState state) {
    GdkWindow* w = gdkWindowOf(window);
    return w && (gdk_window_get_state(w) & state) != 0;
}

// Logical pixels. A window that has never been realised has no GDK window yet; GTK still knows
// where and how large it will be.
GdkRectangle outerRect(GtkWindow* window) {
    GdkRectangle r{};
    if (GdkWindow* w = gdkWindowOf(window)) {
        gdk_window_get_frame_extents(w, &r);
    } else {
        gtk_window_get_position(window, &r.x, &r.y);
        gtk_window_get_size(window, &r.width, &r.height);
    }
    return r;
}

// The client area without the window manager's frame: gdk_window_get_origin gives its top-left on
// screen, while outerRect's frame extents include decorations. An unrealised window falls back to
// the same rectangle as outerRect.
GdkRectangle innerRect(GtkWindow* window) {
    GdkRectangle r{};
    if (GdkWindow* w = gdkWindowOf(window)) {
        gdk_window_get_origin(w, &r.x, &r.y);
        r.width = gdk_window_get_width(w);
        r.height = gdk_window_get_height(w);
    } else {
        gtk_window_get_position(window, &r.x, &r.y);
        gtk_window_get_size(window, &r.width, &r.height);
    }
    return r;
}

// Monitor geometry comes in logical pixels and is multiplied by the monitor's own scale, not the
// window's. For example, 1600 x 900 at scale 2 gives 3200 x 1800. When GDK has no model string,
// the name keeps its default.
core::bridge::MonitorInfo monitorInfo(GdkMonitor* monitor) {
    core::bridge::MonitorInfo info;
    if (const char* model = gdk_monitor_get_model(monitor)) info.name = model;
    GdkRectangle g;
    gdk_monitor_get_geometry(monitor, &g);
    const int scale = gdk_monitor_get_scale_factor(monitor);
    info.x = g.x * scale;
    info.y = g.y * scale;
    info.width = g.width * scale;
    info.height = g.height * scale;
    info.scaleFactor = scale;
    return info;
}

// No monitor gives JSON null rather than an empty monitor object.
json monitorOrNull(GdkMonitor* monitor) {
    return monitor ? core::bridge::monitorJson(monitorInfo(monitor)) : json(nullptr);
}

GdkDisplay* displayOf(GtkWindow* window) { return gtk_widget_get_display(GTK_WIDGET(window)); }

// Before realisation there is no GDK window to ask about, so this takes the monitor under the
// centre of the outer rectangle. For example, x = 100 and width = 800 give a point at x = 500.
GdkMonitor* currentMonitor(GtkWindow* window) {
    GdkDisplay* display = displayOf(window);
    if (GdkWindow* w = gdkWindowOf(window)) return gdk_display_get_monitor_at_window(display, w);
    const GdkRectangle r = outerRect(window);
    return gdk_display_get_monitor_at_point(display, r.x + r.width / 2, r.y + r.height / 2);
}

bool endsWith(std::string_view s, std::string_view tail) {
    // The size check comes first, so substr is never given a start past the end.
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// The window's own theme when its definition fixes one; otherwise the desktop's as GTK has it:
// dark when the settings prefer dark variants, or when the GTK theme in use (GTK_THEME, else
// the gtk-theme-name setting) is a dark one ("Name:dark", "Name-dark").
bool darkTheme(const WindowDefinition& def, GtkWindow* window) {
    if (def.theme == Theme::Dark) return true;
    if (def.theme == Theme::Light) return false;
    GtkSettings* settings = gtk_settings_get_for_screen(gtk_widget_get_screen(GTK_WIDGET(window)));
    gboolean preferDark = FALSE;
    gchar* themeName = nullptr;
    g_object_get(settings, "gtk-application-prefer-dark-theme", &preferDark, "gtk-theme-name",
                 &themeName, nullptr);
    // g_object_get hands over a newly allocated string; the owner frees it on every return below.
    const GCharPtr ownedName(themeName);
    std::string name = themeName ? themeName : "";
    // A non-empty GTK_THEME replaces the settings' theme name.
    if (const char* forced = g_getenv("GTK_THEME"); forced && *forced) name = forced;
    if (preferDark) return true;
    // Lower-cased so that both "Adwaita:Dark" and "Yaru-Dark" match the suffixes.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return endsWith(name, ":dark") || endsWith(name, "-dark");
}

void toggleMaximize(GtkWindow* window) {
    if (gtk_window_is_maximized(window)) {
        gtk_window_unmaximize(window);
    } else {
        gtk_window_maximize(window);
    }
}

// std::nullopt for any operation this switch does not list; the caller turns that into null. The
// scale is read once, so every position and size below uses the window's scale factor. For
// example, an inner x of 50 at scale 2 answers 100.
std::optional<json> query(const WindowHandle& target, WindowOp op) {
    GtkWindow* window = target.nativeWindow();
    const WindowDefinition& def = target.definition();
    const int scale = scaleOf(window);
    switch (op) {
        case WindowOp::ScaleFactor:
            return json(static_cast<double>(scale));
        case WindowOp::InnerPosition: {
            const GdkRectangle r = innerRect(window);
            return core::bridge::positionJson(r.x * scale, r.y * scale);
        }
        case WindowOp::OuterPosition: {
            const GdkRectangle r = outerRect(window);
            return core::bridge::positionJson(r.x * scale, r.y * scale);
        }
        case WindowOp::InnerSize: {
            const GdkRectangle r = innerRect(window);
            return core::bridge::sizeJson(r.width * scale, r.height * scale);
        }
        case WindowOp::OuterSize: {
            const GdkRectangle r = outerRect(window);
            return core::bridge::sizeJson(r.width * scale, r.height * scale);
        }
        case WindowOp::IsFullscreen:
            return json(hasState(window, GDK_WINDOW_STATE_FULLSCREEN));
        case WindowOp::IsMinimized:
            return json(hasState(window, GDK_WINDOW_STATE_ICONIFIED));
        case WindowOp::IsMaximized:
            return json(gtk_window_is_maximized(window) != FALSE);
        case WindowOp::IsFocused:
            return json(gtk_window_is_active(window) != FALSE);
        case WindowOp::IsDecorated:
            return json(gtk_window_get_decorated(window) != FALSE);
        // The definition's flags: GTK's own resizable flag stays on for a full-screen window that
        // the user may not resize (the window manager is told instead).
        case WindowOp::IsResizable:
            return json(def.resizable);
        case WindowOp::IsMaximizable:
            return json(def.maximizable);
        case WindowOp::IsMinimizable:
            return json(def.minimizable);
        case WindowOp::IsClosable:
            return json(gtk_window_get_deletable(window) != FALSE);
        case WindowOp::IsVisible:
            return json(gtk_widget_get_visible(GTK_WIDGET(window)) != FALSE);
        case WindowOp::Title: {
            const char* title = gtk_window_get_title(window);
            return json(std::string(title ? title : ""));
        }
        case WindowOp::CurrentMonitor:
            return monitorOrNull(currentMonitor(window));
        case WindowOp::PrimaryMonitor:
            return monitorOrNull(gdk_display_get_primary_monitor(displayOf(window)));
        case WindowOp::AvailableMonitors: {
            GdkDisplay* display = displayOf(window);
            std::vector<core::bridge::MonitorInfo> all;
            // The monitor count is read once at the start of the loop.
            for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i) {
                // A null monitor at an index is skipped rather than sent as null.
                if (GdkMonitor* m = gdk_display_get_monitor(display, i))
                    all.push_back(monitorInfo(m));
            }
            return core::bridge::monitorsJson(all);
        }
        case WindowOp::Theme:
            return core::bridge::themeJson(darkTheme(def, window));
        default:
            return std::nullopt;
    }
}

}  // namespace

// Queries answer their value, or null. Actions answer actionDone after their GTK call. "close"
// returns early after its own reply, so no operation is answered twice.
void carryOutWindowOp(const WindowHandle& target, WindowOp op,
                      const std::function<void(Answer)>& reply) {
    if (core::bridge::isWindowQuery(op)) {
        reply(Answer::success(query(target, op).value_or(nullptr)));
        return;
    }
    GtkWindow* window = target.nativeWindow();
    switch (op) {
        case WindowOp::Maximize:
            gtk_window_maximize(window);
            break;
        case WindowOp::Unmaximize:
            gtk_window_unmaximize(window);
            break;
        case WindowOp::ToggleMaximize:
            toggleMaximize(window);
            break;
        case WindowOp::InternalToggleMaximize:
            // Unlike ToggleMaximize, this does nothing for a window whose definition is not
            // resizable, but it still answers done.
            if (target.definition().resizable) toggleMaximize(window);
            break;
        case WindowOp::Minimize:
            gtk_window_iconify(window);
            break;
        case WindowOp::Unminimize:
            gtk_window_deiconify(window);
            break;
        case WindowOp::Show:
            gtk_widget_show(GTK_WIDGET(window));
            break;
        case WindowOp::Hide:
            gtk_widget_hide(GTK_WIDGET(window));
            break;
        case WindowOp::StartDragging:
            beginMoveFromLastPress(target.record());
            break;
        case WindowOp::Close:
            // Answered first: the page may go with the window. The window goes from the main
            // loop, not from inside the handler of its own page's message.
            reply(core::bridge::actionDone());
            (void)target.close();
            return;
        default:
            break;
    }
    // Every other action, including operations this switch does not list, answers done here.
    reply(core::bridge::actionDone());
}

}  // namespace quillory::shell
