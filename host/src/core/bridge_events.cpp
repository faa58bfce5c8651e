/*
 * Keeps EventHub's listener list behind one mutex: listen appends, unlisten and forgetWindow erase
 * matching entries, and emit copies out the matches in list order.
 */
#include "core/bridge_events.h"

#include <algorithm>

namespace quillory::core::bridge {

std::uint32_t EventHub::listen(std::string_view sourceWindow, const EventListenRequest& req) {
    std::lock_guard lock(mutex_);
    const std::uint32_t id = nextId_++;
    // After id 4294967295 the counter wraps to 0, which is skipped, so no listener gets id 0.
    if (nextId_ == 0) nextId_ = 1;
    listeners_.push_back({id, std::string(sourceWindow), req.event, req.windowLabel, req.handler});
    return id;
}

void EventHub::unlisten(std::string_view sourceWindow, const EventUnlistenRequest& req) {
    std::lock_guard lock(mutex_);
    std::erase_if(listeners_, [&](const Listener& l) {
        // All three must match, so a page cannot remove a listener that another window's page
        // registered.
        return l.id == req.eventId && l.event == req.event && l.window == sourceWindow;
    });
}

std::vector<EventDelivery> EventHub::emit(const EventEmitRequest& req) const {
    std::lock_guard lock(mutex_);
    std::vector<EventDelivery> out;
    for (const auto& l : listeners_) {
        if (l.event != req.event) continue;
        // A listener is skipped only when both the emit and the listener name a window and the
        // names differ.
        if (req.windowLabel && l.filter && *l.filter != *req.windowLabel) continue;
        out.push_back({l.window, l.handler, l.id, l.event, req.payload});
    }
    return out;
}

void EventHub::forgetWindow(std::string_view window) {
    std::lock_guard lock(mutex_);
    std::erase_if(listeners_, [&](const Listener& l) { return l.window == window; });
}

std::size_t EventHub::size() const {
    std::lock_guard lock(mutex_);
    return listeners_.size();
}

}  // namespace quillory::core::bridge
