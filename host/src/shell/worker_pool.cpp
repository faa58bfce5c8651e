/*
 * Runs spawned tasks on a fixed set of threads. spawn wraps each task in a packaged_task, pushes
 * it onto the mutex-guarded deque and wakes one worker. A worker takes tasks from the front and
 * runs them outside the lock, so each task's result or exception reaches its future. The
 * destructor sets stopping_ under the lock, wakes every worker and joins them all.
 */
#include "shell/worker_pool.h"

#include <algorithm>
#include <string>

#include "shell/report.h"

namespace quillory::shell {

WorkerPool::WorkerPool(std::size_t workers) {
    threads_.reserve(workers);
    for (std::size_t i = 0; i < workers; ++i) threads_.emplace_back([this, i] { work(i); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
}

std::future<void> WorkerPool::spawn(std::function<void()> task) {
    std::packaged_task<void()> packaged(std::move(task));
    std::future<void> handle = packaged.get_future();
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(packaged));
    }
    wake_.notify_one();
    return handle;
}

void WorkerPool::work(std::size_t index) {
    setCurrentThreadName("worker-" + std::to_string(index));
    for (;;) {
        std::packaged_task<void()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // The wait returns only when stopping or when there is work, so after a stop the
            // queued tasks still run. A worker leaves only once the queue is empty.
            if (queue_.empty()) return;  // stopping
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        task();
    }
}

WorkerPool& workerPool() {
    static WorkerPool* pool =
        new WorkerPool(std::max<std::size_t>(2, std::thread::hardware_concurrency()));
    return *pool;
}

std::future<void> spawn(std::function<void()> task) { return workerPool().spawn(std::move(task)); }

}  // namespace quillory::shell
