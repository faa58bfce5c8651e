#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "shell/host_config.h"
#include "shell/error.h"

typedef struct _GtkWindow GtkWindow;
typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitUserContentManager WebKitUserContentManager;

namespace quillory::shell {

class MainLoopQueue;

// One window of the running application and its web view. The natives belong to the main thread;
// a window that has been closed has none.
struct WindowRecord {
    std::string label;
    // What the window was created from; fixed for its life (no page operation changes a flag).
    WindowDefinition definition;
    GtkWindow* window = nullptr;
    WebKitWebView* webView = nullptr;
    WebKitUserContentManager* contentManager = nullptr;
};

// A handle to one window, to be kept and used from any thread. Operations are posted to the main
// loop and carried out there in the order posted; a posted operation on a window that has closed
// meanwhile does nothing. An operation fails only when it can no longer be posted.
class WindowHandle {
public:
    WindowHandle(std::shared_ptr<WindowRecord> record, std::shared_ptr<MainLoopQueue> loop)
        : record_(std::move(record)), loop_(std::move(loop)) {}

    const std::string& label() const { return record_->label; }
    const WindowDefinition& definition() const { return record_->definition; }

    std::optional<Error> close() const;
    std::optional<Error> show() const;

    // Posts `operation`, to run on the main thread with the window's natives while it is open.
    std::optional<Error> dispatch(std::function<void(GtkWindow*, WebKitWebView*)> operation) const;

    // Main thread only.
    bool isOpen() const { return record_->window != nullptr; }
    GtkWindow* nativeWindow() const { return record_->window; }
    WebKitWebView* webView() const { return record_->webView; }
    WebKitUserContentManager* contentManager() const { return record_->contentManager; }
    const WindowRecord& record() const { return *record_; }

    bool operator==(const WindowHandle& other) const { return record_ == other.record_; }

private:
    std::shared_ptr<WindowRecord> record_;
    std::shared_ptr<MainLoopQueue> loop_;
};

}  // namespace quillory::shell
