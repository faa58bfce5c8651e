#pragma once

// The listener table behind the Event module. It only keeps the book: the shell answers the
// requests with what these calls return and delivers each EventDelivery to its window's page
// (calling the page callback `handler` with the event). Thread-safe: requests run on worker
// threads.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/bridge.h"

namespace quillory::core::bridge {

struct EventDelivery {
    std::string window;     // label of the window whose page registered the listener
    std::uint32_t handler;  // that page's callback id
    std::uint32_t eventId;  // the listener's id
    std::string event;
    nlohmann::json payload;
};

class EventHub {
public:
    // Registers a listener of the page in window `sourceWindow`; answers its id (from 1 up).
    std::uint32_t listen(std::string_view sourceWindow, const EventListenRequest& req);

    // Removes the listener `req.eventId` of event `req.event` if the page in `sourceWindow`
    // registered it; anything else is left alone. Answers null either way.
    void unlisten(std::string_view sourceWindow, const EventUnlistenRequest& req);

    // The deliveries of one emitted event, in registration order. An event for every window
    // (no label) reaches every listener of that name; an event for window W reaches the
    // listeners that named W and those that named no window.
    std::vector<EventDelivery> emit(const EventEmitRequest& req) const;

    // Drops every listener of the page in `window` (call it when that page loads anew or its
    // window closes: the page's callbacks are gone).
    void forgetWindow(std::string_view window);

    std::size_t size() const;

private:
    struct Listener {
        std::uint32_t id;
        std::string window;
        std::string event;
        std::optional<std::string> filter;
        std::uint32_t handler;
    };
    mutable std::mutex mutex_;
    std::vector<Listener> listeners_;
    std::uint32_t nextId_ = 1;
};

}  // namespace quillory::core::bridge
