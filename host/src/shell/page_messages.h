#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "shell/application.h"
#include "shell/window.h"

namespace quillory::shell {

// The script world of the bridge's relay (bridge_relay.js): only the relay runs in it, and only
// in the top frame. Its two handlers are the whole bridge.
inline constexpr const char* kBridgeWorld = "quillory-bridge";

// In kBridgeWorld: window.webkit.messageHandlers[kPageMessageHandler].postMessage(v) gives a
// promise that settles with the answer; kPageNoticeHandler takes the page-load notice, which
// gets no answer.
inline constexpr const char* kPageMessageHandler = "quillory";
inline constexpr const char* kPageNoticeHandler = "quillory-notice";

// In the pages' own world, every frame: where a frame's page script sends its requests. Each is
// refused as coming from a page that is not the application's.
inline constexpr const char* kFrameMessageHandler = "quillory-frame";

struct PageReplyState;

// One message a page posted, with its one-shot answer. The answer may be given from any thread
// (it is carried to the main thread); a message dropped unanswered settles with undefined.
class PageMessage {
public:
    PageMessage(WindowHandle sender, std::string pageUrl, std::string body,
                std::shared_ptr<PageReplyState> reply)
        : sender_(std::move(sender)), pageUrl_(std::move(pageUrl)), body_(std::move(body)),
          reply_(std::move(reply)) {}

    const WindowHandle& sender() const { return sender_; }
    // The address of the page that posted it.
    const std::string& pageUrl() const { return pageUrl_; }
    // The posted value as JSON text.
    const std::string& body() const { return body_; }

    // Settles the page's promise with the JSON value `json` (resolve) or the whole text `message`
    // (reject); the page script receives {"ok": value} or {"error": text}. Only the first answer
    // counts.
    void resolve(std::string json);
    void reject(std::string message);

private:
    WindowHandle sender_;
    std::string pageUrl_;
    std::string body_;
    std::shared_ptr<PageReplyState> reply_;
};

// Receives every page message of a top document, on the main thread: the bridge's dispatch
// (bridge_entry.cpp).
void handlePageMessage(Application& app, PageMessage message);

// Receives a request posted from a frame (kFrameMessageHandler), on the main thread: refused,
// naming the window and the address the frame gave as its own.
void handleFrameMessage(Application& app, PageMessage message);

// Receives the page-load notice of the top document of `window`, then at `pageUrl` (`body` the
// posted value as JSON text), on the main thread. Nothing answers it.
void handlePageLoadNotice(Application& app, const WindowHandle& window, const std::string& pageUrl,
                          const std::string& body);

// Receives the paths of files dropped on a window whose definition lets the shell take file
// drops, on the main thread; the bridge reports them to the window's page as an event
// (bridge_entry.cpp).
void handleFileDrop(Application& app, const WindowHandle& window, std::vector<std::string> paths);

// Sends the shell's event `event` with `payload` to the listeners of the page in `window` alone,
// on the main thread (bridge_entry.cpp).
void emitToWindow(Application& app, const WindowHandle& window, std::string_view event,
                  nlohmann::json payload);

}  // namespace quillory::shell
