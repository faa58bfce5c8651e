#include "shell/file_drops.h"

#include <gtk/gtk.h>

namespace quillory::shell {
namespace {

constexpr const char* kPathsKey = "quillory-dropped-paths";

using DropHandler = std::function<void(std::vector<std::string>)>;

void freePaths(gpointer p) { delete static_cast<std::vector<std::string>*>(p); }

// The web view asks for the drag's data while the pointer moves over it; the file paths of a
// uri list are noted on the drag for the drop.
void onDataReceived(GtkWidget*, GdkDragContext* context, gint, gint, GtkSelectionData* data, guint,
                    guint, gpointer) {
    if (gtk_selection_data_get_target(data) != gdk_atom_intern_static_string("text/uri-list")) return;
    gchar** uris = gtk_selection_data_get_uris(data);
    if (!uris) return;
    auto* paths = new std::vector<std::string>();
    for (gchar** uri = uris; *uri; ++uri) {
        if (gchar* path = g_filename_from_uri(*uri, nullptr, nullptr)) {
            paths->emplace_back(path);
            g_free(path);
        }
    }
    g_strfreev(uris);
    if (paths->empty()) {
        delete paths;
        return;
    }
    g_object_set_data_full(G_OBJECT(context), kPathsKey, paths, freePaths);
}

gboolean onDrop(GtkWidget*, GdkDragContext* context, gint, gint, guint time, gpointer data) {
    auto* paths = static_cast<std::vector<std::string>*>(g_object_get_data(G_OBJECT(context), kPathsKey));
    if (!paths) return FALSE;  // not files: the web view's drop
    std::vector<std::string> taken = *paths;
    g_object_set_data(G_OBJECT(context), kPathsKey, nullptr);
    gtk_drag_finish(context, TRUE, FALSE, time);
    (*static_cast<DropHandler*>(data))(std::move(taken));
    return TRUE;
}

}  // namespace

void takeFileDrops(GtkWidget* view, DropHandler onDropped) {
    g_signal_connect(view, "drag-data-received", G_CALLBACK(onDataReceived), nullptr);
    g_signal_connect_data(view, "drag-drop", G_CALLBACK(onDrop), new DropHandler(std::move(onDropped)),
                          [](gpointer p, GClosure*) { delete static_cast<DropHandler*>(p); },
                          GConnectFlags(0));
}

}  // namespace quillory::shell
