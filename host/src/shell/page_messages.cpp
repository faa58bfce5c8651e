#include "shell/page_messages.h"

#include <webkit2/webkit2.h>

#include <atomic>
#include <nlohmann/json.hpp>

#include "core/text.h"
#include "shell/glib_ptr.h"
#include "shell/main_loop.h"

namespace quillory::shell {

struct PageReplyState {
    WebKitScriptMessageReply* reply = nullptr;
    GObjectPtr<JSCContext> context;
    std::shared_ptr<MainLoopQueue> loop;
    std::atomic<bool> answered{false};

    ~PageReplyState() {                            // main thread: see makePageReply
        webkit_script_message_reply_unref(reply);  // unanswered: settles with undefined
    }

    // Runs `answer` on the main thread, at once when already there.
    void onMainThread(std::function<void()> answer) {
        if (loop->onMainThread()) {
            answer();
        } else {
            loop->post(std::move(answer));
        }
    }
};

std::shared_ptr<PageReplyState> makePageReply(WebKitScriptMessageReply* reply, JSCContext* context,
                                              std::shared_ptr<MainLoopQueue> loop) {
    auto* state = new PageReplyState();
    state->reply = webkit_script_message_reply_ref(reply);
    state->context.reset(JSC_CONTEXT(g_object_ref(context)));
    state->loop = std::move(loop);
    // The WebKit objects must be released on the main thread, whoever drops the last reference.
    return std::shared_ptr<PageReplyState>(state, [](PageReplyState* s) {
        if (s->loop->onMainThread()) {
            delete s;
        } else {
            // When the loop has ended the process is going away, and the objects are left.
            s->loop->post([s] { delete s; });
        }
    });
}

namespace {

// Both answers travel as one JSON value, {"ok": result} or {"error": text}: an error message of
// WebKit's own is a C string, and a text holding a NUL would arrive cut there.
void returnEnvelope(const std::shared_ptr<PageReplyState>& state, std::string envelope) {
    state->onMainThread([reply = state, envelope = std::move(envelope)] {
        GObjectPtr<JSCValue> value(jsc_value_new_from_json(reply->context.get(), envelope.c_str()));
        if (!value) value.reset(jsc_value_new_undefined(reply->context.get()));
        webkit_script_message_reply_return_value(reply->reply, value.get());
    });
}

}  // namespace

void PageMessage::resolve(const std::string& json) {
    if (reply_->answered.exchange(true)) return;
    returnEnvelope(reply_, "{\"ok\":" + json + "}");
}

void PageMessage::reject(const std::string& message) {
    if (reply_->answered.exchange(true)) return;
    const nlohmann::json envelope = {{"error", core::utf8Lossy(message)}};
    returnEnvelope(reply_, envelope.dump(-1, ' ', /*ensure_ascii=*/true));
}

}  // namespace quillory::shell
