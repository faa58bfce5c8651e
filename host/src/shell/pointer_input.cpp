#include "shell/pointer_input.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstring>
#include <string_view>

#include "core/edge_zones.h"
#include "shell/window.h"

namespace quillory::shell {

static_assert(static_cast<int>(core::WindowZone::NorthWest) == GDK_WINDOW_EDGE_NORTH_WEST);
static_assert(static_cast<int>(core::WindowZone::North) == GDK_WINDOW_EDGE_NORTH);
static_assert(static_cast<int>(core::WindowZone::NorthEast) == GDK_WINDOW_EDGE_NORTH_EAST);
static_assert(static_cast<int>(core::WindowZone::West) == GDK_WINDOW_EDGE_WEST);
static_assert(static_cast<int>(core::WindowZone::East) == GDK_WINDOW_EDGE_EAST);
static_assert(static_cast<int>(core::WindowZone::SouthWest) == GDK_WINDOW_EDGE_SOUTH_WEST);
static_assert(static_cast<int>(core::WindowZone::South) == GDK_WINDOW_EDGE_SOUTH);
static_assert(static_cast<int>(core::WindowZone::SouthEast) == GDK_WINDOW_EDGE_SOUTH_EAST);

namespace {

constexpr const char* kStateKey = "quillory-pointer-state";

// Per web view, main thread only.
struct PointerState {
    std::weak_ptr<WindowRecord> record;

    // The last press on the view.
    bool pressed = false;
    guint button = 0;
    double xRoot = 0, yRoot = 0;  // logical pixels
    guint32 time = 0;

    // The resize pointer the shell shows, and the page's own pointer that it stands in for.
    // The web view sets the page's pointer on its own GDK window whenever the page's changes;
    // while the pointer is in a border zone the shell puts its resize pointer back at once.
    GdkWindow* cursorWindow = nullptr;  // the view's GDK window, watched while realised
    gulong cursorNotify = 0;
    GdkCursor* edgeCursor = nullptr;
    std::string edgeCursorName;
    GdkCursor* pageCursor = nullptr;
    bool settingCursor = false;

    ~PointerState() {
        unwatch();
        if (edgeCursor) g_object_unref(edgeCursor);
        if (pageCursor) g_object_unref(pageCursor);
    }

    void unwatch() {
        if (cursorWindow && cursorNotify) g_signal_handler_disconnect(cursorWindow, cursorNotify);
        cursorWindow = nullptr;
        cursorNotify = 0;
    }

    void keepPageCursor(GdkCursor* cursor) {
        if (cursor) g_object_ref(cursor);
        if (pageCursor) g_object_unref(pageCursor);
        pageCursor = cursor;
    }

