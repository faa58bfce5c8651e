#include "shell/file_drops.h"

#include <gtk/gtk.h>

#include "shell/glib_ptr.h"

namespace quillory::shell {
namespace {

constexpr const char* kPathsKey = "quillory-dropped-paths";
constexpr const char* kPendingKey = "quillory-drop-pending";

using DropHandler = std::function<void(std::vector<std::string>)>;

void freePaths(gpointer p) { delete static_cast<std::vector<std::string>*>(p); }

GdkAtom uriList() { return gdk_atom_intern_static_string("text/uri-list"); }

std::vector<std::string> filePaths(GtkSelectionData* data) {
    std::vector<std::string> paths;
    gchar** uris = gtk_selection_data_get_uris(data);
    if (!uris) return paths;
    for (gchar** uri = uris; *uri; ++uri) {
        if (const GCharPtr path{g_filename_from_uri(*uri, nullptr, nullptr)}) {
            paths.emplace_back(path.get());
        }
    }
    g_strfreev(uris);
    return paths;
}

void take(GdkDragContext* context, guint time, DropHandler& handler,
          std::vector<std::string> paths) {
    gtk_drag_finish(context, TRUE, FALSE, time);
    handler(std::move(paths));
}

// The web view asks for the drag's data while the pointer moves over it; the file paths of a
// uri list are noted on the drag for the drop. Data that the drop itself asked for (below) is
// answered here and kept from the web view.
void onDataReceived(GtkWidget* view, GdkDragContext* context, gint, gint, GtkSelectionData* data,
                    guint, guint time, gpointer handler) {
    if (gtk_selection_data_get_target(data) != uriList()) return;
    std::vector<std::string> paths = filePaths(data);
    if (g_object_get_data(G_OBJECT(context), kPendingKey)) {
        g_object_set_data(G_OBJECT(context), kPendingKey, nullptr);
        g_signal_stop_emission_by_name(view, "drag-data-received");
        if (paths.empty()) {
            gtk_drag_finish(context, FALSE, FALSE, time);
        } else {
            take(context, time, *static_cast<DropHandler*>(handler), std::move(paths));
        }
        return;
    }
    if (paths.empty()) return;
    g_object_set_data_full(G_OBJECT(context), kPathsKey,
                           new std::vector<std::string>(std::move(paths)), freePaths);
}

gboolean onDrop(GtkWidget* view, GdkDragContext* context, gint, gint, guint time,
                gpointer handler) {
    if (auto* paths = static_cast<std::vector<std::string>*>(
            g_object_get_data(G_OBJECT(context), kPathsKey))) {
        std::vector<std::string> taken = std::move(*paths);
        g_object_set_data(G_OBJECT(context), kPathsKey, nullptr);
        take(context, time, *static_cast<DropHandler*>(handler), std::move(taken));
        return TRUE;
    }
    // A uri list whose data has not come yet (a quick drop): ask for it and decide when it comes,
    // so that files never reach the web view.
    GList* targets = gdk_drag_context_list_targets(context);
    if (g_list_find(targets, uriList())) {
        g_object_set_data(G_OBJECT(context), kPendingKey, GINT_TO_POINTER(1));
        gtk_drag_get_data(view, context, uriList(), time);
        return TRUE;
    }
    return FALSE;  // not files: the web view's drop
}

}  // namespace

void takeFileDrops(GtkWidget* view, DropHandler onDropped) {
    auto* handler = new DropHandler(std::move(onDropped));
    g_signal_connect(view, "drag-data-received", G_CALLBACK(onDataReceived), handler);
    g_signal_connect_data(
        view, "drag-drop", G_CALLBACK(onDrop), handler,
        [](gpointer p, GClosure*) { delete static_cast<DropHandler*>(p); }, GConnectFlags(0));
}

}  // namespace quillory::shell
