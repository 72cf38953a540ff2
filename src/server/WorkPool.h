// SPDX-License-Identifier: GPL-3.0-or-later
// A fixed set of threads for the database work of requests, with a bounded queue in front of them.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tavrel::server {

class WorkPool {
public:
    // threads workers; at most queueLimit jobs wait beyond those being run.
    WorkPool(std::size_t threads, std::size_t queueLimit);
    ~WorkPool(); // runs the jobs still queued, then joins
    WorkPool(const WorkPool&) = delete;
    WorkPool& operator=(const WorkPool&) = delete;

    // Queues a job; false (and the job dropped) when the queue is full or the pool stopping.
    bool TryPost(std::function<void()> job);

private:
    void Work();

    const std::size_t queueLimit_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace tavrel::server
