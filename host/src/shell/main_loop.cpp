/*
 * Queues closures from any thread and runs them on the GLib main loop. post appends under the
 * mutex and schedules one idle source per batch; drain swaps the batch out and runs it; close
 * stops both.
 */
#include "shell/main_loop.h"

#include <glib.h>

namespace quillory::shell {

std::shared_ptr<MainLoopQueue> MainLoopQueue::create() {
    // The constructor is private, so the shared pointer is made with new. self_ lets post give the
    // idle source a strong reference, and the creating thread becomes the main thread.
    std::shared_ptr<MainLoopQueue> queue(new MainLoopQueue());
    queue->self_ = queue;
    queue->mainThread_ = std::this_thread::get_id();
    return queue;
}

std::optional<Error> MainLoopQueue::post(std::function<void()> operation) {
    std::lock_guard lock(mutex_);
    if (closed_) {
        return Error{"EventLoopClosed",
                     "the event loop is no longer running; the request cannot be posted"};
    }
    pending_.push_back(std::move(operation));
    if (!scheduled_) {
        scheduled_ = true;
        // The source holds a reference to the queue until it has run.
        auto* keep = new std::shared_ptr<MainLoopQueue>(self_.lock());
        g_idle_add_full(G_PRIORITY_DEFAULT, reinterpret_cast<GSourceFunc>(&MainLoopQueue::drain),
                        keep,
                        [](gpointer p) { delete static_cast<std::shared_ptr<MainLoopQueue>*>(p); });
    }
    return std::nullopt;
}

int MainLoopQueue::drain(void* data) {
    MainLoopQueue& self = **static_cast<std::shared_ptr<MainLoopQueue>*>(data);
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(self.mutex_);
        batch.swap(self.pending_);
        self.scheduled_ = false;
    }
    // Posts made while this batch runs schedule a new pass, which runs after this one.
    for (auto& operation : batch) {
        {
            std::lock_guard lock(self.mutex_);
            if (self.closed_) break;
        }
        operation();
    }
    return G_SOURCE_REMOVE;
}

void MainLoopQueue::close() {
    // Declared before the lock, so the dropped operations are destroyed after the mutex is
    // released; a destructor that posts would otherwise deadlock.
    std::deque<std::function<void()>> dropped;
    std::lock_guard lock(mutex_);
    closed_ = true;
    dropped.swap(pending_);
}

}  // namespace quillory::shell
