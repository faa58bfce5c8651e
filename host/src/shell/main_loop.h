#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "shell/error.h"

namespace quillory::shell {

// Operations posted from any thread to the main loop, carried out there one at a time in the
// order they were posted. Once closed (the loop has ended), posting fails.
class MainLoopQueue {
public:
    static std::shared_ptr<MainLoopQueue> create();

    std::optional<Error> post(std::function<void()> operation);

    // Called on the main thread when its loop has ended: refuses further posts and drops what
    // was posted but not yet carried out.
    void close();

    bool onMainThread() const { return std::this_thread::get_id() == mainThread_; }

private:
    MainLoopQueue() = default;
    static int drain(void* self);  // GSourceFunc

    std::weak_ptr<MainLoopQueue> self_;
    std::thread::id mainThread_;
    std::mutex mutex_;
    std::deque<std::function<void()>> pending_;
    bool scheduled_ = false;
    bool closed_ = false;
};

}  // namespace quillory::shell
