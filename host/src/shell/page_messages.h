#pragma once

#include <memory>
#include <string>

#include "shell/window.h"

typedef struct _WebKitScriptMessageReply WebKitScriptMessageReply;
typedef struct _JSCContext JSCContext;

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

class MainLoopQueue;
struct PageReplyState;

// One message a page posted, with its one-shot answer. The answer may be given from any thread
// (it is carried to the main thread); a message dropped unanswered settles with undefined.
class PageMessage {
public:
    PageMessage(WindowHandle sender, std::string pageUrl, std::string body,
                std::shared_ptr<PageReplyState> reply)
        : sender_(std::move(sender)),
          pageUrl_(std::move(pageUrl)),
          body_(std::move(body)),
          reply_(std::move(reply)) {}

    const WindowHandle& sender() const { return sender_; }
    // The address of the page that posted it.
    const std::string& pageUrl() const { return pageUrl_; }
    // The posted value as JSON text.
    const std::string& body() const { return body_; }

    // Settles the page's promise with the JSON value `json` (resolve) or the whole text `message`
    // (reject); the page script receives {"ok": value} or {"error": text}. Only the first answer
    // counts.
    void resolve(const std::string& json);
    void reject(const std::string& message);

private:
    WindowHandle sender_;
    std::string pageUrl_;
    std::string body_;
    std::shared_ptr<PageReplyState> reply_;
};

// The answer slot of the message that `reply` belongs to, in the script context `context`.
// Main thread; the slot may be answered and dropped from any thread.
std::shared_ptr<PageReplyState> makePageReply(WebKitScriptMessageReply* reply, JSCContext* context,
                                              std::shared_ptr<MainLoopQueue> loop);

}  // namespace quillory::shell
