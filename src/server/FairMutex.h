// A mutex that lets waiting threads in in the order they came (a ticket lock), so no request starves.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace tavrel::server {

class FairMutex {
public:
    void lock() {
        std::unique_lock<std::mutex> guard(mutex_);
        const std::uint64_t ticket = nextTicket_++;
        turn_.wait(guard, [&] { return serving_ == ticket; });
    }
    void unlock() {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            ++serving_;
        }
        turn_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable turn_;
    std::uint64_t nextTicket_ = 0;
    std::uint64_t serving_ = 0;
};

} // namespace tavrel::server
