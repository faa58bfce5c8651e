#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace quillory::shell {

// A fixed pool of worker threads taking tasks in the order they were spawned. A task that throws
// ends only itself; the exception lands in its join handle.
class WorkerPool {
public:
    explicit WorkerPool(std::size_t workers);
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;
    ~WorkerPool();

    // Queues `task`; the returned handle may be dropped at once, which leaves the task running
    // detached.
    std::future<void> spawn(std::function<void()> task);

    std::size_t size() const { return threads_.size(); }

private:
    void work(std::size_t index);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::packaged_task<void()>> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

// The process-wide pool, created on first use with one worker per core and at least two. It is
// never torn down: the process may end while a detached task still runs.
WorkerPool& workerPool();

// Shorthand for workerPool().spawn(task).
std::future<void> spawn(std::function<void()> task);

}  // namespace quillory::shell
