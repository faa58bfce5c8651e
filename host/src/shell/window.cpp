/*
 * Posts each WindowHandle operation to the main loop as a closure that keeps the record alive and
 * checks, when it runs, that the window still exists.
 */
#include "shell/window.h"

#include <gtk/gtk.h>

#include "shell/main_loop.h"

namespace quillory::shell {

std::optional<Error> WindowHandle::dispatch(
    std::function<void(GtkWindow*, WebKitWebView*)> operation) const {
    return loop_->post([record = record_, operation = std::move(operation)] {
        // window is cleared when the window is destroyed, so an operation queued before a close
        // runs as a no-op.
        if (record->window) operation(record->window, record->webView);
    });
}

std::optional<Error> WindowHandle::close() const {
    return dispatch(
        [](GtkWindow* window, WebKitWebView*) { gtk_widget_destroy(GTK_WIDGET(window)); });
}

std::optional<Error> WindowHandle::show() const {
    return dispatch([](GtkWindow* window, WebKitWebView*) { gtk_widget_show(GTK_WIDGET(window)); });
}

}  // namespace quillory::shell