    void setOnWindow(GdkCursor* cursor) {
        settingCursor = true;
        gdk_window_set_cursor(cursorWindow, cursor);
        settingCursor = false;
    }
};

PointerState* stateOf(WebKitWebView* view) {
    return view ? static_cast<PointerState*>(g_object_get_data(G_OBJECT(view), kStateKey))
                : nullptr;
}

void onCursorChanged(GdkWindow* window, GParamSpec*, gpointer data) {
    auto* st = static_cast<PointerState*>(data);
    if (st->settingCursor) return;
    GdkCursor* now = gdk_window_get_cursor(window);
    // A change made by the shell itself can be notified late, once it has returned.
    if (now && now == st->edgeCursor) return;
    // The web view set the page's pointer.
    st->keepPageCursor(now);
    if (st->edgeCursor && now != st->edgeCursor) st->setOnWindow(st->edgeCursor);
}

// Shows the resize pointer of `zone` on the view, or gives the view back the page's pointer.
void showZone(PointerState& st, GtkWidget* view, core::WindowZone zone) {
    const std::string_view name = core::resizeCursorName(zone);
    if (name.empty()) {
        if (!st.edgeCursor) return;
        g_object_unref(st.edgeCursor);
        st.edgeCursor = nullptr;
        st.edgeCursorName.clear();
        if (st.cursorWindow) st.setOnWindow(st.pageCursor);
        return;
    }
    if (name == st.edgeCursorName && st.cursorWindow) return;
    GdkWindow* window = gtk_widget_get_window(view);
    if (!window) return;
    if (st.cursorWindow != window) {
        st.unwatch();
        st.cursorWindow = window;
        st.keepPageCursor(gdk_window_get_cursor(window));
        st.cursorNotify =
            g_signal_connect(window, "notify::cursor", G_CALLBACK(onCursorChanged), &st);
    }
    const std::string nameText(name);
    GdkCursor* cursor = gdk_cursor_new_from_name(gdk_window_get_display(window), nameText.c_str());
    if (!cursor) return;  // the cursor theme has no such pointer
    if (st.edgeCursor) g_object_unref(st.edgeCursor);
    st.edgeCursor = cursor;
    st.edgeCursorName = nameText;
    st.setOnWindow(cursor);
}

GdkDevice* pointerOf(GdkWindow* window) {
    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(window));
    return seat ? gdk_seat_get_pointer(seat) : nullptr;
}

// Whether mouse button `button` is down now.
bool buttonHeld(GdkWindow* window, guint button) {
    GdkDevice* pointer = pointerOf(window);
    if (!pointer || button < 1 || button > 5) return false;
    GdkModifierType mask = GdkModifierType(0);
    gdk_device_get_state(pointer, window, nullptr, &mask);
    return (mask & (GDK_BUTTON1_MASK << (button - 1))) != 0;
}

// The border zone the pointer is in, in physical pixels: the pointer and the window's outer
// rectangle (GDK's logical pixels) times the scale factor, with a border for 96 dots per inch
// times the scale factor. Client when edge resizing does not apply to the window now.
core::WindowZone currentZone(const WindowRecord& record) {
    GtkWindow* window = record.window;
    GdkWindow* top = window ? gtk_widget_get_window(GTK_WIDGET(window)) : nullptr;
    if (!top) return core::WindowZone::Client;
    if (!core::edgeResizingApplies(gtk_window_get_decorated(window), record.definition.resizable,
                                   gtk_window_is_maximized(window))) {
        return core::WindowZone::Client;
    }
    GdkDevice* pointer = pointerOf(top);
    if (!pointer) return core::WindowZone::Client;
    double px = 0, py = 0;
    gdk_device_get_position_double(pointer, nullptr, &px, &py);
    GdkRectangle outer;
    gdk_window_get_frame_extents(top, &outer);
    const double scale = gdk_window_get_scale_factor(top);
    const core::OuterRect rect{outer.x * scale, outer.y * scale, outer.width * scale,
                               outer.height * scale};
    return core::zoneAt(px * scale, py * scale, rect, core::borderWidth(96.0 * scale));
}

gboolean onButtonPress(GtkWidget* view, GdkEventButton* event, gpointer) {
    if (event->type != GDK_BUTTON_PRESS) return FALSE;  // not the 2- and 3-press repeats
    if (auto* st = stateOf(WEBKIT_WEB_VIEW(view))) {
        st->pressed = true;
        st->button = event->button;
        st->xRoot = event->x_root;
        st->yRoot = event->y_root;
        st->time = event->time;
    }
    return FALSE;  // the page gets the press too
}

void onUnrealize(GtkWidget* view, gpointer) {
    if (auto* st = stateOf(WEBKIT_WEB_VIEW(view))) st->unwatch();
}

void onPointerMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
    auto* view = static_cast<WebKitWebView*>(data);
    PointerState* st = stateOf(view);
    if (!st) return;
    auto record = st->record.lock();
    if (!record || !record->window) return;

    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (!jsc_value_is_string(value)) return;
    gchar* text = jsc_value_to_string(value);
    const bool press = text && std::strcmp(text, "press") == 0;
    const bool move = text && std::strcmp(text, "move") == 0;
    g_free(text);
    if (!press && !move) return;

    const core::WindowZone zone = currentZone(*record);
    showZone(*st, GTK_WIDGET(view), zone);
    if (!press || zone == core::WindowZone::Client || !st->pressed) return;
    GdkWindow* top = gtk_widget_get_window(GTK_WIDGET(record->window));
    if (!buttonHeld(top, st->button)) return;
    // GDK lets go of the press's implicit grab and hands the drag to the window manager.
    gtk_window_begin_resize_drag(record->window, static_cast<GdkWindowEdge>(zone),
                                 static_cast<gint>(st->button), static_cast<gint>(st->xRoot),
                                 static_cast<gint>(st->yRoot), st->time);
}

}  // namespace

void trackPointer(const std::shared_ptr<WindowRecord>& record) {
    WebKitWebView* view = record->webView;
    auto* st = new PointerState();
    st->record = record;
    g_object_set_data_full(G_OBJECT(view), kStateKey, st,
                           [](gpointer p) { delete static_cast<PointerState*>(p); });
    g_signal_connect(view, "button-press-event", G_CALLBACK(onButtonPress), nullptr);
    g_signal_connect(view, "unrealize", G_CALLBACK(onUnrealize), nullptr);

    const std::string signal = std::string("script-message-received::") + kPointerMessageHandler;
    // Disconnected when the view goes, should the content manager outlive it.
    g_signal_connect_object(record->contentManager, signal.c_str(), G_CALLBACK(onPointerMessage),
                            view, GConnectFlags(0));
    webkit_user_content_manager_register_script_message_handler(record->contentManager,
                                                                kPointerMessageHandler);
}

bool beginMoveFromLastPress(const WindowRecord& record) {
    PointerState* st = stateOf(record.webView);
    if (!st || !st->pressed || !record.window) return false;
    GdkWindow* top = gtk_widget_get_window(GTK_WIDGET(record.window));
    if (!top || !buttonHeld(top, st->button)) return false;
    gtk_window_begin_move_drag(record.window, static_cast<gint>(st->button),
                               static_cast<gint>(st->xRoot), static_cast<gint>(st->yRoot),
                               st->time);
    return true;
}

std::string edgeCursorName(const WindowRecord& record) {
    PointerState* st = stateOf(record.webView);
    return st ? st->edgeCursorName : std::string();
}

}  // namespace quillory::shell
